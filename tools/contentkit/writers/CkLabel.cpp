/*
 * Draws text-labelled pictures in memory and packs them as DDS images and texture archives. A
 * layout splits a picture into cells; FramedPaper fills a cell, DrawText blends glyph coverage
 * over it, and CkLabelledCells runs both over a grid, which the labelled and role pictures call
 * with their own labels and colours. The faces live in function statics, opened at first use and
 * shared by later calls. A face that fails to load shows up as an empty picture, a false or a zero
 * width, so callers have to check for these.
 */
#include "tools/contentkit/writers/CkLabel.h"

#include "tools/contentkit/formats/CkDds.h"
#include "tools/contentkit/formats/CkFreeTypeFont.h"
#include "tools/contentkit/formats/CkTexContainers.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

constexpr int kLabelPixels = 11;
// The face of the lines pictures, larger: three lines fill one of 64 texels.
constexpr int kLinesPixels = 14;
// Three lines take 60 of the 64 texels, which leaves 2 above and 2 below.
constexpr uint32_t kLinesPitch = 20;

// The label face, opened once per run: mkfs draws thousands of cells.
const FreeTypeFont* LabelFont()
{
    // The first attempt is kept, good or bad: a face that failed to load gives null on each call
    // without another try. The static owns the face, so callers must not delete the pointer.
    static std::unique_ptr<FreeTypeFont> font;
    if (!font)
        font = std::make_unique<FreeTypeFont>(kFtDejaVuSans, kLabelPixels, 12, 16, nullptr);
    return font->ok() ? font.get() : nullptr;
}

const FreeTypeFont* LinesFont()
{
    static std::unique_ptr<FreeTypeFont> font;
    if (!font)
        font = std::make_unique<FreeTypeFont>(kFtDejaVuSans, kLinesPixels, 16, int(kLinesPitch), nullptr);
    return font->ok() ? font.get() : nullptr;
}

uint8_t Mix(uint8_t from, uint8_t to, uint8_t coverage)
{
    // Adding 127 before the division rounds to the nearest value: from 200 to 0 at coverage 100 is
    // 31127 / 255 = 122, where plain division would give 121.
    return uint8_t((from * (255 - coverage) + to * coverage + 127) / 255);
}

// The rectangle (x, y, w, h) of the picture on `paper` inside a one-texel ink frame,
// which marks its edges, so that a crop off by a texel shows.
void FramedPaper(CkPicture* p, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h, CkRgba paper)
{
    const CkRgba ink = CkInkColour(paper);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const bool edge = x == 0 || y == 0 || x + 1 == w || y + 1 == h;
            // Nothing is clipped here, so the rectangle must lie wholly inside the picture.
            p->texels[size_t(y0 + y) * p->width + x0 + x] = edge ? ink : paper;
        }
}

// The text in the picture's rectangle (x, y, w, h) from `pen` texels in, its glyph
// cells' tops on the rectangle's, clipped a texel inside its right and bottom edges.
void DrawText(CkPicture* p, const FreeTypeFont& font, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h,
              uint32_t pen, const std::string& text, CkRgba paper, CkRgba ink)
{
    // The text is taken byte by byte, each byte as one character code, so a multi-byte UTF-8
    // character would come out as several glyphs.
    for (char ch : text) {
        const FtCell glyph = font.Cell(uint8_t(ch));
        for (int gy = 0; gy < font.cellHeight() && uint32_t(gy) + 1 < h; ++gy)
            for (int gx = 0; gx < font.cellWidth(); ++gx) {
                const uint32_t x = pen + uint32_t(gx);
                // In a rectangle 64 wide the last column drawn is 62. Skipping the texel rather
                // than ending the text is enough, as later glyphs are clipped the same way.
                if (x + 1 >= w)
                    continue;
                const uint8_t cover = glyph[size_t(gy) * font.cellWidth() + gx];
                // The pen moves by the glyph's advance, not by the cell width, so neighbouring
                // cells may overlap; skipping empty texels keeps a cell from wiping out the glyph
                // before it.
                if (cover == 0)
                    continue;
                CkRgba& t = p->texels[size_t(y0 + uint32_t(gy)) * p->width + x0 + x];
                // The blend starts from the paper colour passed in, not from the texel already
                // there, so `paper` has to match the background under the text.
                t = {Mix(paper.r, ink.r, cover), Mix(paper.g, ink.g, cover), Mix(paper.b, ink.b, cover), 255};
            }
        pen += uint32_t(font.Advance(uint8_t(ch)));
    }
}

// A face of `pixels` pixels, opened once per size.
const FreeTypeFont* SizedFont(int pixels)
{
    // The label size shares the labels' own face with its 12 x 16 cells; the sizes used below
    // would make them 13 x 16.
    if (pixels == kLabelPixels)
        return LabelFont();
    static std::map<int, std::unique_ptr<FreeTypeFont>> fonts;
    std::unique_ptr<FreeTypeFont>& font = fonts[pixels];
    if (!font)
        font = std::make_unique<FreeTypeFont>(kFtDejaVuSans, pixels, pixels + 2, pixels + 5, nullptr);
    return font->ok() ? font.get() : nullptr;
}

} // namespace

