#pragma once
// The arithmetic with which columns become bytes and milliseconds, on plain values.

#include <cstdint>

#include "app/column_count.h"

// One column's share of the span in view: the double nearest 1/625, which is the literal 0.0016.
// Columns become shares of a span by multiplying by it, never by dividing by kColumns.
constexpr double kColumnShare = 1.0 / kColumns;

// Truncation of a double toward zero to 32 bits; a value that 32 bits cannot hold gives
// INT32_MIN, as the processor's own conversion does.
int32_t Trunc(double value);

// n minus the remainder of n by 4, the remainder taking the sign of n.
int32_t TruncateTo4(int32_t n);

// The last multiple of 4 from base that 32 bits hold: base + TruncateTo4(INT32_MAX - base).
int32_t LastOffsetOnGrid(int32_t base);

// Bytes of audio per display column: TruncateTo4(trunc(dataBytes x viewFraction x 0.0016)).
int32_t ColumnStep(int32_t dataBytes, double viewFraction);

// The density that a zoom-in on the selection would give.
int32_t SelectionDensity(int32_t selStart, int32_t selEnd, double viewFraction, int32_t dataBytes);

// The share of the audio that a zoom-in on the selection leaves in view: the selection's width
// x 0.0016 x viewFraction, in this order.
double NarrowedFraction(int32_t selStart, int32_t selEnd, double viewFraction);

// The first data offset that a zoom-in on a selection from column selStart shows: the first byte
// that column showed, viewStart + selStart x columnStep. A start past the reach of 32 bits lies
// past all audio data: the view stays there, empty, at LastOffsetOnGrid(0).
int32_t NarrowedViewStart(int32_t viewStart, int32_t selStart, int32_t columnStep);
