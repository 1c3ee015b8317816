// Readers of "MBUN" text blocks: a little-endian block of 16-bit text lines.
//
//   bytes 0-3   "MBUN"
//   bytes 16-19 line count n
//   bytes 20-   n offsets, each from the end of the offset table (byte 20 + 4n)
//   then the lines, 16-bit units ended by a 0 unit (a line may begin with 0xFEFF)
#pragma once

#include <cstdint>

// The text of the line, or null when the block does not begin with "MBUN" or the
// line is not one of its lines.
const uint16_t* MlTextGetTextPtr(const void* block, int line);
// The line count, or 0 when the block does not begin with "MBUN".
int MlTextGetMaxLine(const void* block);
