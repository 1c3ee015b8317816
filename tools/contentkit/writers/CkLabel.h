// Labelled pictures: stand-in textures whose every cell names where it came from. A
// picture is a grid of cells, each showing "<bank>/<item> <cell>" (or
// "<bank>/<item>.<texture> <cell>" for the second and later texture of an archive)
// in DejaVu Sans on a colour of the bank, so that a frame read back tells which bank
// file, item, texture and cell is on screen. A language or blood variant written
// under its own bank number gets its own label and colour.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct CkRgba {
    uint8_t r, g, b, a;
    bool operator==(const CkRgba&) const = default;
};

// Cell layout of a picture: `columns` x `rows` cells of cellWidth x cellHeight texels
// from the top-left corner; texels outside the grid carry the background colour.
struct CkPictureLayout {
    uint32_t width = 64, height = 64;
    uint32_t cellWidth = 64, cellHeight = 16;
    uint32_t columns = 1, rows = 4;
    uint32_t Cells() const { return columns * rows; }
};

// The atlas of the scene template: 96 cells of 64 x 16 in 8 columns over 512 x 256.
CkPictureLayout CkAtlasLayout();

struct CkPicture {
    uint32_t width = 0, height = 0;
    std::vector<CkRgba> texels;  // row by row from the top
    const CkRgba& At(uint32_t x, uint32_t y) const { return texels[size_t(y) * width + x]; }
};

// The background colour of a bank's pictures: distinct hues for neighbouring numbers,
// opaque, never close to black or white so the text stands out.
CkRgba CkBankColour(int bank, int texture = 0);
// The colour the label text is drawn in on that background.
CkRgba CkInkColour(CkRgba background);

// A cell's label text.
std::string CkCellLabel(int bank, int item, int texture, uint32_t cell);

// The picture, drawn with FreeType; empty (0 x 0) when DejaVu Sans cannot be loaded.
CkPicture CkLabelledPicture(int bank, int item, int texture, const CkPictureLayout& layout);

// A picture that stands for one thing: 128 x 64, four cells of 128 x 16, each reading
// "<bank>/<item> <role>" ("70/1 ranking effect") on the bank's colour.
CkPictureLayout CkRoleLayout();
CkPicture CkRolePicture(int bank, int item, const std::string& role);

// A picture of the first `cells` cells of `layout`, cell k showing label(k) on
// paperOf(k) (the ink picked for that paper), the rest `background`; empty when
// DejaVu Sans cannot be loaded. CkLabelledPicture is this with one label scheme and
// one paper.
CkPicture CkLabelledCells(const CkPictureLayout& layout, uint32_t cells,
                          const std::function<std::string(uint32_t)>& label,
                          const std::function<CkRgba(uint32_t)>& paperOf, CkRgba background);

// A square picture of CK_LINES_PICTURE_SIZE texels on `paper` in a one-texel ink
// frame, its lines one under another about the middle, each centred, in a face three
// lines of which fill it: a label that still reads on a small face seen from afar,
// where a cell's one line stretched over it would not. Longer lines are clipped (seven
// characters fit); empty when DejaVu Sans cannot be loaded.
constexpr uint32_t CK_LINES_PICTURE_SIZE = 64;
CkPicture CkLinesPicture(const std::vector<std::string>& lines, CkRgba paper);

// The texel rectangle of a cell and the same as texture coordinates.
struct CkCellRect {
    uint32_t x, y, w, h;
    float left, top, right, bottom;
};
CkCellRect CkCellArea(const CkPictureLayout& layout, uint32_t cell);
// A grid of `cells` cells of cellWidth x cellHeight in `columns` columns and as many
// rows as they take, from the top-left corner.
CkPictureLayout CkGridLayout(uint32_t cellWidth, uint32_t cellHeight, uint32_t columns, uint32_t cells);
// A cell's area cut to its first `width` texels, for a cell narrower than the grid's.
CkCellRect CkCellAreaOfWidth(const CkPictureLayout& layout, uint32_t cell, uint32_t width);

// Drawing a cell of one's own: `cell` of the picture on `paper` in a one-texel ink
// frame; a text in a face of `pixels` pixels from `pen` texels in and `down` texels
// down, in `ink`, clipped a texel inside the cell (false when DejaVu Sans cannot be
// loaded); the width a text takes.
void CkFramedCell(CkPicture* picture, const CkCellRect& cell, CkRgba paper);
bool CkCellText(CkPicture* picture, const CkCellRect& cell, int pixels, uint32_t pen, uint32_t down,
                const std::string& text, CkRgba paper, CkRgba ink);
uint32_t CkTextWidth(int pixels, const std::string& text);

// A DDS image in A8R8G8B8 (bytes B, G, R, A a texel) with one level.
std::string CkDdsArgb(const CkPicture& picture);
// A texture archive: a "DDM " head with the count, the "DSFN" names and one "DSCK"
// per picture.
std::string CkTextureArchive(const std::vector<CkPicture>& pictures);
