/*
 * Packs lines of 16-bit units into one little-endian block with an offset table, and turns UTF-8
 * text into such lines.
 */
#include "tools/contentkit/formats/CkMbun.h"

#include <cstring>

std::vector<uint8_t> CkMbunBlock(const std::vector<std::vector<uint16_t>>& lines, const char* magic)
{
    std::vector<uint8_t> b(20 + 4 * lines.size(), 0);
    memcpy(b.data(), magic, 4);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = uint8_t(v >> (8 * i));
    };
    put32(16, uint32_t(lines.size()));
    uint32_t offset = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        put32(20 + 4 * i, offset);
        for (uint16_t unit : lines[i]) {
            b.push_back(uint8_t(unit));
            b.push_back(uint8_t(unit >> 8));
        }
        // Offsets are in bytes, two per unit: lines of 3 and 2 units start at 0 and 6.
        offset += uint32_t(2 * lines[i].size());
    }
    return b;
}

std::vector<uint16_t> CkMbunLine(const std::string& utf8)
{
    std::vector<uint16_t> line;
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t c = uint8_t(utf8[i]);
        // The lead byte sets the length: U+3042 is E3 81 82, whose bits 3, 1 and 2 join in steps
        // of six to 0x3042.
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : 2;
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1Fu) : (c & 0x0Fu);
        for (int k = 1; k <= extra && i + size_t(k) < utf8.size(); ++k)
            cp = (cp << 6) | (uint8_t(utf8[i + size_t(k)]) & 0x3Fu);
        line.push_back(uint16_t(cp));
        i += size_t(extra) + 1;
    }
    line.push_back(0);
    return line;
}
