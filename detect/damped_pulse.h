#pragma once
// A decaying low-frequency pulse added to music from a known onset, told apart from the music by
// its shape (after Vaseghi's and Godsill and Rayner's separation of low-frequency noise pulses):
// the music is an autoregressive process whose prediction error filter is known, the pulse
// e^(-t/decay) (c cos(w t) + s sin(w t)) from the onset, and the first samples, where the onset's
// edge carries broadband energy, are unknown music. Of all pulses and onset samples, the ones
// that leave the music the smallest prediction error are taken.

#include <complex>
#include <cstdint>
#include <vector>

namespace detect {

struct PulseShape {
    double frequency;  // radians a sample
    double decay;      // samples in which the pulse falls by e
};

struct PulseFit {
    PulseShape shape;
    double cosine;
    double sine;
    // The music's squared prediction error over every error that the span enters, with the pulse
    // taken out and the onset's samples at their best.
    double residual;
};

class PulseSeparator {
  public:
    // The span [first, first + count) of x, its first onset samples unknown; the filter b
    // (b[0] = 1) must be readable over its order before first and after the span.
    PulseSeparator(const double* x, int64_t first, int64_t count, int64_t onset,
                   std::vector<double> b);

    // The best amplitudes for a shape, and the error they leave.
    PulseFit Fit(PulseShape shape) const;
    // The best fit over shapes from 0 to highestHz and decays from shortest to longest samples:
    // a grid, then a finer search around its best point.
    PulseFit Best(double highestHz, double shortest, double longest) const;
    // The error that the onset's samples alone leave, with no pulse taken out.
    double Unfitted() const { return unfitted_; }
    // The pulse's value t samples after first, zero outside the span.
    double Pulse(const PulseFit& fit, int64_t t) const;
    // The music under the span: the onset's samples at their best and the pulse taken out of the
    // others; writes count values.
    void Music(const PulseFit& fit, double* out) const;

  private:
    // The filtered complex pulse z^t over the errors, with z = e^(-1/decay + i frequency).
    void Filtered(PulseShape shape, std::vector<std::complex<double>>& out) const;
    // L^-1 (the gap's columns transposed times v), for v over the errors.
    std::vector<double> GapProjection(const std::vector<double>& v) const;

    const double* x_;
    int64_t first_;
    int64_t count_;
    int64_t onset_;
    std::vector<double> b_;
    int64_t errors_;
    std::vector<double> known_;     // the errors of the samples with the onset's taken as zero
    std::vector<double> factor_;    // Cholesky factor of the onset's normal equations
    std::vector<double> knownGap_;  // GapProjection(known_)
    double unfitted_;
};

}  // namespace detect
