#pragma once
// The sizes that a written copy of an accepted WAV file gives in its header: the ones that say
// what it holds, where a writer left placeholders or the file was cut short.

namespace platform {
class File;
}

// Writes into file, open for reading and writing and holding a WAV file that Open accepts, a data
// size that says where its audio ends (platform::FindDataChunk) where the data chunk's own does
// not, and a RIFF size of the file's length less 8 where the RIFF end claims nothing or more than
// the file holds; a file whose sizes already say so is not written. Its position is left
// anywhere. Throws FileError when the file cannot be read or written.
void WriteSoundSizes(platform::File& file);
