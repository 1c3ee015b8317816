// A text block: a fixed grid of character cells in a ring of lines, printed into from
// 8-bit (ASCII with Shift-JIS) or 16-bit (Unicode after a 0xFEFF mark) strings with
// inline "@" codes, and drawn through a framework font.
#pragma once

#include <cstddef>
#include <cstdint>

#include "system/IzBase.h"

class HyFont;

struct MlTextCell {
    uint8_t code;   // the character, or the high (first cell) or low (second cell) byte
    uint8_t flags;  // bits 0-4 attribute, 0x40 Unicode, 0x80 second cell
    int16_t offsetX, offsetY;
    int16_t advanceX, advanceY;
    int16_t unused;
    uint32_t color;
    float scaleX, scaleY;
};
static_assert(sizeof(MlTextCell) == 24);
static_assert(offsetof(MlTextCell, color) == 12 && offsetof(MlTextCell, scaleX) == 16);

struct MlTextLine {
    int16_t indentX, indentY, marginX, marginY;
};
static_assert(sizeof(MlTextLine) == 8);

enum MLTEXT_ALIGN { MLTEXT_ALIGN_LEFT = 0, MLTEXT_ALIGN_CENTER = 1, MLTEXT_ALIGN_RIGHT = 2 };

constexpr uint8_t MLTEXT_CELL_UNICODE = 0x40;
constexpr uint8_t MLTEXT_CELL_SECOND = 0x80;
constexpr uint32_t MLTEXT_STATUS_PROPORTIONAL = 0x8000;
constexpr uint32_t MLTEXT_STATUS_EXTENDED = 0x4000;

extern const uint32_t vtx_pal[16];

class MlText : public IzBase {
public:
    // A null font takes the font service's font.
    MlText(int width, int lines, HyFont* font);
    ~MlText() override;
    MlText(const MlText&) = delete;
    MlText& operator=(const MlText&) = delete;

    void Print(const unsigned short* text);
    void Print(const char* text);
    void PrintC(char c);
    void PutChar(unsigned char c);
    void PutWChar(unsigned short code);
    void PutUChar(unsigned short code);
    void PutUChar2(unsigned short code);
    void NewLine();
    void Clear();
    void Color(unsigned int index);
    void To(int x, int y);
    void StepTo(int dx, int dy);
    int CheckRegion(int& x, int& y) const;
    void SetFontSize(unsigned int w, unsigned int h);
    void SetLineMargin(int x, int y);
    void SetLineIndent(int x, int y);
    int VertexColor(int x, int y, int w, int h, unsigned int color);
    void Centering(int width, int unused);
    int AlignAll(MLTEXT_ALIGN align, int width);
    int AlignLine(MLTEXT_ALIGN align, int width);
    void Registration();
    void Draw();
    void GetWidthHeight(const char* text, int* width, int* height) const;
    void GetWidthHeight(const unsigned short* text, int* width, int* height) const;

    // Displayed line y (0 the top) and column x; null outside the block.
    MlTextCell* CellAt(int x, int y) const;
    MlTextLine* LineAt(int y) const;
    // Sum of the advances of the line's characters up to its first empty cell.
    int LineWidth(int y) const;
    bool HasCells() const { return m_cells != nullptr; }

    HyFont* m_font;
    MlTextCell* m_cells;
    MlTextLine* m_lineRecords;
    int16_t m_width, m_lines, m_top;
    float m_scaleX, m_scaleY;
    int16_t m_pitchX, m_pitchY;
    int16_t m_marginX, m_marginY;
    int16_t m_offsetX, m_offsetY;
    int16_t m_indentX, m_indentY;
    int16_t m_cursorX, m_cursorY;
    uint16_t m_attribute;
    float m_posX, m_posY, m_posZ;
    uint32_t m_color;
    uint16_t m_charW, m_charH;

private:
    template <typename Unit> friend struct MlTextPrinter;
    void WriteCell(MlTextCell* cell, uint8_t code, uint8_t flags, int advanceX) const;
    void PutDouble(unsigned short code, uint8_t flags, int advanceX);
    void EnterLine(int ringRow);
    int FontCellWidth() const;
    int FontCellHeight() const;
};
