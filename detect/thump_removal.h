#pragma once
// A thump taken out of the music under it: the decaying low-frequency pulse that a scratch or a
// splice adds, separated from the music and subtracted, so that the music under it stays.

#include <cstddef>
#include <cstdint>

namespace detect {

// The known samples RemoveThump wants on each side of a span of count samples.
int64_t ThumpContext(int32_t count);

// Takes the thump over samples[first .. first + count), which starts at first, out of the music
// under it: an autoregressive model of the music is fitted to the context on both sides
// (ThumpContext, or what there is), and the damped pulse (detect/damped_pulse.h) that leaves the
// music under it the smallest prediction error is subtracted; the first samples, the onset's
// sharp edge, are estimated from the music around them together with the pulse. Only the span is
// written; deterministic. With too little context on a side, the span is interpolated by
// InterpolateGap. Needs first + count <= length.
void RemoveThump(double* samples, size_t length, size_t first, size_t count);

}  // namespace detect
