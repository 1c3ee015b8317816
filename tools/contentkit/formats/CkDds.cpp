/*
 * Builds DDS images in memory with predictable pixels, in mask-described or DXT formats. Image
 * writes the header and then appends each level from LevelBytes, which draws a Pattern at that
 * level's size and either packs it through the channel masks or compresses it with squish. The
 * level number is added to the seed, so levels differ in colour as well as size. DecodedDxtLevel
 * expands the same compressed bytes again to give the pixels a decoder should arrive at.
 */
#include "tools/contentkit/formats/CkDds.h"

#include <squish.h>

#include <algorithm>
#include <cstring>

namespace dds {

namespace {

void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) { std::memcpy(v.data() + at, &x, 4); }

uint32_t Side(uint32_t side, uint32_t level)
{
    // Shifting a 32-bit value by 32 or more is undefined, so such levels go straight to 0, which
    // becomes 1 below. A side of 8 is 1 at level 3 and stays 1 from there on.
    const uint32_t s = level < 32 ? side >> level : 0;
    return s ? s : 1;
}

// Needs a non-null code. Whatever is neither DXT1 nor DXT3 counts as DXT5, so LevelBytes asks
// Squishable first.
int SquishFlags(const PixelFormat& f)
{
    if (std::strcmp(f.fourCc, "DXT1") == 0)
        return squish::kDxt1;
    if (std::strcmp(f.fourCc, "DXT3") == 0)
        return squish::kDxt3;
    return squish::kDxt5;
}

bool Squishable(const PixelFormat& f)
{
    return f.fourCc && (!std::strcmp(f.fourCc, "DXT1") || !std::strcmp(f.fourCc, "DXT3") ||
                        !std::strcmp(f.fourCc, "DXT5"));
}

// One 8-bit channel scaled into the bits of a mask.
uint32_t Pack(uint8_t c, uint32_t mask)
{
    // Without this the search for the lowest set bit would never end on an empty mask.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        shift++;
    int bits = 0;
    while (shift + bits < 32 && ((mask >> (shift + bits)) & 1))
        bits++;
    uint32_t v;
    // Narrow channels drop low bits without rounding: 200 under mask 0xF800 becomes 200 >> 3 = 25,
    // stored as 0xC800. Under a 10-bit mask it becomes 800 | 3 = 803.
    if (bits <= 8) {
        v = c >> (8 - bits);
    } else {
        // Wider channels repeat the top bits below, as 8-to-10-bit expansion does.
        v = uint32_t(c) << (bits - 8);
        if (bits < 16)
            v |= c >> (16 - bits);
    }
    return (v << shift) & mask;
}

} // namespace

std::vector<PixelFormat> MaskFormats()
{
    return {
        {8, 0, 0xE0, 0x1C, 0x03, nullptr},
        {8, 0xFF, 0, 0, 0, nullptr},
        {16, 0, 0xF800, 0x07E0, 0x001F, nullptr},
        {16, 0, 0x7C00, 0x03E0, 0x001F, nullptr},
        {16, 0x8000, 0x7C00, 0x03E0, 0x001F, nullptr},
        {16, 0xF000, 0x0F00, 0x00F0, 0x000F, nullptr},
        {16, 0, 0x0F00, 0x00F0, 0x000F, nullptr},
        {32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF, nullptr},
        {32, 0, 0x00FF0000, 0x0000FF00, 0x000000FF, nullptr},
        {32, 0xC0000000, 0x3FF00000, 0x000FFC00, 0x000003FF, nullptr},
        {8, 0, 0xFF, 0, 0, nullptr},
        {16, 0xFF00, 0xFF, 0, 0, nullptr},
    };
}

// Keeps the pointer, so the string must outlive the format.
PixelFormat Dxt(const char* fourCc) { return {0, 0, 0, 0, 0, fourCc}; }

std::vector<uint8_t> Pattern(uint32_t w, uint32_t h, uint32_t seed)
{
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; y++) {
        for (uint32_t x = 0; x < w; x++) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            // Broad quadrants with a gradient, so that block compression keeps them
            // apart and a wrong level, flip or channel order shows.
            const bool right = x * 2 >= w, top = y * 2 >= h;
            // Sums wrap at 256, and only green ignores the seed. A 1x1 level counts as neither
            // right nor top, so seed 2 gives 44, 40, 86, 98.
            p[0] = uint8_t((right ? 200 : 30) + seed * 7);
            p[1] = uint8_t((top ? 180 : 40) + (x * 64 / (w ? w : 1)));
            p[2] = uint8_t(((right ^ top) ? 220 : 60) + seed * 13);
            p[3] = uint8_t(right ? 255 : 96 + (seed & 31));
        }
    }
    return px;
}

