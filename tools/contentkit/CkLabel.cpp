/*
 * Draws pictures split into cells that carry readable text, then packs them as texture bytes.
 * CkLabelledPicture and CkRolePicture each choose a layout, a paper colour and a text, and hand
 * them to CkLabelledCells, which places each cell with CkCellArea and paints paper, frame and
 * glyphs. CkDdsArgb turns a finished picture into a DDS image, and CkTextureArchive gathers
 * several into one archive. The label font is the one state kept between calls; without it the
 * pictures come back with nothing drawn.
 */
#include "tools/contentkit/CkLabel.h"

#include "tools/contentkit/CkDds.h"
#include "tools/contentkit/CkFreeTypeFont.h"
#include "tools/contentkit/CkTexContainers.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kLabelPixels = 11;

// The label face, opened once per run: mkfs draws thousands of cells.
const FreeTypeFont* LabelFont()
{
    static std::unique_ptr<FreeTypeFont> font;
    // The test is on the pointer, not on ok(), so a font that failed to open is kept and later
    // calls return null without trying again.
    if (!font)
        font = std::make_unique<FreeTypeFont>(kFtDejaVuSans, kLabelPixels, 12, 16, nullptr);
    return font->ok() ? font.get() : nullptr;
}

// Blends in int, with 127 added to round to nearest: coverage 0 gives from, 255 gives to, and 255
// to 0 at coverage 128 gives 127.
uint8_t Mix(uint8_t from, uint8_t to, uint8_t coverage)
{
    return uint8_t((from * (255 - coverage) + to * coverage + 127) / 255);
}

} // namespace

CkPictureLayout CkAtlasLayout()
{
    CkPictureLayout l;
    l.width = 512;
    l.height = 256;
    l.columns = 8;
    l.rows = 12;
    return l;
}

// Bank 140, texture 0: hue 19180 % 360 = 100, v = 0.8, c = 0.48 and x = 0.16, which gives {122,
// 204, 82}. The hue is below 360, so the default case is sector 5 alone. Different pairs can still
// share a colour.
CkRgba CkBankColour(int bank, int texture)
{
    // A hue step near the golden angle keeps neighbouring banks apart; saturation and
    // value stay in a middle band.
    const uint32_t hue = (uint32_t(bank) * 137u + uint32_t(texture) * 53u) % 360u;
    const float v = 0.55f + 0.25f * float((uint32_t(bank) + uint32_t(texture)) % 3u) / 2.0f;
    const float s = 0.6f;
    const float c = v * s;
    const float h = float(hue) / 60.0f;
    const float x = c * (1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    switch (int(h)) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
    }
    const float m = v - c;
    auto byte = [](float f) { return uint8_t(f * 255.0f + 0.5f); };
    return {byte(r + m), byte(g + m), byte(b + m), 255};
}

CkRgba CkInkColour(CkRgba background)
{
    // The weights add up to 1000, so luma stays within 0 to 255; {122, 204, 82} gives 165 and
    // takes black ink.
    const int luma = (background.r * 299 + background.g * 587 + background.b * 114) / 1000;
    return luma > 128 ? CkRgba{0, 0, 0, 255} : CkRgba{255, 255, 255, 255};
}

std::string CkCellLabel(int bank, int item, int texture, uint32_t cell)
{
    // The longest text, three 11-character ints, a 10-digit cell and three separators, needs 47
    // bytes with its terminator.
    char text[48];
    if (texture == 0)
        snprintf(text, sizeof text, "%d/%d %u", bank, item, cell);
    else
        snprintf(text, sizeof text, "%d/%d.%d %u", bank, item, texture, cell);
    return text;
}

// Cells run row by row, left to right. The edges are fractions of the sheet, right and bottom
// being one texel past the cell. Nothing here checks that the cell lies on the sheet;
// CkLabelledCells does that before it writes.
CkCellRect CkCellArea(const CkPictureLayout& layout, uint32_t cell)
{
    CkCellRect r;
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

CkPicture CkLabelledCells(const CkPictureLayout& layout, uint32_t cells,
                          const std::function<std::string(uint32_t)>& label,
                          const std::function<CkRgba(uint32_t)>& paperOf, CkRgba background)
{
    CkPicture p;
    const FreeTypeFont* font = LabelFont();
    if (!font)
        return p;
    p.width = layout.width;
    p.height = layout.height;
    p.texels.assign(size_t(p.width) * p.height, background);
    for (uint32_t cell = 0; cell < cells && cell < layout.Cells(); ++cell) {
        const CkCellRect r = CkCellArea(layout, cell);
        // Ends the drawing at the first cell that would cross the sheet's edge, which keeps the
        // texel indexes below in range; the cells after it stay background.
        if (r.x + r.w > p.width || r.y + r.h > p.height)
            break;
        const CkRgba paper = paperOf(cell), ink = CkInkColour(paper);
        for (uint32_t y = 0; y < r.h; ++y)
            for (uint32_t x = 0; x < r.w; ++x)
                p.texels[size_t(r.y + y) * p.width + r.x + x] = paper;
        // A one-texel ink frame marks the cell's edges, so a crop that is off by a
        // texel shows; the text starts two texels in.
        for (uint32_t x = 0; x < r.w; ++x) {
            p.texels[size_t(r.y) * p.width + r.x + x] = ink;
            p.texels[size_t(r.y + r.h - 1) * p.width + r.x + x] = ink;
        }
        for (uint32_t y = 0; y < r.h; ++y) {
            p.texels[size_t(r.y + y) * p.width + r.x] = ink;
            p.texels[size_t(r.y + y) * p.width + r.x + r.w - 1] = ink;
        }
        uint32_t pen = 2;
        for (char ch : label(cell)) {
            const FtCell glyph = font->Cell(uint8_t(ch));
            for (int gy = 0; gy < font->cellHeight() && uint32_t(gy) + 1 < r.h; ++gy)
                for (int gx = 0; gx < font->cellWidth(); ++gx) {
                    const uint32_t x = pen + uint32_t(gx);
                    // Text that is too long is cut here, short of the frame's right column, and
                    // cannot run into the next cell.
                    if (x + 1 >= r.w)
                        continue;
                    const uint8_t cover = glyph[size_t(gy) * font->cellWidth() + gx];
                    // Glyph cells overlap when the advance is less than the cell width, so writing
                    // uncovered texels would wipe out part of the previous letter with paper.
                    if (cover == 0)
                        continue;
                    CkRgba& t = p.texels[size_t(r.y + 1 + uint32_t(gy)) * p.width + r.x + x];
                    t = {Mix(paper.r, ink.r, cover), Mix(paper.g, ink.g, cover), Mix(paper.b, ink.b, cover), 255};
                }
            pen += uint32_t(font->Advance(uint8_t(ch)));
        }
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
    // Both widths change together: a cell wider than the sheet would fail the fit test in
    // CkLabelledCells and leave bare background.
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
    // The masks describe a little-endian 32-bit word with alpha on top, so the loop below must
    // write its bytes as blue, green, red, alpha.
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
        const std::string dds = CkDdsArgb(p);
        images.emplace_back(dds.begin(), dds.end());
    }
    const texc::Bytes archive = texc::Ddm(images);
    return std::string(archive.begin(), archive.end());
}
