#include "fuzz/seeds.h"

#include <cmath>
#include <string>

#include "fuzz/fuzz_session.h"
#include "support/wave_file.h"
#include "support/writer_layouts.h"

namespace {

// frames of a slow tone in both channels, the right one inverted, with a click every 997 frames.
Bytes Tone(size_t frames) {
    std::vector<int16_t> left(frames);
    std::vector<int16_t> right(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double value = 12000 * std::sin(static_cast<double>(i) * 0.05);
        left[i] = static_cast<int16_t>(i % 997 == 500 ? 32767 : value);
        right[i] = static_cast<int16_t>(i % 997 == 700 ? -32768 : -value);
    }
    return StereoFrames(left, right);
}

// A RIFF "LIST" chunk of type "INFO" with one comment that holds the word "data".
Chunk TextChunk(const std::string& comment) {
    Bytes body;
    AppendText(body, "INFOICMT");
    AppendLe(body, static_cast<uint32_t>(comment.size() + 1), 4);
    AppendText(body, comment);
    body.push_back(0);
    if (body.size() % 2 != 0) {
        body.push_back(0);
    }
    return Chunk{"LIST", body};
}

// The canonical file with its RIFF size field set to value.
Bytes WithRiffSize(Bytes file, uint32_t value) {
    PutLe32(file, 4, value);
    return file;
}

// The 40-byte format chunk of WAVE_FORMAT_EXTENSIBLE: 16-bit PCM, front left and right.
Bytes Extensible(const Bytes& data) {
    Bytes fmt;
    AppendLe(fmt, 0xFFFE, 2);
    AppendLe(fmt, 2, 2);
    AppendLe(fmt, 44100, 4);
    AppendLe(fmt, 176400, 4);
    AppendLe(fmt, 4, 2);
    AppendLe(fmt, 16, 2);
    AppendLe(fmt, 22, 2);          // the size of the extension
    AppendLe(fmt, 16, 2);          // valid bits per sample
    AppendLe(fmt, 3, 4);           // channel mask: front left, front right
    AppendLe(fmt, 0x00000001, 4);  // the PCM sub-format GUID
    AppendLe(fmt, 0x0000, 2);
    AppendLe(fmt, 0x0010, 2);
    for (uint8_t byte : {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}) {
        fmt.push_back(byte);
    }
    return WaveBytesWithFormat(fmt, data);
}

// The file with its data chunk renamed, so that only the word "data" in a comment before it
// marks where the audio begins.
Bytes TagOnly(const Bytes& data) {
    Bytes file = WaveBytes(data, {}, {TextChunk("metadata")});
    // The data chunk, the last one, starts 8 bytes before its body.
    file[file.size() - data.size() - 8] = 'D';
    return file;
}

// A script of its own: repairs, silences and undos at several places, in every channel mode, at
// two zoom levels and two amplitude scales, with playback, saves, a repaint, the rewind, the page
// buttons and a second Open between them.
std::vector<uint8_t> MixedScript() {
    FuzzScript script;
    script.Act(kChannel, {1}).Drag(192, 196).Act(kTick, {1}).Act(kRepair).Act(kUndo);
    script.Act(kChannel, {2}).Drag(737, 744, 1).Act(kTick, {1}).Act(kRepair).Act(kSilence);
    script.Drag(125, 137).Act(kTick, {1}).Act(kRepair).Act(kSaveAs, {1});
    script.Drag(167, 712).Act(kTick, {1}).Act(kZoomIn).Act(kTick, {1});
    script.Drag(123, 744).Act(kTick, {1}).Act(kRepair);
    script.Act(kPlay, {40}).Act(kTick, {1}).Act(kPlay, {1});
    script.Act(kSilence).Act(kUndo).Act(kSave);
    script.Act(kAmplitude, {1}).Act(kAmplitude, {1}).Act(kZoomBack);
    script.Click(266, 1).Act(kPlay, {3}).Act(kTick, {0});
    for (int i = 0; i < 4; ++i) {
        script.Act(kTick, {1});
    }
    script.Act(kRewind).Act(kPage, {2}).Act(kPage, {0}).Act(kAmplitude, {0});
    script.Drag(120, 300).Act(kOpen).Act(kSaveAs, {0});
    return script.Bytes();
}

// Zoom-ins on the right end of the view, where the columns reach past the audio data, then a
// repair, a silence and playback there.
std::vector<uint8_t> RightEndScript() {
    FuzzScript script;
    for (int level = 0; level < 4; ++level) {
        script.Drag(742, 744).Act(kTick, {1}).Act(kZoomIn);
    }
    script.Drag(740, 744, 1).Act(kTick, {1}).Act(kRepair).Drag(700, 744).Act(kSilence);
    script.Act(kUndo).Act(kPlay, {9}).Act(kPlay, {9}).Act(kSaveAs, {1});
    return script.Bytes();
}

// Sizes that claim 2^31 - 1 bytes behind a chunk of 3,600,000 bytes; the audio ends at the file's
// end all the same, and a zoom-in on the right end meets it there.
Bytes ClaimingAllOf32Bits() {
    Bytes file = WaveBytes(Tone(1000), {}, {Chunk{"JUNK", Bytes(3600000)}});
    PutLe32(file, 4, 0x7FFFFFF7);
    PutLe32(file, 3600048, 0xFFFFFFFF);
    return file;
}

}  // namespace

