#pragma once
// A small seeded random source of our own, so that generated signals are the same on every
// standard library: splitmix64 for the bits, Box-Muller for the normal values.

#include <cmath>
#include <cstdint>

class SeededRandom {
  public:
    explicit SeededRandom(uint64_t seed) : state_(seed) {}

    uint64_t Bits() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Bits() >> 11) * (1.0 / 9007199254740992.0); }
    double Uniform(double low, double high) { return low + (high - low) * Unit(); }
    // Uniform over the integers low..high, both included.
    int64_t Between(int64_t low, int64_t high) {
        return low + static_cast<int64_t>(Bits() % static_cast<uint64_t>(high - low + 1));
    }
    // Standard normal.
    double Normal() {
        const double u = 1.0 - Unit();
        const double v = Unit();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }

  private:
    uint64_t state_;
};
