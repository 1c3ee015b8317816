// Build-time generator of the board files the test program reads at start-up: a font
// atlas of the 96 printable ASCII cells (console_12.tga, 32-bit, white with the glyph
// coverage as alpha), its glyph metrics (console_12.abc) and a logo picture of the
// project's name (logo.tga, run-length encoded). A cabinet brings its own files; a
// desk or a test machine reads these.
//
//   tm_fontgen MONO_FONT LOGO_FONT OUT_DIR
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "testmode/tools/TmBootFiles.h"

namespace {

// One atlas cell per code 32..127, 16 cells to a row. Cells are twice as high as wide,
// as the console grid's cells are.
constexpr int kCellW = 16;
constexpr int kCellH = 32;
constexpr int kColumns = 16;
constexpr int kRowsOfCells = 6;
constexpr int kAtlasW = kCellW * kColumns;
constexpr int kAtlasH = kCellH * kRowsOfCells;
constexpr int kGlyphs = 96;
constexpr int kFontPixels = 26;

using Image = TmAlphaImage;

bool Fail(const char* what, const char* arg)
{
    fprintf(stderr, "tm_fontgen: %s %s\n", what, arg ? arg : "");
    return false;
}

// Draws one rendered glyph bitmap into the image with its top-left at (x, y), keeping
// the brighter of two coverages where glyphs touch.
void Blit(Image& img, const FT_Bitmap& bm, int x, int y, int clipX0, int clipY0, int clipX1, int clipY1)
{
    for (unsigned r = 0; r < bm.rows; ++r) {
        int py = y + static_cast<int>(r);
        if (py < clipY0 || py >= clipY1)
            continue;
        for (unsigned c = 0; c < bm.width; ++c) {
            int px = x + static_cast<int>(c);
            if (px < clipX0 || px >= clipX1)
                continue;
            uint8_t v = bm.buffer[r * bm.pitch + c];
            uint8_t& d = img.alpha[static_cast<size_t>(py) * img.w + px];
            if (v > d)
                d = v;
        }
    }
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return Fail("cannot write", path.c_str());
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = fclose(f) == 0 && ok;
    return ok ? true : Fail("cannot write", path.c_str());
}

bool MakeFont(FT_Library lib, const char* fontPath, const std::string& dir)
{
    FT_Face face;
    if (FT_New_Face(lib, fontPath, 0, &face))
        return Fail("cannot open font", fontPath);
    FT_Set_Pixel_Sizes(face, 0, kFontPixels);
    // Baseline so that ascender and descender share the cell's height evenly.
    int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    int descender = static_cast<int>(-(face->size->metrics.descender >> 6));
    int baseline = (kCellH - (ascender + descender)) / 2 + ascender;

    Image atlas;
    atlas.w = kAtlasW;
    atlas.h = kAtlasH;
    atlas.alpha.assign(static_cast<size_t>(kAtlasW) * kAtlasH, 0);

    std::vector<uint8_t> abc = TmAbcHeader();
    for (int i = 0; i < kGlyphs; ++i) {
        int code = 32 + i;
        int cx = (i % kColumns) * kCellW;
        int cy = (i / kColumns) * kCellH;
        // 127 is a control code: its cell stays empty.
        if (code < 127 && !FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) {
            FT_GlyphSlot g = face->glyph;
            int advance = static_cast<int>(g->advance.x >> 6);
            int x = cx + (kCellW - advance) / 2 + g->bitmap_left;
            int y = cy + baseline - g->bitmap_top;
            Blit(atlas, g->bitmap, x, y, cx, cy, cx + kCellW, cy + kCellH);
        }
        const float rect[4] = {static_cast<float>(cx) / kAtlasW, static_cast<float>(cy) / kAtlasH,
                               static_cast<float>(cx + kCellW) / kAtlasW, static_cast<float>(cy + kCellH) / kAtlasH};
        // b = a + c: every quad is exactly one cell wide.
        TmAbcPutGlyph(abc, rect, 0, kCellW, kCellW);
    }
    FT_Done_Face(face);
    return WriteFile(dir + "/console_12.tga", TmTgaUncompressed(atlas)) && WriteFile(dir + "/console_12.abc", abc);
}

bool MakeLogo(FT_Library lib, const char* fontPath, const std::string& dir)
{
    FT_Face face;
    if (FT_New_Face(lib, fontPath, 0, &face))
        return Fail("cannot open font", fontPath);
    const char* name = "VARN";
    FT_Set_Pixel_Sizes(face, 0, 96);
    int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    int descender = static_cast<int>(-(face->size->metrics.descender >> 6));
    int width = 0;
    for (const char* p = name; *p; ++p)
        if (!FT_Load_Char(face, static_cast<unsigned char>(*p), FT_LOAD_DEFAULT))
            width += static_cast<int>(face->glyph->advance.x >> 6);
    constexpr int kMargin = 16;
    Image logo;
    logo.w = width + 2 * kMargin;
    logo.h = ascender + descender + 2 * kMargin;
    logo.alpha.assign(static_cast<size_t>(logo.w) * logo.h, 0);
    int pen = kMargin;
    for (const char* p = name; *p; ++p) {
        if (FT_Load_Char(face, static_cast<unsigned char>(*p), FT_LOAD_RENDER))
            continue;
        FT_GlyphSlot g = face->glyph;
        Blit(logo, g->bitmap, pen + g->bitmap_left, kMargin + ascender - g->bitmap_top, 0, 0, logo.w, logo.h);
        pen += static_cast<int>(g->advance.x >> 6);
    }
    FT_Done_Face(face);
    return WriteFile(dir + "/logo.tga", TmTgaRunLength(logo));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: tm_fontgen MONO_FONT LOGO_FONT OUT_DIR\n");
        return 2;
    }
    FT_Library lib;
    if (FT_Init_FreeType(&lib))
        return Fail("cannot start FreeType", nullptr) ? 0 : 1;
    bool ok = MakeFont(lib, argv[1], argv[3]) && MakeLogo(lib, argv[2], argv[3]);
    FT_Done_FreeType(lib);
    return ok ? 0 : 1;
}
