#include "cli/progress_bar.h"

#include <algorithm>

namespace cli {
namespace {

constexpr int kBarWidth = 40;
// Redrawing more often than this costs time and shows nothing more.
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

}  // namespace

ProgressBar::ProgressBar(std::ostream& err, bool enabled, std::string label, int total)
    : err_(err), enabled_(enabled), label_(std::move(label)), total_(std::max(total, 1)) {}

ProgressBar::~ProgressBar() {
  Finish();
}

void ProgressBar::Update(int done) {
  if (!enabled_) {
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (drawn_ && done < total_ && now - last_ < kRedrawEvery) {
    return;
  }
  last_ = now;
  Draw(done);
}

void ProgressBar::Draw(int done) {
  const int filled = static_cast<int>(static_cast<long long>(kBarWidth) * done / total_);
  err_ << '\r' << label_ << " [" << std::string(filled, '#') << std::string(kBarWidth - filled, '-')
       << "] " << done << '/' << total_ << std::flush;
  drawn_ = true;
}

void ProgressBar::Finish() {
  if (enabled_ && drawn_) {
    const std::size_t width = label_.size() + kBarWidth + 4 + 2 * std::to_string(total_).size() + 1;
    err_ << '\r' << std::string(width, ' ') << '\r' << std::flush;
    drawn_ = false;
  }
}

}  // namespace cli
