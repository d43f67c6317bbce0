/*
 * Plays WAV files on command strings, with a background thread for each sound being played.
 * SendString takes a command apart, finds the device by its lower-case alias and passes it to
 * Seek, Play or Stop; Open adds new ones. Play starts a thread in PlayToEnd, which copies frames
 * from the file to the sink and moves position on. Stop raises the stop signal and joins that
 * thread, which has to happen before position is set from outside or the device is destroyed.
 */
#include "platform/mci_device.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/wav_chunks.h"

namespace platform {
namespace {

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string& text) {
    const auto first = std::find_if_not(text.begin(), text.end(), IsSpace);
    // For text of spaces alone first is the end and last the beginning, so the comparison below
    // gives an empty string.
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsSpace).base();
    return first < last ? std::string(first, last) : std::string();
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    auto at = text.begin();
    while (true) {
        at = std::find_if_not(at, text.end(), IsSpace);
        if (at == text.end()) {
            return words;
        }
        const auto end = std::find_if(at, text.end(), IsSpace);
        words.emplace_back(at, end);
        at = end;
    }
}

}  // namespace

struct MciDevice::OpenDevice {
    OpenDevice(const WavLayout& layout, File file, std::unique_ptr<AudioSink> sink)
        : layout(layout), file(std::move(file)), sink(std::move(sink)) {}
    // Joins the thread while file and sink still exist; destroying a joinable std::thread would
    // end the program.
    ~OpenDevice() { Stop(*this); }

    void PlayToEnd();

    const WavLayout layout;
    const File file;
    const std::unique_ptr<AudioSink> sink;
    std::atomic<int64_t> position{0};  // bytes from the start of the data, a whole frame
    StopSignal stop;
    std::atomic<bool> playing{false};
    std::thread player;
};

void MciDevice::OpenDevice::PlayToEnd() {
    const int64_t frame = layout.format.blockAlign;
    // 20 ms of sound a write (at most 1 MiB), less than the sink's period: a write into a full
    // sink waits for one period's room at most, and so does a stop.
    const int64_t chunk =
        std::clamp<int64_t>(layout.format.samplesPerSec / 50, 1, (1 << 20) / frame) * frame;
    std::vector<uint8_t> buffer(static_cast<size_t>(chunk));
    bool failed = false;
    while (!stop.Raised()) {
        const int64_t at = position;
        int64_t wanted = std::min(chunk, layout.dataBytes - at);
        // Whole frames only: with 10 data bytes and 4 a frame, 8 are played and the odd 2 are left
        // out.
        wanted -= wanted % frame;
        if (wanted <= 0) {
            break;
        }
        int64_t got = 0;
        try {
            got = static_cast<int64_t>(
                file.ReadAt(layout.dataOffset + at, buffer.data(), static_cast<size_t>(wanted)));
        } catch (const FileError&) {
            break;  // a file that can no longer be read ends the sound, as its end would
        }
        got -= got % frame;
        if (got == 0) {
            break;
        }
        if (!sink->Write(buffer.data(), static_cast<size_t>(got))) {
            failed = true;
            break;
        }
        // Moved on only once the sink has taken the bytes. Sound that the sink then drops on a
        // stop counts as played, and the next play goes on after it.
        position = at + got;
        if (got < wanted) {
            break;  // the file has become shorter since it was opened
        }
    }
    // A stop or a refused write drops what the sink holds. A sound that ended is left to play out,
    // and Drain gets the signal so that a stop can still cut it short.
    if (stop.Raised() || failed) {
        sink->Abort();
    } else {
        sink->Drain(stop);
    }
    // Comes last, so IsPlaying stays true through the drain.
    playing = false;
}

MciDevice::MciDevice(AudioSinkFactory sinks) : sinks_(std::move(sinks)) {}

MciDevice::~MciDevice() {
    devices_.clear();
}

