/*
 * Renders glyphs with FreeType into fixed-size cells and packs them into several font table
 * layouts. Load picks the face for a codepoint, Cell draws it as one coverage byte per pixel, and
 * Encode turns that into the packed bits of the chosen encoding. The table builders repeat this
 * for their codes and differ in how a glyph is found: by position for the ASCII and Shift-JIS
 * sets, through an index for the other two. A glyph that can't be loaded gives a blank cell and a
 * zero width, so tables keep their shape.
 */
#include "tools/contentkit/formats/CkFreeTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <iconv.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

void Append32(FtBytes& b, uint32_t v)
{
    b.resize(b.size() + 4);
    FtPut32(b, b.size() - 4, v);
}

FT_Face Face(void* f) { return static_cast<FT_Face>(f); }

// A face at an em size of `pixels`; null when it cannot be had.
void* OpenFace(FT_Library lib, const char* path, int pixels)
{
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path, 0, &face))
        return nullptr;
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels))) {
        // The face is already open at this point and nobody else would release it.
        FT_Done_Face(face);
        return nullptr;
    }
    return face;
}

// Index of the level (in 0 to 15 steps of 0x11) nearest to a coverage value.
uint32_t Nearest(uint8_t coverage, const uint8_t* levels, int n)
{
    // On a tie the lower index wins. Coverage 100 against kLevels4 compares 0, 85, 153 and 255 and
    // gives index 1.
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (std::abs(levels[i] * 17 - coverage) < std::abs(levels[best] * 17 - coverage))
            best = i;
    return uint32_t(best);
}

const uint8_t kLevels4[4] = {0, 5, 9, 15};
const uint8_t kLevels8[8] = {0, 3, 5, 7, 9, 11, 13, 15};

int Bits(uint32_t encoding)
{
    switch (encoding) {
    case 2: return 1;
    case 4: return 2;
    case 17: return 8;
    default: return 4;
    }
}

// Glyph number and region (0 non-kanji, 1 level 1, 2 level 2) of a Shift-JIS code; -1 outside.
int SjisGlyph(uint16_t code, int* region)
{
    // Each lead byte spans 192 slots. Level 1 starts at trail 0x90, so 0x88FF is slot 111 and
    // 0x8940 follows as 192 - 80 = 112. `region` is left unset when the result is -1, so callers
    // test the result first.
    const int lead = code >> 8, trail = code & 0xFF;
    if (code >= 0x8140 && code <= 0x83DF) {
        *region = 0;
        return (lead - 0x81) * 192 + (trail - 0x40);
    }
    if (code >= 0x8890 && code <= 0x8FFF) {
        *region = 1;
        return (lead - 0x88) * 192 + (trail - 0x90);
    }
    if (code >= 0x9040 && code <= 0x987F) {
        *region = 2;
        return (lead - 0x90) * 192 + (trail - 0x40);
    }
    return -1;
}

} // namespace

void FtPut16(FtBytes& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void FtPut32(FtBytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

FreeTypeFont::FreeTypeFont(const char* path, int pixels, int cellWidth, int cellHeight, const char* fallback)
    : wantFallback_(fallback != nullptr), w_(cellWidth), h_(cellHeight)
{
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib))
        return;
    library_ = lib;
    face_ = OpenFace(lib, path, pixels);
    // FreeType metrics are in 1/64 pixel. This ascender also places glyphs from the fallback face,
    // so both share one baseline.
    if (face_)
        ascender_ = int(Face(face_)->size->metrics.ascender >> 6);
    if (fallback)
        fallback_ = OpenFace(lib, fallback, pixels);
}

