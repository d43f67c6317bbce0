#pragma once
// The rates at which bytes of audio become time. Every file that Open accepts holds 44,100 frames
// of 4 bytes a second, and its sound plays at that rate, the one its format chunk gives. The
// window counts time by two clocks of its own, a little off that rate on purpose: they are those
// of the dialog that Tavrin's window was made after, kept to the byte so that its durations, its
// times and its play cursor read as they always have, and as tavrin-clicks lists them.

// The rate at which the audio plays: 176,400 bytes a second.
constexpr double kSoundBytesPerSecond = 176400;

// The window's clock, 0.045 % slow: the duration it shows, the time that --at names and the times
// tavrin-clicks lists count 176,480 bytes a second, so that a minute of audio lasts 59.97 s.
constexpr double kWindowBytesPerSecond = 176480;

// The play cursor's clock, 0.34 % faster than the sound: 177 bytes a millisecond, so that the
// cursor crosses a minute of audio about 0.2 s before the sound ends.
constexpr double kCursorBytesPerMs = 177;
