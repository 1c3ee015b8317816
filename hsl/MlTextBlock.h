// Readers of "MBUN" text blocks: a little-endian block of 16-bit text lines.
//
//   bytes 0-3   "MBUN"
//   bytes 16-19 line count n
//   bytes 20-   n offsets, each from the end of the offset table (byte 20 + 4n)
//   then the lines, 16-bit units ended by a 0 unit (a line may begin with 0xFEFF)
#pragma once

#include <cstddef>
#include <cstdint>

// Blocks read from files come with their length: a block whose offset table or any
// offset leaves those bytes is refused as a whole (no lines), and a line whose end
// unit is not inside them is not handed out. Without a length the block was made in
// memory by the caller and is trusted.
constexpr size_t ML_TEXT_LENGTH_UNKNOWN = SIZE_MAX;

// The text of the line, or null when the block does not begin with "MBUN", is
// refused, or the line is not one of its lines.
const uint16_t* MlTextGetTextPtr(const void* block, int line, size_t length = ML_TEXT_LENGTH_UNKNOWN);
// The line count, or 0 when the block does not begin with "MBUN" or is refused.
int MlTextGetMaxLine(const void* block, size_t length = ML_TEXT_LENGTH_UNKNOWN);
