#include "cli/batch.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "cli/batch_window.h"
#include "cli/output_file.h"
#include "cli/report_text.h"
#include "cli/run_record.h"
#include "cli/run_stream.h"
#include "sampling/generation_run.h"
#include "sampling/model_defaults.h"

namespace cli {
namespace {

// Writes the records of a batch in run order and remembers what the picture needs.
class Emitter {
 public:
  Emitter(const BatchOptions& options, std::ostream& out, std::ostream& err,
          const PictureOutputFactory& makePicture)
      : options_(options), out_(out), err_(err), makePicture_(makePicture) {}

  void Emit(const RunRecord& record) {
    if (record.kind == RunRecord::Kind::Complete) {
      ReportRepeats();
      if (written_ == 0 && options_.format == OutputFormat::Csv) {
        out_ << "run,nest,x,y,r\n";  // with the first complete run: refused runs leave no output
      }
      if (written_ > 0 && options_.format == OutputFormat::Coord) {
        out_ << "\r\n";
      }
      out_ << record.out;
      ++written_;
      if (record.unplacedNests > 0) {
        ++runsWithUnplaced_;
        unplacedNests_ += record.unplacedNests;
        mostUnplaced_ = std::max(mostUnplaced_, record.unplacedNests);
      }
    } else {
      ReportStopped(record);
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
    const std::unique_ptr<PictureOutput> picture =
        makePicture_(sampling::kPictureWidth, sampling::kPictureHeight);
    BatchWindow window(options_, state, &picture->Canvas());
    const std::uint32_t after = state.uniform.UniformState;
    state.uniform.UniformState = lastDrawingStart_;
    sampling::BgenerateClick(state, window);
    state.uniform.UniformState = after;
    std::string bytes;
    std::string why = "it cannot be encoded as PNG";
    if (!picture->EncodePng(bytes) || !WriteWholeFile(*options_.png, bytes, why)) {
      err_ << "nestsampler-cli: cannot write the picture to " << Printable(*options_.png) << ": "
           << why << "\n";
      status_ = 1;
    }
  }

  // One line when any run put nests at the centre for want of a free place: their positions are
  // the model's, but a reader of the samples should know they are there. Not an error.
  void ReportUnplaced() {
    if (runsWithUnplaced_ == 0) {
      return;
    }
    err_ << "nestsampler-cli: " << runsWithUnplaced_ << " of " << written_
         << " runs have nests that found no free place and were put at the centre: "
         << unplacedNests_ << (unplacedNests_ == 1 ? " nest" : " nests") << " in all, at most "
         << mostUnplaced_ << " in one run; a higher G gives them room\n";
  }

  // Ends a run of identical refusals: one line for all after the first.
  void ReportRepeats() {
    if (repeats_ > 0) {
      err_ << "nestsampler-cli: " << (repeats_ == 1 ? "run " : "runs ")
           << (repeats_ == 1 ? std::to_string(lastRepeated_)
                             : std::to_string(lastRepeated_ - repeats_ + 1) + " to " +
                                   std::to_string(lastRepeated_))
           << ' ' << repeatedVerb_ << " for the same reason\n";
    }
    repeats_ = 0;
    repeatedReason_.clear();
  }

  int status() const { return status_; }

 private:
  const BatchOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  const PictureOutputFactory& makePicture_;
  int written_ = 0;
  int status_ = 0;
  int runsWithUnplaced_ = 0;
  long long unplacedNests_ = 0;
  int mostUnplaced_ = 0;
  bool drew_ = false;
  std::uint32_t lastDrawingStart_ = 0;  // a run's start state names it: it can be made again
  // The runs since the last one reported that stopped with the same words.
  std::string repeatedReason_;
  std::string repeatedVerb_;
  int repeats_ = 0;
  int lastRepeated_ = 0;

  // A refused or failed run; runs in a row that stop for the same reason (every run of a batch
  // whose parameters the model refuses) are one line after the first, not one each.
  void ReportStopped(const RunRecord& record) {
    // "nestsampler-cli: run K refused: REASON\n"
    constexpr std::string_view kRun = "nestsampler-cli: run ";
    const std::string& line = record.err;
    const std::size_t number = line.rfind(kRun, 0) == 0 ? kRun.size() : std::string::npos;
    const std::size_t space = number == std::string::npos ? number : line.find(' ', number);
    const std::size_t colon = space == std::string::npos ? space : line.find(": ", space);
    if (colon == std::string::npos) {
      ReportRepeats();
      err_ << line;
      return;
    }
    const int run = std::stoi(line.substr(number, space - number));
    const std::string verb = line.substr(space + 1, colon - space - 1);
    const std::string reason = line.substr(colon);
    if (!repeatedReason_.empty() && reason == repeatedReason_ && verb == repeatedVerb_ &&
        run == lastRepeated_ + 1) {
      ++repeats_;
      lastRepeated_ = run;
      return;
    }
    ReportRepeats();
    err_ << line;
    repeatedReason_ = reason;
    repeatedVerb_ = verb;
    lastRepeated_ = run;
  }
};

}  // namespace

int RunBatch(const BatchOptions& options, sampling::SampleState& state, std::ostream& out,
             std::ostream& err, const PictureOutputFactory& makePicture) {
  Emitter emitter(options, out, err, makePicture);
  RunOnStream(
      options, state.uniform.UniformState,
      [&options](int run, std::uint32_t start) { return ExecuteRun(options, run, start); },
      [&emitter, &out](const RunRecord& record) {
        emitter.Emit(record);
        return out.good();  // runs no one can receive are not worth making
      },
      [&out] { out.flush(); });
  emitter.ReportRepeats();
  out.flush();
  if (!out) {
    return 1;  // nor is the picture of a batch cut short
  }
  emitter.ReportUnplaced();
  emitter.WritePicture(state);
  return emitter.status();
}

}  // namespace cli
