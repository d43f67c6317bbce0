#pragma once
// The samples around an event of the burst finder that its second look reads, as doubles, and the
// measures of them that the looks at bursts and at holes share.

#include <cstdint>
#include <vector>

#include "detect/candidate.h"

namespace detect {

// The known samples of the view within [first - context, end + context) and within [lo, hi):
// x[i] is sample origin + i; [first, end) is the zone, clipped to them.
struct Zone {
    std::vector<double> x;
    int64_t origin;
    int64_t first;
    int64_t end;
};

Zone Gather(const SampleView& view, int64_t lo, int64_t hi, int64_t first, int64_t end,
            int64_t context);

// The RMS and the largest magnitude of x over [from, to), clipped to x; 0 over nothing.
double Rms(const std::vector<double>& x, int64_t from, int64_t to);
double Peak(const std::vector<double>& x, int64_t from, int64_t to);

// The RMS of the error of the prediction error filter b (b[0] = 1) over [from, to), each sample
// predicted from the order samples before it (step 1) or after it (step -1); from and to are
// moved inwards where those samples are not in x. 0 over nothing.
double ErrorRms(const std::vector<double>& x, const std::vector<double>& b, int64_t from,
                int64_t to, int step);

// A ratio of amplitudes in dB.
float Decibels(double ratio);

}  // namespace detect
