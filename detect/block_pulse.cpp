#include "detect/block_pulse.h"

#include <algorithm>
#include <complex>
#include <vector>

#include "detect/least_squares.h"

namespace detect {

namespace {

constexpr double kRate = 44100;
constexpr double kPi = 3.141592653589793;
// The errors weighed: 64 blocks, 46 ms.
constexpr int64_t kWeighed = 64;
// The shapes: 0 to 110 Hz every 10 Hz, falling by e in 2.2 to 9.5 ms, with the fast part of a
// step's edge or a rounded rise.
constexpr double kDecays[] = {96, 140, 200, 290, 420};
constexpr double kHighestHz = 110;
constexpr double kHzStep = 10;
constexpr double kFastDecay = 24;

using Complex = std::complex<double>;

// The mean over three blocks, centred on block k, of z^(t - onset) for t >= onset, zero before,
// for the kPredictorOrder blocks before onset's and the kWeighed from it.
std::vector<Complex> BlockLow(Complex z, int64_t onset) {
    const int64_t o = onset / kLowBlock;
    const auto size = static_cast<size_t>(kWeighed + kPredictorOrder);
    std::vector<Complex> out(size, 0.0);
    // z^((k + 2) kLowBlock - onset) for the blocks' ends, each kLowBlock on from the one before.
    const Complex stride = std::pow(z, static_cast<double>(kLowBlock));
    std::vector<Complex> end(size, 0.0);
    for (size_t i = 0; i < size; ++i) {
        const int64_t k = o - kPredictorOrder + static_cast<int64_t>(i);
        const int64_t b = (k + 2) * kLowBlock - onset;
        if (b <= 0) {
            continue;
        }
        end[i] =
            i > 0 && end[i - 1] != 0.0 ? end[i - 1] * stride : std::pow(z, static_cast<double>(b));
        const int64_t a = (k - 1) * kLowBlock - onset;
        const Complex start = a <= 0 ? Complex(1.0) : end[i - 3];
        out[i] = (start - end[i]) / (1.0 - z) / static_cast<double>(3 * kLowBlock);
    }
    return out;
}

// The predictor's errors of a part, its real or its imaginary values.
std::vector<double> Filtered(const std::vector<Complex>& part, bool imaginary, const Predictor& a) {
    std::vector<double> out(kWeighed);
    const auto value = [&](size_t i) { return imaginary ? part[i].imag() : part[i].real(); };
    for (int64_t t = 0; t < kWeighed; ++t) {
        const auto i = static_cast<size_t>(t + kPredictorOrder);
        double e = value(i);
        for (int j = 0; j < kPredictorOrder; ++j) {
            e -= a[static_cast<size_t>(j)] * value(i - 1 - static_cast<size_t>(j));
        }
        out[static_cast<size_t>(t)] = e;
    }
    return out;
}

}  // namespace

BlockEvidence WeighBlocks(const LowBandBlocks& blocks, int64_t onset, double spread) {
    const int64_t o = onset / kLowBlock;
    const Predictor& a = blocks.PredictorOf(o);
    std::vector<double> errors(kWeighed);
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
    const double noise = spread * spread * static_cast<double>(kWeighed) + 1;
    BlockEvidence best{0, total / noise};
    const std::vector<double> fast = Filtered(BlockLow(std::exp(-1 / kFastDecay), onset), false, a);
    std::vector<std::vector<double>> columns;
    for (const double decay : kDecays) {
        const double r = std::exp(-1 / decay);
        const std::vector<double> plain = Filtered(BlockLow(r, onset), false, a);
        for (double hz = 0; hz <= kHighestHz; hz += kHzStep) {
            columns = {plain, fast};
            if (hz > 0) {
                const std::vector<Complex> part =
                    BlockLow(std::polar(r, 2 * kPi * hz / kRate), onset);
                columns.push_back(Filtered(part, false, a));
                columns.push_back(Filtered(part, true, a));
            }
            const size_t n = columns.size();
            std::vector<double> normal(n * n);
            std::vector<double> rhs(n);
            for (size_t i = 0; i < n; ++i) {
                for (size_t j = 0; j <= i; ++j) {
                    double sum = 0;
                    for (int64_t t = 0; t < kWeighed; ++t) {
                        sum +=
                            columns[i][static_cast<size_t>(t)] * columns[j][static_cast<size_t>(t)];
                    }
                    normal[i * n + j] = sum;
                    normal[j * n + i] = sum;
                }
                double sum = 0;
                for (int64_t t = 0; t < kWeighed; ++t) {
                    sum += columns[i][static_cast<size_t>(t)] * errors[static_cast<size_t>(t)];
                }
                rhs[i] = sum;
            }
            const std::vector<double> projected = rhs;
            for (size_t i = 0; i < n; ++i) {
                normal[i * n + i] += kRelativeRidge * normal[i * n + i] + 1e-12;
            }
            SolveSymmetric(normal, rhs, n);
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
