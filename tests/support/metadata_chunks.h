#pragma once
// Chunks that recorders and converters put before the audio: a comment, and broadcast metadata.

#include <cstdint>
#include <string>

#include "support/wave_file.h"

// A "LIST" chunk of bodyBytes (at least 12, even) holding one INFO comment, as converters write
// their tags: "INFO", then "ICMT", its size and the text.
inline Chunk CommentChunk(size_t bodyBytes) {
    Bytes body = {'I', 'N', 'F', 'O', 'I', 'C', 'M', 'T', 0, 0, 0, 0};
    const size_t textBytes = bodyBytes - body.size();
    PutLe32(body, 8, static_cast<uint32_t>(textBytes));
    const std::string text = "Recorded live at the town hall, side A; ";
    for (size_t i = 0; i < textBytes; ++i) {
        body.push_back(static_cast<uint8_t>(text[i % text.size()]));
    }
    return Chunk{"LIST", body};
}

// An "iXML" chunk of bodyBytes of XML text, as field recorders write it.
inline Chunk IxmlChunk(size_t bodyBytes) {
    const std::string text = "<BWFXML><TAKE>7</TAKE><NOTE>room tone</NOTE></BWFXML>\n";
    Bytes body;
    for (size_t i = 0; i < bodyBytes; ++i) {
        body.push_back(static_cast<uint8_t>(text[i % text.size()]));
    }
    return Chunk{"iXML", body};
}
