#pragma once
// The click benchmark's own material, made apart from the material the click finder was built
// on: plucked strings, speech with plosives over room noise, a soft piano, music under tape hiss,
// clean percussion and loud chords; with clicks of its own kinds put in at known places.

#include <cstdint>
#include <string>
#include <vector>

enum class BenchMaterial { Plucks, RoomSpeech, SoftPiano, HissedMusic, Percussion, LoudChords };

const char* BenchMaterialName(BenchMaterial material);

// Interleaved stereo frames (left, right) of seconds of the material at 44.1 kHz; the same seed
// gives the same frames.
std::vector<int16_t> MakeBenchMaterial(BenchMaterial material, double seconds, uint64_t seed);

// A spike decaying from its first sample, a doublet of two opposite spikes, a decaying ring, a
// step that returns exponentially, and a crackle: a cluster of small spikes.
enum class BenchClick { Spike, Doublet, Ring, Step, Crackle };

const char* BenchClickName(BenchClick shape);

class SeededRandom;
// A click's shape over frames frames, its peak 1, its sign and its details drawn from random.
std::vector<double> BenchClickWave(BenchClick shape, int32_t frames, SeededRandom& random);

// The RMS level of one channel (0 left, 1 right) of interleaved stereo frames within 10 ms of
// frame at, 1 at the least.
double LocalRms(const std::vector<int16_t>& frames, int64_t at, int channel);

struct PlacedClick {
    int64_t frame;   // the first frame it changes
    int32_t frames;  // the frames it spans, its tail included
    int channels;    // 1 left, 2 right, 3 both
    BenchClick shape;
    double aboveDb;    // its peak over the clean signal's RMS level around it
    bool loudPassage;  // put in at a fixed size, whatever the music's level
};

// Adds perSecond clicks a second to the frames, away from the first and last 50 ms: 1 to 50
// frames, in one channel or both, its peak 15 to 45 dB above the level around it (at most
// -3 dBFS); with loudPassages, peaks of 3,000 to 16,000 whatever the level. Sums are clipped to
// 16 bits.
std::vector<PlacedClick> PlaceBenchClicks(std::vector<int16_t>& frames, bool loudPassages,
                                          uint64_t seed, int perSecond = 1);