int MciDevice::SendString(const std::string& command) {
    const std::string text = Trim(command);
    const std::vector<std::string> words = Words(text);
    if (words.empty()) {
        return kMciErrUnrecognizedCommand;
    }
    const std::string verb = Lower(words[0]);

    if (verb == "open") {
        // The path may hold spaces, even " alias ": the alias follows the last " alias ".
        const std::string keyword = " alias ";
        const size_t at = Lower(text).rfind(keyword);
        // Lower keeps the length, so at fits text too. In "open alias x" it is 4: there is no
        // path, and the length below would wrap round.
        if (at == std::string::npos || at <= verb.size()) {
            return kMciErrMissingParameter;
        }
        // "open /m/a alias b.wav alias bgm" has at 21, so the 16 characters from 5 on give the
        // path "/m/a alias b.wav", its case kept.
        const std::string path = text.substr(verb.size() + 1, at - verb.size() - 1);
        const std::vector<std::string> alias = Words(text.substr(at + keyword.size()));
        if (alias.size() != 1) {
            return alias.empty() ? kMciErrMissingParameter : kMciErrUnrecognizedCommand;
        }
        return Open(path, Lower(alias[0]));
    }

    if (verb != "seek" && verb != "play" && verb != "stop" && verb != "close") {
        return kMciErrUnrecognizedCommand;
    }
    if (words.size() < 2) {
        return kMciErrMissingParameter;
    }
    const auto found = devices_.find(Lower(words[1]));
    if (found == devices_.end()) {
        return kMciErrInvalidDeviceName;
    }
    OpenDevice& device = *found->second;

    if (verb == "seek") {
        if (words.size() < 4 || Lower(words[2]) != "to") {
            return kMciErrMissingParameter;
        }
        return words.size() == 4 ? Seek(device, words[3]) : kMciErrUnrecognizedCommand;
    }
    if (words.size() != 2) {
        return kMciErrUnrecognizedCommand;
    }
    if (verb == "play") {
        return Play(device);
    }
    if (verb == "stop") {
        Stop(device);
        return kMciOk;
    }
    devices_.erase(found);  // stops the playback and closes the file
    return kMciOk;
}

bool MciDevice::IsPlaying(const std::string& alias) const {
    const auto found = devices_.find(Lower(alias));
    return found != devices_.end() && found->second->playing;
}

int MciDevice::Open(const std::string& path, const std::string& alias) {
    if (devices_.count(alias) != 0) {
        return kMciErrDuplicateAlias;
    }
    // No lock: the working copy stays open to the system's own exclusive opens while it plays.
    // The name itself, as every open of a working copy: a link put there is not played.
    std::optional<File> file;
    std::optional<WavLayout> layout;
    try {
        file.emplace(path, File::Mode::ReadShared, File::Reach::NameOnly);
        layout = ReadWavLayout(*file);
    } catch (const FileError&) {
        return kMciErrFileNotFound;
    }
    if (!layout) {
        return kMciErrInvalidFile;
    }
    std::unique_ptr<AudioSink> sink = sinks_ ? sinks_() : nullptr;
    if (!sink || !sink->Open(layout->format)) {
        return kMciErrNoDevice;
    }
    // Added only once file, layout and sink are all there, so a failed open leaves the alias free.
    devices_.emplace(alias,
                     std::make_unique<OpenDevice>(*layout, std::move(*file), std::move(sink)));
    return kMciOk;
}

int MciDevice::Seek(OpenDevice& device, const std::string& position) {
    uint64_t ms = 0;
    const char* end = position.data() + position.size();
    // Takes digits alone: "-5" and "12x" are refused as a missing parameter, a number beyond 64
    // bits as out of range.
    const auto parsed = std::from_chars(position.data(), end, ms);
    if (parsed.ec == std::errc::result_out_of_range) {
        return kMciErrOutOfRange;
    }
    if (parsed.ec != std::errc() || parsed.ptr != end) {
        return kMciErrMissingParameter;
    }
    const PcmFormat& format = device.layout.format;
    const int64_t lengthMs = device.layout.dataBytes * 1000 / format.avgBytesPerSec;
    if (ms > static_cast<uint64_t>(lengthMs)) {
        return kMciErrOutOfRange;
    }
    // After the checks, so a refused seek leaves the sound running; before position is set, since
    // the thread would overwrite it. The sound then stays stopped until the next play.
    Stop(device);
    const int64_t bytes = static_cast<int64_t>(ms) * format.avgBytesPerSec / 1000;
    // At 176400 bytes a second and 4 a frame, 3 ms gives 529 bytes, cut to 528.
    device.position = bytes - bytes % format.blockAlign;
    return kMciOk;
}

int MciDevice::Play(OpenDevice& device) {
    if (device.playing) {
        return kMciOk;
    }
    if (device.player.joinable()) {
        device.player.join();  // the last playback ended by itself
    }
    // Stop leaves the signal raised, and a new thread would end at once. No old thread is left
    // here to miss it.
    device.stop.Clear();
    // Set before the thread starts, or it could overwrite the false that a very short sound has
    // already stored.
    device.playing = true;
    try {
        device.player = std::thread([&device] { device.PlayToEnd(); });
    } catch (const std::system_error&) {
        device.playing = false;
        return kMciErrHardware;
    }
    return kMciOk;
}

void MciDevice::Stop(OpenDevice& device) {
    device.stop.Raise();  // before the wait: a playback that drains its buffer drops it instead
    if (device.player.joinable()) {
        device.player.join();
    }
}

}  // namespace platform
