// tavrin-fuzz-replay: plays inputs through the fuzzer's entry without the fuzzer, as ctest does.
//   --seeds          every seed input built in code
//   --write-seeds D  writes the seed inputs into folder D, one file each, for the fuzzer
//   PATH...          each file, or each file of each folder, in name order

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_session.h"
#include "fuzz/seeds.h"
#include "support/wave_file.h"

namespace {

void Replay(const std::string& name, const std::vector<uint8_t>& input) {
    std::printf("%s (%zu bytes)\n", name.c_str(), input.size());
    std::fflush(stdout);
    RunFuzzInput(input.data(), input.size());
}

// The files to replay for a path: the path itself, or the files of a folder sorted by name.
std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& path) {
    if (!std::filesystem::is_directory(path)) {
        return {path};
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s --seeds | --write-seeds FOLDER | PATH...\n", argv[0]);
        return 2;
    }
    const std::string first = argv[1];
    if (first == "--write-seeds" && argc == 3) {
        std::filesystem::create_directories(argv[2]);
        for (const FuzzSeed& seed : FuzzSeeds()) {
            WriteFileBytes((std::filesystem::path(argv[2]) / seed.name).string(), seed.input);
        }
        return 0;
    }
    int replayed = 0;
    if (first == "--seeds") {
        for (const FuzzSeed& seed : FuzzSeeds()) {
            Replay(seed.name, seed.input);
            ++replayed;
        }
    } else {
        for (int i = 1; i < argc; ++i) {
            if (!std::filesystem::exists(argv[i])) {
                std::fprintf(stderr, "no such file or folder: %s\n", argv[i]);
                return 2;
            }
            for (const std::filesystem::path& file : FilesOf(argv[i])) {
                Replay(file.string(), ReadFileBytes(file.string()));
                ++replayed;
            }
        }
    }
    std::printf("%d inputs replayed\n", replayed);
    return replayed > 0 ? 0 : 1;
}