std::vector<FuzzSeed> FuzzSeeds() {
    const Bytes shortTone = Tone(3000);
    const Bytes canonical = WaveBytes(shortTone);
    const Bytes longFile = WaveBytes(Tone(16000));
    Bytes hugeData = canonical;
    PutLe32(hugeData, 40, 0xFFFFFFFF);
    Bytes zeroData = canonical;
    PutLe32(zeroData, 40, 0);
    Bytes odd = WaveBytes(shortTone, {}, {Chunk{"junk", {1, 2, 3}}});

    std::vector<FuzzSeed> seeds = {
        {"canonical", canonical},
        {"canonical-long", longFile},
        {"extensible", Extensible(shortTone)},
        {"text-before-data", WaveBytes(shortTone, {}, {TextChunk("metadata of the take")})},
        {"text-after-data", WaveBytes(shortTone, {}, {}, {TextChunk("notes after the data")})},
        {"text-before-and-after",
         WaveBytes(shortTone, {}, {TextChunk("before the data")}, {TextChunk("and after")})},
        {"odd-chunk-before-data", odd},
        {"data-tag-in-a-comment-only", TagOnly(shortTone)},
        {"truncated-in-the-data", Bytes(canonical.begin(), canonical.begin() + 2000)},
        {"truncated-in-the-header", Bytes(canonical.begin(), canonical.begin() + 40)},
        {"truncated-before-the-format", Bytes(canonical.begin(), canonical.begin() + 30)},
        {"riff-size-header-only", WithRiffSize(canonical, 36)},
        {"riff-size-too-small", WithRiffSize(canonical, 1000)},
        {"riff-size-zero", WithRiffSize(canonical, 0)},
        {"riff-size-too-large", WithRiffSize(canonical, 0x7FFFFFF7)},
        {"riff-size-past-32-bits", WithRiffSize(canonical, 0x7FFFFFF8)},
        {"riff-size-minus-one", WithRiffSize(canonical, 0xFFFFFFFF)},
        {"riff-size-most-negative", WithRiffSize(canonical, 0x80000000)},
        {"data-size-too-large", hugeData},
        {"data-size-zero", zeroData},
        {"mono", WaveBytes(shortTone, WaveShape{1, 44100, 16})},
        {"ffmpeg-junk-first", layouts::FfmpegWav(shortTone, layouts::Ffmpeg::Rf64Auto)},
        {"ffmpeg-to-a-pipe", layouts::FfmpegWav(shortTone, layouts::Ffmpeg::ToPipe)},
        {"ffmpeg-rf64", layouts::FfmpegWav(shortTone, layouts::Ffmpeg::Rf64Always)},
        {"odd-chunk-left-unpadded",
         layouts::RiffWave(
             {layouts::ChunkBytes(layouts::FormatChunk()),
              layouts::ChunkBytes(Chunk{"ICMT", layouts::Text("see the data!")}, false),
              layouts::ChunkBytes(Chunk{"data", shortTone})})},
        {"extensible-floating-point",
         layouts::RiffWave(
             {layouts::ChunkBytes(layouts::ExtensibleFormatChunk(layouts::kFloatSubFormat)),
              layouts::ChunkBytes(Chunk{"data", shortTone})})},
        {"empty", {}},
        {"one-byte", {'R'}},
        {"canonical-mixed-script", JoinFuzzInput(canonical, MixedScript())},
        {"long-right-end-script", JoinFuzzInput(longFile, RightEndScript())},
        {"riff-size-too-large-right-end-script",
         JoinFuzzInput(WithRiffSize(hugeData, 0x7FFFFFF7), RightEndScript())},
        {"chunk-before-data-claiming-all-of-32-bits-right-end-script",
         JoinFuzzInput(ClaimingAllOf32Bits(), RightEndScript())},
    };
    return seeds;
}
