// Text tables: "MBUN" blocks of 16-bit lines. The head is 16 bytes (the tag, then
// three words the readers skip), the line count at byte 16, one byte offset per line
// counted from the end of the offset table, then the lines, each with its terminator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The block of these lines, each written as it stands (a terminating 0 is the
// caller's); `magic` replaces the tag for blocks the readers must refuse.
std::vector<uint8_t> CkMbunBlock(const std::vector<std::vector<uint16_t>>& lines, const char* magic = "MBUN");

// A line of 16-bit units from UTF-8 text (code points up to U+FFFF), terminated.
std::vector<uint16_t> CkMbunLine(const std::string& utf8);
