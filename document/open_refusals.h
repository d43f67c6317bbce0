#pragma once
// The texts with which Open refuses a file, and the caption of their message boxes.

// The caption of every refusal box of Open.
inline constexpr char kRefusalCaption[] = "ファイルエラー";
// The header test refused the file: it is not 2 channels, 44.1 kHz, 16 bits.
inline constexpr char kNotCdQuality[] = "使用可能な音声はＣＤの音質（stereo,44.1K,16bit）だけです";
// No data chunk or tag was found, or the header's length leaves no audio after it.
inline constexpr char kNoUsableAudio[] =
    "音声データが見つからないか、ファイルの長さが正しくないため開けません";
// The file, or the length its header claims, does not fit the 32-bit offsets of the audio.
inline constexpr char kTooLarge[] =
    "ファイルの長さ、またはヘッダーが示す長さが 2147483647 バイトを超えるため開けません";
