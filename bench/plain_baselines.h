#pragma once
// The plain operations that the system's own are measured against, run in this process as the
// system's run in it: the kernel's copy, positioned reads, a sync to disk; and the page cache
// emptied for a cold start.

#include <cstdint>
#include <string>
#include <vector>

// Copies source to destination (created, or emptied if it exists) with copy_file_range alone, as
// cp lets the kernel copy; throws std::runtime_error when the kernel will not.
void KernelCopy(const std::string& source, const std::string& destination);

// Puts what was written to path on the disk with fsync.
void FsyncFile(const std::string& path);

// How a plain read treats the file's access time: as any open does, or left alone (O_NOATIME),
// as the system's own files are read.
enum class AccessTime { Kept, Left };

// Where each read lands in the buffer: at its start, or at the place within a cache line that its
// file position has, as the envelope scan places its reads (view/column_buffer.h).
enum class Placement { Start, ByFilePosition };

// Opens path and reads length bytes at each offset into buffer, with one pread for each piece
// bytes or fewer; buffer holds piece bytes, and kCopyAlignment - 1 more where the reads are placed
// by file position. Returns a checksum, so that the reads are kept.
uint64_t ReadAtOffsets(const std::string& path, const std::vector<int64_t>& offsets, int64_t length,
                       int64_t piece, std::vector<uint8_t>& buffer, AccessTime accessTime,
                       Placement placement);

// Reads path whole and forgets it: its bytes are in the page cache afterwards.
void ReadWhole(const std::string& path);

// Writes out every file and empties the machine's page cache; false where this process may not
// (it needs root and a writable /proc/sys/vm/drop_caches).
bool DropPageCache();
