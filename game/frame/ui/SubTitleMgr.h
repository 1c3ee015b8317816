// Subtitles: spoken lines shown near the bottom of the screen while their voice
// plays. The manager owns two subtitle fonts and a queue of ten text buffers; a
// subtitle font is a task holding a framework font loaded with a Unicode glyph set,
// the message table that came with it, and one text block it draws every frame on
// the 2-D UI environment.
#pragma once

#include <cstddef>

#include "task/MlTask.h"

class HyFont;
class MlText;
struct IzChunk;

constexpr int SUBTITLE_ENV = 15;
constexpr int SUBTITLE_BUFFERS = 10;
// Font 1's data: bank 60, item 69 (language 0) or 70.
constexpr int SUBTITLE_FONT_BANK = 60;
constexpr int SUBTITLE_FONT_ITEM = 69;

class CFont : public MlTask {
public:
    explicit CFont(MlTask* parent);
    ~CFont() override;

    // Takes a copy of a font item: an "IZCA" chunk array whose list 0 holds the
    // Unicode glyph block, its directory and the message table. `length` is the
    // item's byte length; a chunk larger than it, a broken array or fewer than three
    // chunks in list 0 fail (0) and no copy is kept. An earlier copy is released once
    // the new one is in.
    int Setup(IzChunk* chunk, size_t length);
    // Releases the copy and forgets the message table and the glyph data in it.
    void Restore();
    // 0 after clearing the text block; 1 without one.
    int Clear();
    int GetMaxLine() const;
    // A new text block sized by the 2-D layout and the language (the arguments are
    // not used: the block is always 6 lines of 50 or 100 cells).
    void TextInit(int columns, int lines);

    void Main() override {}
    void Draw() override;
    // After the draw: the glyphs rendered this frame go up to the cache texture and
    // the cache ages.
    void DrawOut() override;

    HyFont* m_font;
    MlText* m_text;
    float m_x, m_y;   // the text block's top left in 2-D layout pixels
    float m_yOffset;  // added to y when drawing; set with each text
    const void* m_table; // the "MBUN" message table inside the copy
    size_t m_tableLength;
    void* m_copy;
    int m_language;
};

class CSubTitleMgr : public MlTask {
public:
    struct TEXT_BUF {
        int active;
        int fontNo; // 1 for font 1, else font 0
        int textNo;
        float time;  // frames left on screen
        float delay; // frames before the text starts
        int voice;   // stream id to start with the text, -1 none
        CFont* font;
    };
    static_assert(sizeof(TEXT_BUF) == 28);

    explicit CSubTitleMgr(MlTask* parent);
    ~CSubTitleMgr() override;

    void Main() override;
    void Draw() override {}
    // Font 0 or 1 only; 1 when its text block was made.
    int InitTextWindow(int font, int columns, int lines, float x, float y);
    int IsEntryText() const;
    // Fills the first free entry with text `textNo` of font `fontNo` (1, else 0) for
    // `time` frames after `delay` frames, with voice `voice` (-1 none), and shows it
    // at once when it is the first entry and has no delay. The entry's index, or -1
    // when all ten are taken.
    int EntryText(int fontNo, int textNo, float time, float delay, int voice);
    void SetText(TEXT_BUF* buffer);

    CFont* m_font[2];
    TEXT_BUF m_text[SUBTITLE_BUFFERS];
};

extern CSubTitleMgr* pSubTitleMgr;

void new_SubTitleMgr(MlTask* parent);
void STMgr_Setup(int bank, int item);
void STMgr_Restore();
void STMgr_Clear();
int STMgr_IsEntryText();
// CSubTitleMgr::EntryText; -1 without the manager.
int STMgr_EntryText(int fontNo, int textNo, float time, float delay, int voice);
