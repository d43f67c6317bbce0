#pragma once
// The crossfade repair and the silence computed sample by sample, independently of repair/, for
// tests to compare the dialog's files with.

#include <cstdint>
#include <vector>

#include "support/whole_file.h"

// The signed 16-bit sample at byte at of bytes; 0 outside them.
int32_t SampleAt(const Bytes& bytes, int64_t at);

// The file after the crossfade of the bytes [from, to) in the given channels (0 left, 1 right):
// frame k of N becomes T(A x (1 - t)) + T(B x t), t = 4k / L, A = x[-1 - k], B = x[2N - 1 - k],
// L = to - from, each product truncated toward zero on its own. Samples outside the file read
// as 0 and are not written.
Bytes Crossfaded(const Bytes& before, int64_t from, int64_t to, const std::vector<int>& channels);

// The bytes with [from, to) zeroed where it lies in them, as a silence leaves a copy of them.
Bytes Zeroed(Bytes bytes, int64_t from, int64_t to);
