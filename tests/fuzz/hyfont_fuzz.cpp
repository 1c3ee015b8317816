// fuzz-libs: graphics
// Font blocks of arbitrary bytes with their lengths: load every kind of set, make the
// page and the cache images, then register and place codes in the cache (no GL).
#include "graphics/HyFont.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Six blocks cut at lengths given by the first bytes.
    if (size < 12)
        return 0;
    size_t lengths[6];
    for (int i = 0; i < 6; ++i)
        lengths[i] = size_t(data[2 * i] | data[2 * i + 1] << 8);
    std::vector<std::vector<uint8_t>> blocks;
    size_t at = 12;
    for (int i = 0; i < 6; ++i) {
        size_t n = lengths[i] < size - at ? lengths[i] : size - at;
        blocks.emplace_back(data + at, data + at + n);
        at += n;
    }
    auto ptr = [&](int i) -> const void* { return blocks[i].empty() ? nullptr : blocks[i].data(); };
    // Cells above 16 pixels are skipped: images of a few hundred kilobytes trip
    // AddressSanitizer's large-allocation path under qemu-i386 (an emulator limit;
    // the loaders size such images the same way).
    for (int i : {0, 1}) {
        const std::vector<uint8_t>& b = blocks[i];
        if (b.size() >= 20 && ((b[16] | b[17] << 8) > 16 || (b[18] | b[19] << 8) > 16))
            return 0;
    }
    // ascii, sjis, gaiji image, gaiji index, widths; block 5 is the Unicode directory.
    HyFont font(ptr(0), blocks[0].size(), ptr(1), blocks[1].size(), ptr(2), blocks[2].size(), ptr(3),
                blocks[3].size(), ptr(4), blocks[4].size());
    for (int c = 0; c < 300; ++c) {
        unsigned short code = static_cast<unsigned short>(0x8140 + c * 97);
        font.RegWChar(code);
        font.GetAsciiPropotionalWidth(static_cast<unsigned char>(c));
        if (c % 64 == 63)
            font.RefreshFontHash();
    }
    // The Unicode glyph block is the Shift-JIS or the ASCII block: its cells may differ
    // in size from the cache already made.
    const int glyphBlock = size & 1 ? 0 : 1;
    if (font.LoadUnicode(ptr(glyphBlock), blocks[glyphBlock].size(), ptr(5), blocks[5].size())) {
        font.MakeSjisImage();
        for (int c = 0; c < 300; ++c) {
            font.RegUChar(static_cast<unsigned short>(c * 211));
            if (c % 50 == 49)
                font.RefreshFontHash();
        }
    }
    return 0;
}
