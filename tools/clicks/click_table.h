#pragma once
// The rows that tavrin-clicks prints: one per click, as a table or as CSV.

#include <cstdint>
#include <string>

#include "detect/click.h"

// "L", "R" or "LR".
const char* ChannelName(detect::ChannelSet channels);

// "click" for a defect mended by an estimate of the music it hid, "thump" for a pulse taken out
// of the music.
const char* DefectName(detect::Defect kind);

// The time of a frame as Tavrin's window counts it: its bytes of audio at 176,480 a second.
double WindowSeconds(int64_t frame);

// The byte offset in the file of a click's first frame.
int64_t ClickOffset(const detect::Click& click, int32_t dataOffset);

// The table's heading and one row of it: seconds with three decimals, channel, offset, frames,
// strength with one decimal and kind, in aligned columns.
std::string TableHeading();
std::string TableRow(const detect::Click& click, int32_t dataOffset);

// The same as CSV: the header seconds,channel,offset,frames,strength,kind and one line per click.
std::string CsvHeading();
std::string CsvRow(const detect::Click& click, int32_t dataOffset);
