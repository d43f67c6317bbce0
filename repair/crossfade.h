#pragma once
// The crossfade of a repair window: the middle third rebuilt from the audio on either side of it.

#include <cstdint>

// Rewrites one channel (0 left, 1 right) of the middle third of a window of three thirds, each
// thirdBytes long (a multiple of 4). Frame k of the middle third becomes T(A x (1 - t)) + T(B x t)
// with t = 4k / thirdBytes, A the preceding third and B the following third, both read backwards
// from their last frame. Reads only the outer thirds and writes only that channel of the middle
// one; with thirdBytes 0 it writes nothing.
void CrossfadeMiddleThird(uint8_t* window, int32_t thirdBytes, int channel);
