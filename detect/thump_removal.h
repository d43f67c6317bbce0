#pragma once
// A thump taken out of the music under it: the decaying low-frequency pulse that a scratch or a
// splice adds, told apart from the music in the low band and subtracted, so that the music under
// it stays, its high band untouched but for the onset's edge.

#include <cstddef>
#include <cstdint>

namespace detect {

// The known samples RemoveThump wants on each side of a span of count samples.
int64_t ThumpContext(int32_t count);

// Takes the thump over samples[first .. first + count), which starts at first and has died out by
// its end, out of the music under it: the damped pulse that leaves the low band's model the
// smallest error over the span (detect/low_band_pulse.h, with the context on both sides that the
// buffer holds, up to ThumpContext) is subtracted, and the first 32 samples, the onset's sharp
// edge, are then estimated as music by InterpolateGap. Where that would leave the low band
// further from the model than it was, the span is left as it was. Only the span is written;
// deterministic. With too little context on a side for the low band's model, the span is
// interpolated by InterpolateGap. Needs first + count <= length.
void RemoveThump(double* samples, size_t length, size_t first, size_t count);

}  // namespace detect
