#pragma once
// The number of columns the view shows: each panel is as many pixels wide, each row of the
// envelope as many values long.

#include <cstdint>

constexpr int32_t kColumns = 625;
