// Where the audio data of a file lies, for the layouts that common tools write.

#include "document/audio_data_location.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "support/dialog_rig.h"
#include "support/wave_file.h"

namespace {

// Reads from bytes held in memory, as a file of those bytes would.
ReadAt ReaderOf(const Bytes& file) {
    return [&file](int64_t offset, uint8_t* out, size_t count) -> size_t {
        if (offset >= static_cast<int64_t>(file.size())) {
            return 0;
        }
        const size_t n = std::min(count, file.size() - static_cast<size_t>(offset));
        std::copy_n(file.begin() + offset, n, out);
        return n;
    };
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// An INFO list of the given sub-chunks, as tag writers put it in a "LIST" chunk.
Chunk InfoList(const std::vector<Chunk>& entries) {
    Bytes body = Text("INFO");
    for (const Chunk& entry : entries) {
        body.insert(body.end(), entry.id.begin(), entry.id.end());
        Bytes size(4);
        PutLe32(size, 0, static_cast<uint32_t>(entry.body.size()));
        body.insert(body.end(), size.begin(), size.end());
        body.insert(body.end(), entry.body.begin(), entry.body.end());
        if (entry.body.size() % 2 != 0) {
            body.push_back(0);
        }
    }
    return Chunk{"LIST", body};
}

struct LayoutCase {
    const char* name;
    Bytes file;
    int32_t offset;
    int32_t bytes;
};

// The layouts of this table all have 4000 bytes of audio; the frames start at the offset given.
std::vector<LayoutCase> Layouts() {
    const Bytes audio = PatternBytes(4000);
    // The software tag an encoder library writes before the audio: "Lavf59.27.100" and its NUL.
    const Chunk encoderTag = InfoList({Chunk{"ISFT", Text(std::string("Lavf59.27.100") + '\0')}});
    // A comment whose text holds the word "data", before the audio.
    const Chunk comment = InfoList({Chunk{"ICMT", Text(std::string("metadata by hand") + '\0')}});
    // Tags an editor appends after the audio: an INFO list and an ID3 chunk.
    const Chunk artist = InfoList({Chunk{"IART", Text(std::string("Quartet") + '\0')}});
    const Chunk id3{"id3 ", Bytes{'I', 'D', '3', 4, 0, 0, 0, 0, 0, 10, 'd', 'a', 't', 'a'}};
    // A broadcast extension and an XML chunk of several kilobytes before the audio.
    const Chunk bext{"bext", PatternBytes(602, 3)};
    const Chunk ixml{"iXML", PatternBytes(5001, 4)};
    return {
        {"canonical", WaveBytes(audio), 44, 4000},
        {"encoder tag before", WaveBytes(audio, {}, {encoderTag}), 78, 4000},
        {"comment holding the word before", WaveBytes(audio, {}, {comment}), 82, 4000},
        {"tags after", WaveBytes(audio, {}, {}, {artist, id3}), 44, 4000},
        // The odd-sized XML body is followed by its pad byte.
        {"kilobytes of chunks before", WaveBytes(audio, {}, {bext, ixml}), 44 + 610 + 5010, 4000},
    };
}

TEST(AudioDataLocationTest, FindsTheAudioByItsChunk) {
    for (const LayoutCase& c : Layouts()) {
        const std::optional<AudioDataLayout> layout = LocateAudioData(ReaderOf(c.file));
        ASSERT_TRUE(layout) << c.name;
        EXPECT_EQ(layout->dataOffset, c.offset) << c.name;
        EXPECT_EQ(layout->dataBytes, c.bytes) << c.name;
        // The frames found are the audio itself.
        EXPECT_EQ(Bytes(c.file.begin() + c.offset, c.file.begin() + c.offset + c.bytes),
                  PatternBytes(4000))
            << c.name;
    }
}

TEST(AudioDataLocationTest, TheRiffTotalCutsTheChunkAndTheSearchServesWhenTheWalkFails) {
    const Bytes audio = PatternBytes(4000);
    // A file cut short whose header still claims its whole length: the RIFF total ends it.
    Bytes cut = WaveBytes(audio);
    PutLe32(cut, 40, 9000);
    // A data chunk size left at its largest by a writer that never came back to it.
    Bytes unpatched = WaveBytes(audio);
    PutLe32(unpatched, 40, 0xFFFFFFFFu);
    // A text chunk whose size runs past the end: the walk finds nothing, the search finds the
    // word in the comment first.
    Bytes broken = WaveBytes(audio, {}, {Chunk{"LIST", Text("xxdatayy")}});
    PutLe32(broken, 40, 0x7FFFFFF0u);
    const LayoutCase cases[] = {
        {"data chunk longer than the RIFF total", cut, 44, 4000},
        {"data chunk size never written", unpatched, 44, 4000},
        {"chunk walk broken", broken, 36 + 8 + 2 + 8, 4000 + 16 - 10},
    };
    for (const LayoutCase& c : cases) {
        const std::optional<AudioDataLayout> layout = LocateAudioData(ReaderOf(c.file));
        ASSERT_TRUE(layout) << c.name;
        EXPECT_EQ(layout->dataOffset, c.offset) << c.name;
        EXPECT_EQ(layout->dataBytes, c.bytes) << c.name;
    }
}

TEST(AudioDataLocationTest, RefusesFilesWithoutUsableAudio) {
    Bytes noTag = WaveBytes(PatternBytes(64));
    noTag[36] = 'D';
    Bytes riffAtOffset = WaveBytes(PatternBytes(64));
    PutLe32(riffAtOffset, 4, 44 - 8);
    Bytes riffNegative = WaveBytes(PatternBytes(64));
    PutLe32(riffNegative, 4, 0xFFFFFFF0u);
    Bytes riffOverflowing = WaveBytes(PatternBytes(64));
    PutLe32(riffOverflowing, 4, 0x7FFFFFFCu);
    const Bytes emptyChunk = WaveBytes({});
    const std::pair<const char*, Bytes> cases[] = {
        {"no data tag", noTag},
        {"total length at the data offset", riffAtOffset},
        {"negative RIFF size", riffNegative},
        {"total length beyond 32 bits", riffOverflowing},
        {"empty data chunk", emptyChunk},
        {"seven bytes", Bytes{'R', 'I', 'F', 'F', 0, 0, 0}},
    };
    for (const auto& [name, file] : cases) {
        EXPECT_FALSE(LocateAudioData(ReaderOf(file))) << name;
    }
    Bytes oneByte = WaveBytes(PatternBytes(64));
    PutLe32(oneByte, 4, 44 + 1 - 8);
    ASSERT_TRUE(LocateAudioData(ReaderOf(oneByte)));
    EXPECT_EQ(LocateAudioData(ReaderOf(oneByte))->dataBytes, 1);
}

TEST(AudioDataLocationTest, DataTagMustLieWhollyWithinTheBytesRead) {
    const Bytes bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'd', 'a', 't'};
    EXPECT_FALSE(FindDataTag(bytes.data(), bytes.size()));
    EXPECT_EQ(FindDataTag(bytes.data() + 7, 4), std::nullopt);
    const Bytes tagAtEnd = {'x', 'd', 'a', 't', 'a'};
    EXPECT_EQ(FindDataTag(tagAtEnd.data(), tagAtEnd.size()), 1);
}

// Open and the media device agree on the audio: what the device plays from the start is
// exactly the bytes the dialog shows and repairs.
TEST(AudioDataLocationTest, TheMediaDevicePlaysExactlyTheAudioThatOpenFound) {
    for (const LayoutCase& c : Layouts()) {
        DialogRig rig;
        rig.Start();
        WriteFileBytes(rig.folder.File("take.wav"), c.file);
        OpenThroughMenu(rig, rig.folder.File("take.wav"));
        ASSERT_EQ(rig.dlg.m_nDataOffset, c.offset) << c.name;
        ASSERT_EQ(rig.dlg.m_nDataBytes, c.bytes) << c.name;
        rig.recording->Clear();
        ASSERT_EQ(rig.media.SendString("open " + rig.CopyA() + " alias mcitest"), 0) << c.name;
        ASSERT_EQ(rig.media.SendString("play mcitest"), 0) << c.name;
        ASSERT_TRUE(rig.recording->WaitForEnd(std::chrono::seconds(10))) << c.name;
        EXPECT_EQ(rig.recording->Bytes(), PatternBytes(4000)) << c.name;
        rig.media.SendString("close mcitest");
    }
}

}  // namespace
