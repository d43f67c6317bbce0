/*
 * Fills close gaps of one buffer in a single solve: a filter is fitted outside the outermost gaps,
 * a copy of the stretch is solved with every gap sample unknown, and the results are copied back.
 */
#include "detect/gaps_together.h"

#include <algorithm>
#include <cstdint>

#include "detect/sparse_interpolation.h"

namespace detect {

void InterpolateGapsTogether(double* samples, size_t length, const std::vector<Gap>& gaps,
                             OrderRule rule) {
    if (gaps.empty()) {
        return;
    }
    const size_t first = gaps.front().first;
    const size_t end = gaps.back().first + gaps.back().count;
    size_t missing = 0;
    for (const Gap& gap : gaps) {
        missing += gap.count;
    }
    // The gaps' sum sets order and context: gaps of 3 and 5 samples ask for what one of 8 would.
    const auto count = static_cast<int32_t>(missing);
    // The order is cut as a gap's is, to half the known samples on the shorter side.
    const int order = std::min(InterpolationOrder(count, rule),
                               static_cast<int>(std::min(first, length - end) / 2));
    // An order under 1, as when first is 1 and 1 / 2 gives 0, leaves no joint model, so each gap
    // goes alone.
    if (gaps.size() == 1 || order < 1) {
        for (const Gap& gap : gaps) {
            InterpolateGap(samples, length, gap.first, gap.count, rule);
        }
        return;
    }
    const int64_t context = InterpolationContext(count, rule);
    const auto from = static_cast<int64_t>(first);
    const auto to = static_cast<int64_t>(end);
    const std::vector<double> b =
        FitErrorFilter(samples, std::max<int64_t>(0, from - context), from, to,
                       std::min(static_cast<int64_t>(length), to + context), order);
    // The stretch whose prediction errors the gaps' samples enter.
    const size_t lo = first - static_cast<size_t>(order);
    // The cut order keeps both bounds inside the buffer: with first = 10 it is at most 5, so lo
    // cannot wrap below zero.
    const size_t hi = end + static_cast<size_t>(order);
    std::vector<double> x(samples + lo, samples + hi);
    std::vector<char> unknown(x.size(), 0);
    for (const Gap& gap : gaps) {
        // Indices shift by lo: with first = 100 and order 20, the first gap starts at 20.
        std::fill(unknown.begin() + static_cast<std::ptrdiff_t>(gap.first - lo),
                  unknown.begin() + static_cast<std::ptrdiff_t>(gap.first - lo + gap.count), 1);
    }
    InterpolateMissing(x, unknown, b);
    for (const Gap& gap : gaps) {
        std::copy(x.begin() + static_cast<std::ptrdiff_t>(gap.first - lo),
                  x.begin() + static_cast<std::ptrdiff_t>(gap.first - lo + gap.count),
                  samples + gap.first);
    }
}

}  // namespace detect
