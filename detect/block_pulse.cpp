/*
 * Fits decaying pulse shapes by least squares to what a linear predictor misses in a low band of
 * blocks, and reports how much the best fit explains and leaves. WeighBlocks takes the predictor
 * of the onset's block and forms the errors from there on. BlockLow builds each shape as the
 * blocks would hold it, and Filtered runs it through the same predictor, so that shapes and errors
 * can be compared directly. Dot then gives the normal equations of each fit.
 */
#include "detect/block_pulse.h"

#include <algorithm>
#include <array>
#include <complex>
#include <vector>

#include "detect/least_squares.h"

namespace detect {

namespace {

constexpr double kRate = 44100;
constexpr double kPi = 3.141592653589793;
constexpr int64_t kWeighed = kBlocksWeighed;
// The shapes: 0 to 110 Hz every 10 Hz, falling by e in 2.2 to 9.5 ms, with the fast part of a
// step's edge or a rounded rise.
constexpr double kDecays[] = {96, 140, 200, 290, 420};
constexpr double kHighestHz = 110;
constexpr double kHzStep = 10;
// In samples, as kDecays is: 24 / 44100 s is about 0.54 ms.
constexpr double kFastDecay = 24;

using Complex = std::complex<double>;
constexpr size_t kHeld = static_cast<size_t>(kWeighed + kPredictorOrder);
using Column = std::array<double, static_cast<size_t>(kWeighed)>;

// The mean over three blocks, centred on block k, of z^(t - onset) for t >= onset, zero before,
// for the kPredictorOrder blocks before onset's and the kWeighed from it.
void BlockLow(Complex z, int64_t onset, std::array<Complex, kHeld>& out) {
    const int64_t o = onset / kLowBlock;
    // z^((k + 2) kLowBlock - onset) for the blocks' ends, each kLowBlock on from the one before.
    const Complex stride = std::pow(z, static_cast<double>(kLowBlock));
    // The closed sum of a geometric series, (z^a - z^b) / (1 - z), over three blocks' samples; z
    // must not be 1, which every decay here ensures.
    const Complex scale = 1.0 / ((1.0 - z) * static_cast<double>(3 * kLowBlock));
    std::array<Complex, kHeld> end{};
    for (size_t i = 0; i < kHeld; ++i) {
        const int64_t k = o - kPredictorOrder + static_cast<int64_t>(i);
        const int64_t b = (k + 2) * kLowBlock - onset;
        out[i] = 0.0;
        if (b <= 0) {
            continue;
        }
        end[i] =
            i > 0 && end[i - 1] != 0.0 ? end[i - 1] * stride : std::pow(z, static_cast<double>(b));
        const int64_t a = (k - 1) * kLowBlock - onset;
        // Three blocks back, the end was (k - 1) * kLowBlock - onset, which is this block's start.
        // Where the onset falls inside the mean, the sum starts at z^0 = 1 instead.
        const Complex start = a <= 0 ? Complex(1.0) : end[i - 3];
        out[i] = (start - end[i]) * scale;
    }
}

// The predictor's errors of a part, its real and its imaginary values.
void Filtered(const std::array<Complex, kHeld>& part, const Predictor& a, Column& re, Column& im) {
    for (int64_t t = 0; t < kWeighed; ++t) {
        const auto i = static_cast<size_t>(t + kPredictorOrder);
        Complex e = part[i];
        for (int j = 0; j < kPredictorOrder; ++j) {
            e -= static_cast<double>(a[static_cast<size_t>(j)]) *
                 part[i - 1 - static_cast<size_t>(j)];
        }
        // The predictor's coefficients are real, so one pass filters the cosine and the sine parts
        // independently.
        re[static_cast<size_t>(t)] = e.real();
        im[static_cast<size_t>(t)] = e.imag();
    }
}

double Dot(const Column& x, const Column& y) {
    double sum = 0;
    for (size_t t = 0; t < x.size(); ++t) {
        sum += x[t] * y[t];
    }
    return sum;
}

}  // namespace

BlockEvidence WeighBlocks(const LowBandBlocks& blocks, int64_t onset, double spread) {
    const int64_t o = onset / kLowBlock;
    const Predictor& a = blocks.PredictorOf(o);
    Column errors{};
    double total = 0;
    for (int64_t t = 0; t < kWeighed; ++t) {
        const int64_t k = o + t;
        double e = blocks.Low(k);
        for (int j = 0; j < kPredictorOrder; ++j) {
            e -= a[static_cast<size_t>(j)] * blocks.Low(k - 1 - j);
        }
        errors[static_cast<size_t>(t)] = e;
        total += e * e;
    }
    // The added 1 keeps the divisions defined at zero spread; a spread of 2 gives 4 * 64 + 1 =
    // 257.
    const double noise = spread * spread * static_cast<double>(kWeighed) + 1;
    BlockEvidence best{0, total / noise};
    std::array<Complex, kHeld> part{};
    std::vector<Column> columns(4);
    Column unused{};
    BlockLow(std::exp(-1 / kFastDecay), onset, part);
    Filtered(part, a, columns[1], unused);
    for (const double decay : kDecays) {
        const double r = std::exp(-1 / decay);
        BlockLow(r, onset, part);
        Filtered(part, a, columns[0], unused);
        for (double hz = 0; hz <= kHighestHz; hz += kHzStep) {
            // At 0 Hz the oscillating columns would repeat columns[0] and hold zeros, so only the
            // decay and the fast part are fitted.
            size_t n = 2;
            if (hz > 0) {
                BlockLow(std::polar(r, 2 * kPi * hz / kRate), onset, part);
                Filtered(part, a, columns[2], columns[3]);
                // Cosine and sine columns together let the fit choose any phase.
                n = 4;
            }
            std::vector<double> m(n * n);
            std::vector<double> rhs(n);
            for (size_t i = 0; i < n; ++i) {
                for (size_t j = 0; j <= i; ++j) {
                    m[i * n + j] = m[j * n + i] = Dot(columns[i], columns[j]);
                }
                rhs[i] = Dot(columns[i], errors);
            }
            // The solution replaces rhs, while the explained energy needs the projections too.
            const std::vector<double> projected = rhs;
            for (size_t i = 0; i < n; ++i) {
                // Scaled to each diagonal entry, the ridge keeps nearly parallel columns solvable;
                // the tiny constant covers a column of zeros.
                m[i * n + i] += kRelativeRidge * m[i * n + i] + 1e-12;
            }
            SolveSymmetric(m, rhs, n);
            double explained = 0;
            for (size_t i = 0; i < n; ++i) {
                explained += rhs[i] * projected[i];
            }
            if (explained / noise > best.explained) {
                best = {explained / noise, (total - explained) / noise};
            }
        }
    }
    return best;
}

}  // namespace detect
