#pragma once
// Progress of a long scan on standard error, when that is a terminal.

#include <cstdint>

class ScanProgressLine {
  public:
    // Shown only when standard error is a terminal and the recording is long enough for a scan
    // to take a moment.
    explicit ScanProgressLine(int64_t frames);
    // Clears the line.
    ~ScanProgressLine();
    ScanProgressLine(const ScanProgressLine&) = delete;
    ScanProgressLine& operator=(const ScanProgressLine&) = delete;

    void Update(int64_t framesRead, int64_t frames);

  private:
    bool shown_;
    int percent_ = -1;
};
