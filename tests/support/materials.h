#pragma once
// Stereo 16-bit material made in code for the click finder's tests and benchmarks: speech, chords,
// piano-like decays and noise, each over a quiet noise floor; the same seed gives the same frames.

#include <cstdint>
#include <vector>

enum class Material { Speech, Chords, Piano, Noise };

const char* MaterialName(Material material);

// Interleaved frames (left, right) of seconds of the material at 44.1 kHz.
std::vector<int16_t> MakeMaterial(Material material, double seconds, uint64_t seed);

// One channel of a material before it is quantized, and the steps its makers share.
using Signal = std::vector<double>;

constexpr double kRate = 44100;

Signal SpeechSignal(int64_t frames, uint64_t seed);
Signal ChordsSignal(int64_t frames, uint64_t seed, bool left);
Signal PianoSignal(int64_t frames, uint64_t seed, bool left);
Signal NoiseSignal(int64_t frames, uint64_t seed, bool left);

// Adds Gaussian noise of the given RMS level (dBFS, full scale 32768) to a signal.
void AddNoiseFloor(Signal& signal, double dbfs, uint64_t seed);
// Full scale times 10^(dbfs / 20).
double Amplitude(double dbfs);
