#pragma once
// The rows of tavrin-clicks' CSV listing, read back by its tests and its benchmark.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

struct ClickRow {
    std::string channel;  // L, R or LR
    int64_t offset;       // byte offset of the click's first frame in the file
    int32_t frames;
};

// The rows after the header line `seconds,channel,offset,frames,strength,kind`.
inline std::vector<ClickRow> ClickRows(const std::string& csv) {
    std::vector<ClickRow> rows;
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string seconds, channel, offset, frames;
        std::getline(fields, seconds, ',');
        std::getline(fields, channel, ',');
        std::getline(fields, offset, ',');
        std::getline(fields, frames, ',');
        rows.push_back(ClickRow{channel, std::stoll(offset), std::stoi(frames)});
    }
    return rows;
}
