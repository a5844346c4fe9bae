#include "cli/batch.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cli/batch_window.h"
#include "cli/run_record.h"
#include "sampling/generation_run.h"

namespace cli {
namespace {

constexpr int kPictureWidth = 503;
constexpr int kPictureHeight = 487;

// Each thread takes a chunk of consecutive runs; small runs are grouped so that a chunk lasts
// about this long and starting threads costs little beside it.
constexpr auto kChunkDuration = std::chrono::milliseconds(5);
constexpr int kMaxChunkRuns = 256;

// Writes the records of a batch in run order and remembers what the picture needs.
class Emitter {
 public:
  Emitter(const BatchOptions& options, std::ostream& out, std::ostream& err,
          const PictureOutputFactory& makePicture)
      : options_(options), out_(out), err_(err), makePicture_(makePicture) {}

  void Emit(const RunRecord& record) {
    if (record.kind == RunRecord::Kind::Complete) {
      if (written_ == 0 && options_.format == OutputFormat::Csv) {
        out_ << "run,nest,x,y,r\n";  // with the first complete run: refused runs leave no output
      }
      if (written_ > 0 && options_.format == OutputFormat::Coord) {
        out_ << "\r\n";
      }
      out_ << record.out;
      ++written_;
    } else {
      err_ << record.err;
      status_ = 1;
    }
    if (record.Drew()) {
      drew_ = true;
      lastDrawingStart_ = record.startState;
    }
  }

  // The picture after the batch, made by running the last run that drew once more. A sample pass
  // paints everything it shows whatever was drawn before; a notice depends on the pen of the pass
  // before it, but the runs of a batch share their parameters, so a batch with a refused run
  // has no sample pass at all and its notice is drawn on a new picture.
  void WritePicture(sampling::SampleState& state) {
    if (!options_.png) {
      return;
    }
    if (!drew_) {
      err_ << "nestsampler-cli: no run was drawn, so no picture was written\n";
      status_ = 1;
      return;
    }
    if (!makePicture_) {
      err_ << "nestsampler-cli: pictures cannot be drawn here\n";
      status_ = 1;
      return;
    }
    const std::unique_ptr<PictureOutput> picture = makePicture_(kPictureWidth, kPictureHeight);
    BatchWindow window(options_, state, &picture->Canvas());
    const std::uint32_t after = state.uniform.UniformState;
    state.uniform.UniformState = lastDrawingStart_;
    sampling::BgenerateClick(state, window);
    state.uniform.UniformState = after;
    if (!picture->WritePng(*options_.png)) {
      err_ << "nestsampler-cli: cannot write the picture to " << *options_.png << "\n";
      status_ = 1;
    }
  }

  int status() const { return status_; }

 private:
  const BatchOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  const PictureOutputFactory& makePicture_;
  int written_ = 0;
  int status_ = 0;
  bool drew_ = false;
  std::uint32_t lastDrawingStart_ = 0;  // a run's start state names it: it can be made again
};

std::vector<RunRecord> ExecuteChunk(const BatchOptions& options, int firstRun, int count,
                                    std::uint32_t startState) {
  std::vector<RunRecord> records;
  records.reserve(count);
  for (int i = 0; i < count; ++i) {
    records.push_back(ExecuteRun(options, firstRun + i, startState));
    startState = records.back().endState;
  }
  return records;
}

}  // namespace

int RunBatch(const BatchOptions& options, sampling::SampleState& state, std::ostream& out,
             std::ostream& err, const PictureOutputFactory& makePicture) {
  Emitter emitter(options, out, err, makePicture);
  int run = 1;
  int chunkRuns = 1;
  while (run <= options.runs) {
    const int jobs = std::min(options.jobs, options.runs - run + 1);
    if (jobs <= 1) {
      const RunRecord record = ExecuteRun(options, run, state.uniform.UniformState);
      emitter.Emit(record);
      state.uniform.UniformState = record.endState;
      ++run;
      continue;
    }
    // Chunks start where the runs before them will have left the stream; each thread runs its
    // chunk on a stream of its own, and the output is written in run order afterwards. A chunk's
    // thread starts as soon as its start is known, while the next start is worked out here.
    std::vector<int> firsts, counts;
    for (int t = 0, next = run; t < jobs && next <= options.runs; ++t) {
      firsts.push_back(next);
      counts.push_back(std::min(chunkRuns, options.runs - next + 1));
      next += counts.back();
    }
    const std::size_t last = firsts.size() - 1;
    std::vector<std::uint32_t> starts(firsts.size(), state.uniform.UniformState);
    std::vector<std::vector<RunRecord>> chunks(firsts.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < last; ++t) {
      threads.emplace_back(
          [&, t] { chunks[t] = ExecuteChunk(options, firsts[t], counts[t], starts[t]); });
      starts[t + 1] = starts[t];
      for (int i = 0; i < counts[t]; ++i) {
        starts[t + 1] = PredictEndState(options, starts[t + 1]);
      }
    }
    const auto started = std::chrono::steady_clock::now();
    chunks[last] = ExecuteChunk(options, firsts[last], counts[last], starts[last]);
    const auto took = std::chrono::steady_clock::now() - started;
    for (std::thread& thread : threads) {
      thread.join();
    }
    // The next chunks last about kChunkDuration, judged by the one just made here.
    const double scale = std::chrono::duration<double>(kChunkDuration).count() /
                         std::max(std::chrono::duration<double>(took).count(), 1e-9);
    chunkRuns = std::clamp(static_cast<int>(counts[last] * std::min(scale, 4.0)), 1, kMaxChunkRuns);
    for (std::size_t t = 0; t < chunks.size(); ++t) {
      // A chunk that started from a wrong prediction (a run before it ended early) is made again
      // in the next round from where the stream really stands.
      if (starts[t] != state.uniform.UniformState) {
        break;
      }
      for (const RunRecord& record : chunks[t]) {
        emitter.Emit(record);
      }
      state.uniform.UniformState = chunks[t].back().endState;
      run = firsts[t] + counts[t];
    }
    out.flush();
  }
  out.flush();
  emitter.WritePicture(state);
  return emitter.status();
}

}  // namespace cli
