/*
 * Copies the known samples around an event into a vector of doubles and measures stretches of such
 * vectors. Positions passed to the measures count from the vector's start, not in absolute sample
 * numbers, and may reach past its ends, since each measure clips its range first.
 */
#include "detect/burst_zone.h"

#include <algorithm>
#include <cmath>

namespace detect {

Zone Gather(const SampleView& view, int64_t lo, int64_t hi, int64_t first, int64_t end,
            int64_t context) {
    lo = std::max(lo, view.begin);
    hi = std::min(hi, view.end);
    const int64_t start = std::max(lo, first - context);
    // Keeps the length from going negative: where nothing is known around the event, the zone
    // comes out empty with first and end both 0.
    const int64_t stop = std::max(start, std::min(hi, end + context));
    // With first 1000, end 1064, context 1100 and lo 500, start is 500 and the zone [500, 564).
    Zone z{std::vector<double>(static_cast<size_t>(stop - start)), start,
           std::clamp(first, start, stop) - start, std::clamp(end, start, stop) - start};
    for (int64_t n = start; n < stop; ++n) {
        z.x[static_cast<size_t>(n - start)] = view.x[n - view.origin];
    }
    return z;
}

double Rms(const std::vector<double>& x, int64_t from, int64_t to) {
    from = std::max<int64_t>(0, from);
    to = std::min(static_cast<int64_t>(x.size()), to);
    double sum = 0;
    for (int64_t n = from; n < to; ++n) {
        sum += x[static_cast<size_t>(n)] * x[static_cast<size_t>(n)];
    }
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

double Peak(const std::vector<double>& x, int64_t from, int64_t to) {
    double peak = 0;
    for (int64_t n = std::max<int64_t>(0, from); n < std::min(static_cast<int64_t>(x.size()), to);
         ++n) {
        peak = std::max(peak, std::abs(x[static_cast<size_t>(n)]));
    }
    return peak;
}

double ErrorRms(const std::vector<double>& x, const std::vector<double>& b, int64_t from,
                int64_t to, int step) {
    const auto order = static_cast<int64_t>(b.size()) - 1;
    // Forwards, sample n reads back to n - order; backwards, on to n + order. With order 32 and
    // 1000 samples, from is at least 32 or to at most 968.
    if (step > 0) {
        from = std::max(from, order);
        to = std::min(to, static_cast<int64_t>(x.size()));
    } else {
        from = std::max<int64_t>(from, 0);
        to = std::min(to, static_cast<int64_t>(x.size()) - order);
    }
    double sum = 0;
    for (int64_t n = from; n < to; ++n) {
        double error = 0;
        for (int64_t k = 0; k <= order; ++k) {
            error += b[static_cast<size_t>(k)] * x[static_cast<size_t>(n - step * k)];
        }
        sum += error * error;
    }
    // Divides by the narrowed range, so samples left out do not dilute the mean.
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// A ratio of 10 gives 20 dB, and 0 gives minus infinity.
float Decibels(double ratio) {
    return static_cast<float>(20 * std::log10(ratio));
}

}  // namespace detect
