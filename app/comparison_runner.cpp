/*
 * Runs one comparison job at a time on Qt's thread pool and reports back through signals. Start
 * creates a State that the runner and the task both hold: the task writes its counts there, Stop
 * and the destructor set its stop flag, and the watcher's signals make the runner read it. A
 * non-null state_ is what marks a run as going on, from Start until Finish.
 */
#include "app/comparison_runner.h"

#include <QPromise>
#include <QtConcurrent>
#include <algorithm>
#include <exception>
#include <limits>
#include <new>
#include <utility>

namespace app {

ComparisonRunner::ComparisonRunner(QObject* parent) : QObject(parent) {
  // The signal's own value is not used: both counts come from the State, because the total can
  // change too.
  QObject::connect(&watcher_, &QFutureWatcher<ComparisonRunEnd>::progressValueChanged, this,
                   [this](int) {
                     if (state_) {
                       emit Progressed(state_->done.load(std::memory_order_relaxed),
                                       state_->total.load(std::memory_order_relaxed));
                     }
                   });
  QObject::connect(&watcher_, &QFutureWatcher<ComparisonRunEnd>::finished, this,
                   [this] { Finish(); });
}

ComparisonRunner::~ComparisonRunner() {
  if (state_) {
    state_->stop = true;
    watcher_.waitForFinished();
  }
}

bool ComparisonRunner::Start(std::shared_ptr<ComparisonJob> job, ComparisonRequest request,
                             int total) {
  if (state_) {
    return false;
  }
  auto state = std::make_shared<State>();
  state->total = total;
  state_ = state;
  watcher_.setFuture(QtConcurrent::run([state, job = std::move(job), request = std::move(request)](
                                           QPromise<ComparisonRunEnd>& promise) {
    // The engine reports from several threads, as each simulation ends; the numbers are kept here
    // and the promise's progress, which only rises, wakes the runner's thread.
    const ComparisonProgress progress = [&state, &promise](int done, int total) {
      state->total.store(total, std::memory_order_relaxed);
      state->done.store(done, std::memory_order_relaxed);
      promise.setProgressValue(done);
    };
    // A progress value outside the range has no effect, and the job may raise its total, so the
    // range reaches as far as an int does.
    promise.setProgressRange(0, std::numeric_limits<int>::max());
    ComparisonRunEnd end;
    // Nothing may leave the task: the pool would swallow it, and the window would not know.
    try {
      end.outcome = job->Run(request, progress, state->stop);
    } catch (const std::bad_alloc&) {
      end.outOfMemory = true;
    } catch (const ComparisonRefused& refused) {
      end.failed = true;
      end.error = QString::fromUtf8(refused.what());
    } catch (...) {
      end.failed = true;
    }
    // Read after the job returns, so a stop asked for at the last moment sets `stopped` even
    // beside an outcome.
    end.stopped = state->stop.load();
    end.total = state->total.load();
    // With 105 done of 100 this gives 100; a negative total gives 0.
    end.done = std::clamp(state->done.load(), 0, std::max(end.total, 0));
    promise.addResult(std::move(end));
  }));
  return true;
}

void ComparisonRunner::Stop() {
  if (state_) {
    state_->stop = true;
  }
}

void ComparisonRunner::Finish() {
  if (!state_) {
    return;
  }
  // Cleared before Finished is emitted, so a slot can start the next run.
  state_.reset();
  const QFuture<ComparisonRunEnd> future = watcher_.future();
  ComparisonRunEnd end;
  if (future.resultCount() > 0) {
    end = future.result();
  } else {
    end.failed = true;
  }
  emit Finished(end);
}

}  // namespace app
