#pragma once
// Stretches of real recordings from Debian's game packages, decoded with ffmpeg to 44.1 kHz
// 16-bit stereo: orchestral, soft, band, percussion and electronic music, and speech.

#include <cstdint>
#include <string>
#include <vector>

struct RealMaterial {
    std::string name;
    std::string source;           // the file, or for speech the folder of voices, it comes from
    std::vector<int16_t> frames;  // interleaved stereo samples
};

// Each stretch, seconds long where its source holds that much, decoded through files in scratch
// (a folder ending with '/'). A stretch whose package file is missing or cannot be decoded is
// left out and named on standard output, with the package that ships it.
std::vector<RealMaterial> DecodeRealMaterials(double seconds, const std::string& scratch);
