/*
 * Draws a percentage bar on standard error, redrawing only when the whole percent changes, and
 * clears its line once on Finish or destruction.
 */
#include "tools/TProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

TProgressBar::TProgressBar(std::string label, int64_t total, bool enabled)
    : label_(std::move(label)), total_(total), active_(enabled && isatty(2) == 1) {}

TProgressBar::~TProgressBar() { Finish(); }

void TProgressBar::Draw(int64_t done) {
  // A total of 0 or less counts as 1, so the division never divides by zero; done 5 then gives
  // 500, clamped to 100.
  const int64_t total = std::max<int64_t>(total_, 1);
  const int percent = static_cast<int>(std::clamp<int64_t>(done * 100 / total, 0, 100));
  // Redraw at the next whole percent only.
  nextDraw_ = total * (percent + 1) / 100;
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  constexpr int kWidth = 30;
  const int filled = percent * kWidth / 100;
  std::string bar(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(kWidth - filled), '.');
  std::fprintf(stderr, "\r%s [%s] %3d%%", label_.c_str(), bar.c_str(), percent);
  std::fflush(stderr);
}

void TProgressBar::Finish() {
  if (!active_) return;
  // A bar that was never drawn leaves no line to clear.
  if (lastPercent_ >= 0) {
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
  }
  active_ = false;
}
