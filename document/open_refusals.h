#pragma once
// The texts with which Open refuses a file, and the caption of their message boxes.

// The caption of every refusal box of Open.
inline constexpr char kRefusalCaption[] = "ファイルエラー";
// The file does not begin with a RIFF header of form WAVE.
inline constexpr char kNotWave[] =
    "このファイルは WAV ファイル（RIFF/WAVE 形式）ではないため開けません";
// The file is an RF64 one, the WAV form whose 64-bit sizes serve recordings past 4 GB.
inline constexpr char kRf64[] =
    "このファイルは RF64 形式（4 GB を超える録音のための WAV 形式）のため開けません";
// The format chunk is missing or does not say PCM, 2 channels, 44.1 kHz, 16 bits.
inline constexpr char kNotCdQuality[] = "使用可能な音声はＣＤの音質（stereo,44.1K,16bit）だけです";
// No data chunk or tag was found, or its chunk holds less than it declares and not one frame.
inline constexpr char kNoUsableAudio[] =
    "音声データが見つからないか、ファイルの長さが正しくないため開けません";
// Around the file name of a working copy, which Tavrin holds as its own: opening it would copy it
// onto itself, or take the previous version for a recording of the user's.
inline constexpr char kWorkingCopyBefore[] = "このファイルは Tavrin の作業用ファイル（";
inline constexpr char kWorkingCopyAfter[] = "）のため開けません";
// The file, or the length its header claims, does not fit the 32-bit offsets of the audio.
inline constexpr char kTooLarge[] =
    "ファイルの長さ、またはヘッダーが示す長さが 2147483647 バイトを超えるため開けません";
