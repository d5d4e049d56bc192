// A progress bar on standard error, drawn only when standard error is a
// terminal, so that pipes and logs stay clean.
#pragma once

#include <cstdint>
#include <string>

class TProgressBar {
 public:
  // |total| units of work (records, bytes).  Drawn only when |enabled| and
  // standard error is a terminal.
  TProgressBar(std::string label, int64_t total, bool enabled = true);
  ~TProgressBar();
  TProgressBar(const TProgressBar&) = delete;
  TProgressBar& operator=(const TProgressBar&) = delete;

  bool Active() const { return active_; }
  void SetTotal(int64_t total) { total_ = total; }
  // Cheap when nothing visible changes.
  void Update(int64_t done) {
    if (active_ && done >= nextDraw_) Draw(done);
  }
  // Clears the bar's line.
  void Finish();

 private:
  void Draw(int64_t done);

  std::string label_;
  int64_t total_;
  bool active_ = false;
  int64_t nextDraw_ = 0;
  int lastPercent_ = -1;
};