void CkFramedCell(CkPicture* picture, const CkCellRect& cell, CkRgba paper)
{
    FramedPaper(picture, cell.x, cell.y, cell.w, cell.h, paper);
}

bool CkCellText(CkPicture* picture, const CkCellRect& cell, int pixels, uint32_t pen, uint32_t down,
                const std::string& text, CkRgba paper, CkRgba ink)
{
    const FreeTypeFont* font = SizedFont(pixels);
    // A start at or below the cell's bottom also gives false. It keeps the unsigned height below
    // from wrapping: a cell 16 high with `down` 18 would give 4294967295.
    if (!font || down >= cell.h)
        return false;
    // Clipped as the labelled cells' text, which starts a texel down.
    DrawText(picture, *font, cell.x, cell.y + down, cell.w, cell.h + 1 - down, pen, text, paper, ink);
    return true;
}

uint32_t CkTextWidth(int pixels, const std::string& text)
{
    const FreeTypeFont* font = SizedFont(pixels);
    uint32_t width = 0;
    // Adds up the same advances that DrawText moves its pen by, so the sum can be used to centre a
    // text. Without a face the width is 0.
    for (char ch : text)
        width += font ? uint32_t(font->Advance(uint8_t(ch))) : 0u;
    return width;
}

CkPictureLayout CkAtlasLayout()
{
    CkPictureLayout l;
    l.width = 512;
    l.height = 256;
    l.columns = 8;
    l.rows = 12;
    return l;
}

CkRgba CkBankColour(int bank, int texture)
{
    // A hue step near the golden angle keeps neighbouring banks apart; saturation and
    // value stay in a middle band.
    const uint32_t hue = (uint32_t(bank) * 137u + uint32_t(texture) * 53u) % 360u;
    const float v = 0.55f + 0.25f * float((uint32_t(bank) + uint32_t(texture)) % 3u) / 2.0f;
    const float s = 0.6f;
    const float c = v * s;
    const float h = float(hue) / 60.0f;
    // From here on this is the usual HSV to RGB conversion: c is the strongest channel, x the
    // middle one, and m lifts all three. Bank 0, texture 0 has hue 0, v = 0.55, c = 0.33, x = 0
    // and m = 0.22, which gives 140, 56, 56.
    const float x = c * (1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    switch (int(h)) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    // The hue is below 360, so h is below 6 and this branch is the sixth sector, 5.
    default: r = c; b = x; break;
    }
    const float m = v - c;
    auto byte = [](float f) { return uint8_t(f * 255.0f + 0.5f); };
    return {byte(r + m), byte(g + m), byte(b + m), 255};
}

CkRgba CkInkColour(CkRgba background)
{
    // The weights add up to 1000, so luma stays within 0 to 255. The colour 140, 56, 56 gives 81
    // and takes white ink; 128 itself still does.
    const int luma = (background.r * 299 + background.g * 587 + background.b * 114) / 1000;
    return luma > 128 ? CkRgba{0, 0, 0, 255} : CkRgba{255, 255, 255, 255};
}

std::string CkCellLabel(int bank, int item, int texture, uint32_t cell)
{
    // The longest label, three 11-character numbers, a 10-digit cell and three separators, is 46
    // characters plus the terminator, so it fits.
    char text[48];
    if (texture == 0)
        snprintf(text, sizeof text, "%d/%d %u", bank, item, cell);
    else
        snprintf(text, sizeof text, "%d/%d.%d %u", bank, item, texture, cell);
    return text;
}

CkCellRect CkCellArea(const CkPictureLayout& layout, uint32_t cell)
{
    CkCellRect r;
    // Cells count along the rows: in the atlas, cell 10 is column 2, row 1, so x = 128, y = 16,
    // left = 0.25 and top = 0.0625. `columns` must not be 0.
    r.x = (cell % layout.columns) * layout.cellWidth;
    r.y = (cell / layout.columns) * layout.cellHeight;
    r.w = layout.cellWidth;
    r.h = layout.cellHeight;
    r.left = float(r.x) / float(layout.width);
    r.top = float(r.y) / float(layout.height);
    r.right = float(r.x + r.w) / float(layout.width);
    r.bottom = float(r.y + r.h) / float(layout.height);
    return r;
}

CkPictureLayout CkGridLayout(uint32_t cellWidth, uint32_t cellHeight, uint32_t columns, uint32_t cells)
{
    CkPictureLayout l;
    l.cellWidth = cellWidth;
    l.cellHeight = cellHeight;
    l.columns = columns;
    // Rounds up, so a part-filled last row counts: 10 cells in 4 columns take 3 rows.
    l.rows = (cells + columns - 1) / columns;
    l.width = l.columns * l.cellWidth;
    l.height = l.rows * l.cellHeight;
    return l;
}

