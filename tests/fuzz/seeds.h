#pragma once
// The seed inputs of the fuzzer, built in code: real WAV headers of the kinds Tavrin meets, sound
// and damaged, some with a script of actions.

#include <cstdint>
#include <string>
#include <vector>

struct FuzzSeed {
    std::string name;
    std::vector<uint8_t> input;
};

std::vector<FuzzSeed> FuzzSeeds();
