#pragma once
// A file-size limit (ulimit -f) met by a write ends the process with SIGXFSZ unless the signal is
// ignored; ignored, the write fails with EFBIG, which the save or the copy reports as its failure.

namespace platform {

// Ignores SIGXFSZ for the whole process: call it first thing in a program that writes files.
void IgnoreFileSizeSignal() noexcept;

}  // namespace platform