std::vector<uint8_t> Header(uint32_t w, uint32_t h, int levelCount, const PixelFormat& f)
{
    std::vector<uint8_t> hd(128, 0);
    std::memcpy(hd.data(), "DDS ", 4);
    Put32(hd, 4, 124);
    // A negative `levelCount` leaves out the mipmap-count flag, while 0 keeps the flag and
    // declares a count of zero.
    Put32(hd, 8, 0x1007 | (levelCount >= 0 ? 0x20000u : 0u));
    Put32(hd, 12, h);
    Put32(hd, 16, w);
    Put32(hd, 28, levelCount >= 0 ? uint32_t(levelCount) : 0);
    Put32(hd, 76, 32);
    if (f.fourCc) {
        Put32(hd, 80, 4);
        std::memcpy(hd.data() + 84, f.fourCc, 4);
    } else {
        Put32(hd, 80, f.alpha ? 0x41 : 0x40);
        Put32(hd, 88, f.bits);
        Put32(hd, 92, f.red);
        Put32(hd, 96, f.green);
        Put32(hd, 100, f.blue);
        Put32(hd, 104, f.alpha);
    }
    Put32(hd, 108, 0x1000);
    return hd;
}

uint32_t LevelSize(uint32_t w, uint32_t h, uint32_t level, const PixelFormat& f)
{
    const uint32_t lw = Side(w, level), lh = Side(h, level);
    if (f.fourCc) {
        const uint32_t block = std::strcmp(f.fourCc, "DXT1") == 0 ? 8 : 16;
        // Partial blocks are dropped, but each way counts at least one: a 2x2 DXT1 level takes 8
        // bytes, the same as a 4x4 one.
        return (lw / 4 ? lw / 4 : 1) * (lh / 4 ? lh / 4 : 1) * block;
    }
    return lw * lh * (f.bits / 8);
}

std::vector<uint8_t> LevelBytes(uint32_t w, uint32_t h, uint32_t level, const PixelFormat& f, uint32_t seed)
{
    const uint32_t lw = Side(w, level), lh = Side(h, level);
    const std::vector<uint8_t> rgba = Pattern(lw, lh, seed + level);
    std::vector<uint8_t> out(LevelSize(w, h, level, f), 0);
    if (f.fourCc) {
        if (Squishable(f)) {
            // squish writes blocks for the whole image; the loaders count at least one
            // block each way, which is what squish writes for sides below 4 too.
            std::vector<uint8_t> blocks(size_t(squish::GetStorageRequirements(int(lw), int(lh), SquishFlags(f))));
            squish::CompressImage(rgba.data(), int(lw), int(lh), blocks.data(), SquishFlags(f));
            // squish rounds sides up to whole blocks where LevelSize rounds down, so the copy
            // stops at the smaller size. A code squish can't write leaves the level as zeros of
            // the right length.
            std::memcpy(out.data(), blocks.data(), std::min(out.size(), blocks.size()));
        }
        return out;
    }
    const uint32_t bpp = f.bits / 8;
    for (size_t i = 0; i < size_t(lw) * lh; i++) {
        const uint8_t* p = &rgba[i * 4];
        uint32_t v = Pack(p[0], f.red) | Pack(p[1], f.green) | Pack(p[2], f.blue) | Pack(p[3], f.alpha);
        // Copies the low bytes of the packed value, which come first on a little-endian host.
        std::memcpy(&out[i * bpp], &v, bpp);
    }
    return out;
}

std::vector<uint8_t> Image(uint32_t w, uint32_t h, int levelCount, const PixelFormat& f, uint32_t seed,
                           int storedLevels)
{
    std::vector<uint8_t> img = Header(w, h, levelCount, f);
    // `storedLevels` overrides the declared count, so the data can hold fewer or more levels than
    // the header says. Without it, a count of zero or less still stores one level.
    const int n = storedLevels >= 0 ? storedLevels : (levelCount > 0 ? levelCount : 1);
    for (int i = 0; i < n; i++) {
        std::vector<uint8_t> l = LevelBytes(w, h, uint32_t(i), f, seed);
        // Pads the level as a whole and not its rows: a 3x3 level of 8-bit pixels grows from 9
        // bytes to 12.
        l.resize((l.size() + 3) & ~size_t(3), 0);
        img.insert(img.end(), l.begin(), l.end());
    }
    return img;
}

// Goes through compression and back, so the result carries the loss of the format and not the
// clean pattern. `f` must have a four-character code.
std::vector<uint8_t> DecodedDxtLevel(uint32_t w, uint32_t h, uint32_t level, const PixelFormat& f, uint32_t seed)
{
    const uint32_t lw = Side(w, level), lh = Side(h, level);
    const std::vector<uint8_t> blocks = LevelBytes(w, h, level, f, seed);
    std::vector<uint8_t> rgba(size_t(lw) * lh * 4);
    squish::DecompressImage(rgba.data(), int(lw), int(lh), blocks.data(), SquishFlags(f));
    return rgba;
}

} // namespace dds