FreeTypeFont::~FreeTypeFont()
{
    // Faces go before the library, because FT_Done_FreeType destroys the faces that still belong
    // to it.
    for (void* f : {face_, fallback_})
        if (f)
            FT_Done_Face(Face(f));
    if (library_)
        FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// Returns the face whose glyph slot now holds the glyph. The next load on that face overwrites the
// slot, so callers read it at once.
void* FreeTypeFont::Load(uint32_t codepoint, int flags) const
{
    // 0 is what FtSjisToUnicode gives for a code it can't convert.
    if (codepoint == 0)
        return nullptr;
    for (void* f : {face_, fallback_}) {
        if (!f)
            continue;
        const FT_UInt index = FT_Get_Char_Index(Face(f), codepoint);
        // The first face that has the character decides: if loading fails there, the fallback
        // isn't tried.
        if (index != 0)
            return FT_Load_Glyph(Face(f), index, flags) ? nullptr : f;
    }
    return nullptr;
}

FtCell FreeTypeFont::Cell(uint32_t codepoint) const
{
    FtCell cell(size_t(w_) * h_, 0);
    void* face = Load(codepoint, FT_LOAD_RENDER);
    if (!face)
        return cell;
    const FT_GlyphSlot g = Face(face)->glyph;
    const FT_Bitmap& bm = g->bitmap;
    for (int row = 0; row < int(bm.rows); ++row) {
        // Puts the glyph on the baseline: with an ascender of 20 and a bitmap top of 15, its first
        // row lands on cell row 5. Pixels outside the cell are clipped.
        const int y = ascender_ - g->bitmap_top + row;
        for (int col = 0; col < int(bm.width); ++col) {
            const int x = g->bitmap_left + col;
            if (x >= 0 && x < w_ && y >= 0 && y < h_)
                cell[size_t(y) * w_ + x] = bm.buffer[row * bm.pitch + col];
        }
    }
    return cell;
}

int FreeTypeFont::Advance(uint32_t codepoint) const
{
    void* face = Load(codepoint, FT_LOAD_DEFAULT);
    if (!face)
        return 0;
    // Adding 32 rounds 1/64 pixels to the nearest whole one: 650 gives 10 and 672 gives 11. The
    // cap keeps the advance within the cell.
    return std::min(w_, int((Face(face)->glyph->advance.x + 32) >> 6));
}

FtBytes FreeTypeFont::Encode(const FtCell& cell, uint32_t encoding) const
{
    const int bits = Bits(encoding);
    // Pixels run on across rows without padding; only the end of the cell is rounded up to a byte.
    FtBytes out((cell.size() * size_t(bits) + 7) / 8, 0);
    for (size_t i = 0; i < cell.size(); ++i) {
        const uint8_t c = cell[i];
        uint32_t v;
        switch (encoding) {
        case 2: v = c >= 128; break;
        case 4: v = Nearest(c, kLevels4, 4); break;
        // The two high bits are set and the two low bits carry the level, so coverage 100 gives
        // binary 1101.
        case 5: v = 3u << 2 | Nearest(c, kLevels4, 4); break; // white
        case 8: v = Nearest(c, kLevels8, 8); break;
        case 17: v = uint32_t((c + 8) / 17) << 4 | 0xF; break; // white
        default: v = uint32_t((c + 8) / 17); break;
        }
        const size_t bit = i * size_t(bits);
        // The first pixel takes the highest bits of a byte: at 4 bits, pixel 0 is shifted by 4 and
        // pixel 1 by 0.
        out[bit / 8] |= uint8_t(v << (8 - bits - int(bit % 8)));
    }
    return out;
}

// Bytes 20 and 24 stay zero here; SjisSet stores its region offsets there.
FtBytes FreeTypeFont::SetHeader(uint32_t encoding, uint16_t flags) const
{
    FtBytes b(32, 0);
    FtPut16(b, 14, flags);
    FtPut16(b, 16, uint32_t(h_));
    FtPut16(b, 18, uint32_t(w_));
    FtPut32(b, 28, encoding);
    return b;
}

FtBytes FreeTypeFont::AsciiSet(uint32_t encoding, bool extended) const
{
    FtBytes b = SetHeader(encoding, extended ? 2 : 0);
    // The page steps one byte a pixel over 4-bit encoding 16 glyphs.
    const size_t step = encoding == 16 ? size_t(w_) * h_ : Encode(FtCell(size_t(w_) * h_), encoding).size();
    for (uint32_t code = 0x20; code <= (extended ? 0xFFu : 0x7Fu); ++code) {
        FtBytes g = Encode(Cell(code), encoding);
        // For encoding 16 the packed glyph fills only half of the step and zeros fill the rest: a
        // 24x24 cell packs to 288 bytes in a step of 576. A glyph therefore starts at 32 + (code -
        // 0x20) * step.
        g.resize(step, 0);
        b.insert(b.end(), g.begin(), g.end());
    }
    return b;
}

FtBytes FreeTypeFont::Widths(bool extended) const
{
    FtBytes b(16, 0);
    std::memcpy(b.data(), "HFPR", 4);
    FtPut32(b, 8, 16);
    // Must cover the same codes as AsciiSet, so that entry n belongs to glyph n.
    for (uint32_t code = 0x20; code <= (extended ? 0xFFu : 0x7Fu); ++code)
        b.push_back(uint8_t(Advance(code)));
    return b;
}

FtBytes FreeTypeFont::SjisSet(uint32_t encoding, const std::vector<uint16_t>& codes) const
{
    const size_t s = Encode(FtCell(size_t(w_) * h_), encoding).size();
    size_t count[3] = {0, 0, 0};
    for (uint16_t code : codes) {
        int region;
        const int g = SjisGlyph(code, &region);
        // Keeps the highest slot plus one, not the number of codes, since glyphs are found by
        // position. 0x8140 and 0x8142 alone make a count of 3, with slot 1 left zero.
        if (g >= 0)
            count[region] = std::max(count[region], size_t(g) + 1);
    }
    const size_t start[3] = {32, 32 + count[0] * s, 32 + (count[0] + count[1]) * s};
    FtBytes b = SetHeader(encoding, 0);
    b.resize(start[2] + count[2] * s, 0);
    FtPut32(b, 20, uint32_t(start[1]));
    FtPut32(b, 24, uint32_t(start[2]));
    for (uint16_t code : codes) {
        int region;
        const int g = SjisGlyph(code, &region);
        if (g < 0)
            continue;
        const FtBytes bytes = Encode(Cell(FtSjisToUnicode(code)), encoding);
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(start[region] + size_t(g) * s));
    }
    return b;
}

