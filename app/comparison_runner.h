#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

#include "app/comparison_job.h"

namespace app {

// How a comparison run ended.
struct ComparisonRunEnd {
  std::shared_ptr<const ComparisonOutcome> outcome;  // when it ran to its end
  bool stopped = false;                              // a stop was asked for
  bool outOfMemory = false;
  bool failed = false;  // an error ended it: the job's words in `error`, or none of the system's
  QString error;
  int done = 0;  // simulations made, of `total`
  int total = 0;
};

// One comparison at a time on Qt's thread pool: the job runs off the window's thread, and its
// progress and its end come back as signals on the thread that owns the runner.
class ComparisonRunner : public QObject {
  Q_OBJECT

 public:
  explicit ComparisonRunner(QObject* parent = nullptr);
  // Stops a run still going and waits for it: the job touches nothing of the window.
  ~ComparisonRunner() override;

  // Starts `request` on `job`; `total` is the simulations the bar counts to until the job says.
  // Refused (false) while a run goes on.
  bool Start(std::shared_ptr<ComparisonJob> job, ComparisonRequest request, int total);
  // Asks the run to stop; it ends soon after, with `stopped` set.
  void Stop();
  bool Running() const { return state_ != nullptr; }

 signals:
  void Progressed(int done, int total);
  void Finished(const app::ComparisonRunEnd& end);

 private:
  // What the worker shares with the runner.
  struct State {
    std::atomic<bool> stop{false};
    std::atomic<int> done{0};
    std::atomic<int> total{0};
  };

  void Finish();

  QFutureWatcher<ComparisonRunEnd> watcher_;
  std::shared_ptr<State> state_;
};

}  // namespace app