CkCellRect CkCellAreaOfWidth(const CkPictureLayout& layout, uint32_t cell, uint32_t width)
{
    CkCellRect r = CkCellArea(layout, cell);
    r.w = width;
    // The right edge has to follow the new width, or the texture coordinates would still span the
    // full cell.
    r.right = float(r.x + r.w) / float(layout.width);
    return r;
}

CkPicture CkLabelledCells(const CkPictureLayout& layout, uint32_t cells,
                          const std::function<std::string(uint32_t)>& label,
                          const std::function<CkRgba(uint32_t)>& paperOf, CkRgba background)
{
    CkPicture p;
    const FreeTypeFont* font = LabelFont();
    if (!font)
        return p;
    // The size is set only once the face is there, which is what makes a failed picture 0 x 0.
    p.width = layout.width;
    p.height = layout.height;
    p.texels.assign(size_t(p.width) * p.height, background);
    for (uint32_t cell = 0; cell < cells && cell < layout.Cells(); ++cell) {
        const CkCellRect r = CkCellArea(layout, cell);
        // A layout's grid may be larger than its picture; drawing stops at the first cell that
        // sticks out, since FramedPaper would write past the texels.
        if (r.x + r.w > p.width || r.y + r.h > p.height)
            break;
        const CkRgba paper = paperOf(cell);
        FramedPaper(&p, r.x, r.y, r.w, r.h, paper);
        // The text starts two texels in, a texel down.
        DrawText(&p, *font, r.x, r.y + 1, r.w, r.h, 2, label(cell), paper, CkInkColour(paper));
    }
    return p;
}

CkPicture CkLinesPicture(const std::vector<std::string>& lines, CkRgba paper)
{
    CkPicture p;
    const FreeTypeFont* font = LinesFont();
    if (!font)
        return p;
    p.width = p.height = CK_LINES_PICTURE_SIZE;
    p.texels.assign(size_t(p.width) * p.height, paper);
    FramedPaper(&p, 0, 0, p.width, p.height, paper);
    // The lines one under another about the middle, each centred.
    const uint32_t count = uint32_t(lines.size());
    // Three lines start at (64 - 60) / 2 = 2. Four would need 80 texels, so they start at 1, and
    // the loop ends after the third, as 61 + 20 is past 64.
    uint32_t top = count * kLinesPitch + 2 < p.height ? (p.height - count * kLinesPitch) / 2 : 1;
    for (const std::string& line : lines) {
        if (top + kLinesPitch > p.height)
            break;
        uint32_t width = 0;
        for (char ch : line)
            width += uint32_t(font->Advance(uint8_t(ch)));
        // A line too wide to centre starts just inside the frame and loses its end, not its
        // beginning.
        const uint32_t pen = width < p.width ? (p.width - width) / 2 : 1;
        DrawText(&p, *font, 0, top, p.width, p.height - top, pen, line, paper, CkInkColour(paper));
        top += kLinesPitch;
    }
    return p;
}

CkPicture CkLabelledPicture(int bank, int item, int texture, const CkPictureLayout& layout)
{
    const CkRgba paper = CkBankColour(bank, texture);
    return CkLabelledCells(
        layout, layout.Cells(), [&](uint32_t cell) { return CkCellLabel(bank, item, texture, cell); },
        [&](uint32_t) { return paper; }, paper);
}

CkPictureLayout CkRoleLayout()
{
    CkPictureLayout layout;
    // The struct's defaults supply the rest: 64 high, one column, four rows of 16.
    layout.width = layout.cellWidth = 128;
    return layout;
}

CkPicture CkRolePicture(int bank, int item, const std::string& role)
{
    const CkRgba paper = CkBankColour(bank);
    const std::string text = std::to_string(bank) + "/" + std::to_string(item) + " " + role;
    return CkLabelledCells(
        CkRoleLayout(), CkRoleLayout().Cells(), [&](uint32_t) { return text; }, [&](uint32_t) { return paper; },
        paper);
}

std::string CkDdsArgb(const CkPicture& picture)
{
    // The masks describe a little-endian 32-bit texel with blue in the lowest byte, so the loop
    // below has to push B, G, R, A in that order.
    const dds::PixelFormat argb = {32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF, nullptr};
    const std::vector<uint8_t> head = dds::Header(picture.width, picture.height, 1, argb);
    std::string out(head.begin(), head.end());
    out.reserve(out.size() + picture.texels.size() * 4);
    for (const CkRgba& t : picture.texels) {
        out.push_back(char(t.b));
        out.push_back(char(t.g));
        out.push_back(char(t.r));
        out.push_back(char(t.a));
    }
    return out;
}

std::string CkTextureArchive(const std::vector<CkPicture>& pictures)
{
    std::vector<texc::Bytes> images;
    for (const CkPicture& p : pictures) {
        // Each picture becomes a complete DDS image, head included, and the images are handed on
        // in the order given.
        const std::string dds = CkDdsArgb(p);
        images.emplace_back(dds.begin(), dds.end());
    }
    const texc::Bytes archive = texc::Ddm(images);
    return std::string(archive.begin(), archive.end());
}