void FreeTypeFont::Gaiji(uint32_t encoding, const std::vector<std::pair<uint16_t, uint32_t>>& glyphs,
                         FtBytes* image, FtBytes* index) const
{
    image->assign(16, 0);
    index->assign(16, 0);
    FtPut32(*index, 4, uint32_t(glyphs.size() * 8));
    for (const auto& [code, codepoint] : glyphs) {
        Append32(*index, code);
        // Taken before the glyph is appended, so it is the glyph's start, counted from the end of
        // the 16-byte header; the first is 0.
        Append32(*index, uint32_t(image->size() - 16));
        const FtBytes bytes = Encode(Cell(codepoint), encoding);
        image->insert(image->end(), bytes.begin(), bytes.end());
    }
}

void FreeTypeFont::Unicode(uint32_t encoding, const std::vector<uint16_t>& codes, uint32_t buckets,
                           FtBytes* glyphs, FtBytes* directory) const
{
    *glyphs = SetHeader(encoding, 0);
    FtBytes entries;
    std::vector<uint32_t> starts;
    for (uint32_t b = 0; b < buckets; ++b) {
        // Counted in 8-byte entries, closing ones included. With two buckets and codes 0x41 and
        // 0x42, bucket 0 holds 0x42 and its closing entry, so bucket 1 starts at 2.
        starts.push_back(uint32_t(entries.size() / 8));
        for (uint16_t code : codes) {
            if (code % buckets != b)
                continue;
            Append32(entries, code);
            // Counts from byte 16 although the header is 32 bytes long, so the first glyph has
            // offset 16.
            Append32(entries, uint32_t(glyphs->size() - 16));
            const FtBytes bytes = Encode(Cell(code), encoding);
            glyphs->insert(glyphs->end(), bytes.begin(), bytes.end());
        }
        // A zero pair closes each bucket, even an empty one, so a search knows where to stop.
        Append32(entries, 0);
        Append32(entries, 0);
    }
    directory->assign(32, 0);
    FtPut32(*directory, 8, 32);
    FtPut32(*directory, 16, buckets);
    FtPut32(*directory, 20, uint32_t(entries.size()));
    for (uint32_t s : starts)
        Append32(*directory, s);
    directory->insert(directory->end(), entries.begin(), entries.end());
}

uint32_t FtSjisToUnicode(uint16_t code)
{
    iconv_t cd = iconv_open("UTF-32LE", "SHIFT_JIS");
    if (cd == iconv_t(-1))
        return 0;
    char in[2] = {char(code >> 8), char(code & 0xFF)};
    uint8_t out[4] = {};
    char* ip = in;
    char* op = reinterpret_cast<char*>(out);
    size_t inLeft = 2, outLeft = 4;
    const size_t r = iconv(cd, &ip, &inLeft, &op, &outLeft);
    iconv_close(cd);
    // Exactly one character must come out. A code with a zero high byte converts to two, overruns
    // the four-byte buffer and ends here as 0.
    if (r == size_t(-1) || outLeft != 0)
        return 0;
    return uint32_t(out[0] | out[1] << 8 | out[2] << 16 | uint32_t(out[3]) << 24);
}

int FtEncodingTolerance(uint32_t encoding)
{
    // The most a decoded pixel can differ from its coverage under Encode's rounding, about half
    // the widest gap between levels: 153 to 255 gives 51, 0 to 51 gives 26 and 17 gives 9.
    switch (encoding) {
    case 2: return 128;
    case 4:
    case 5: return 51; // levels 0, 85, 153, 255
    case 8: return 26; // levels 0, 51, 85, ... 255
    default: return 9; // sixteen levels 17 apart
    }
}
