// The advertise screen (mode ADVER): the attract sequence played in the game engine.
// It makes the mode's gameplay managers and starts the advertise script (extra script
// 1), keeps the script's language variable, and asks for the next mode once the
// script reports its end. On the script's request it shows, for 240 frame units
// counted in the draw pass, the main board's and the baseboard's ids in sprite glyphs
// of bank 67.
#pragma once

#include "game/frame/shared/CsPlayer.h"
#include "task/MlTask.h"

class HyTexture;

constexpr float ADVERTISE_ID_TIME = 240.0f;
constexpr int ADVERTISE_LINE_SIZE = 512;
// The characters the glyph scene draws: the one at position i is animation bank i on
// 5:3 screens, 37 + i on the others.
constexpr const char ADVERTISE_GLYPHS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-";
constexpr int ADVERTISE_GLYPH_COUNT = int(sizeof ADVERTISE_GLYPHS) - 1;
extern const int advertise_drawstring_table[ADVERTISE_GLYPH_COUNT];
extern const int advertise_drawstring_table_VGA[ADVERTISE_GLYPH_COUNT];

class CAdvertise : public MlTask {
public:
    explicit CAdvertise(MlTask* parent);
    ~CAdvertise() override;

    void Main() override;
    void Draw() override;

    // Formats the two id lines.
    void Init();
    void Exit() {}
    // Builds the glyph sprite and shows the ids: 0 (nothing shown) while bank 67 is
    // not in, else 1.
    int ShowSerialID();

    // The glyph scene's animation bank for a character on this screen, -1 for a
    // character outside the glyph set (drawn as a blank cell).
    static int GlyphBank(char c);

    float m_Timer;
    float m_IdTime; // frame units left of the id display; 0 hidden
    CCsPlayer m_Player;
    CellSprite::CScene* m_pScene;
    CCsTextureCrops* m_pCrops;
    HyTexture* m_pTexture; // the bank's
    char m_MainBoardLine[ADVERTISE_LINE_SIZE];
    char m_BaseBoardLine[ADVERTISE_LINE_SIZE];

private:
    void DrawLine(const char* line, float x, float y);
};

extern CAdvertise* g_pAdvertise;

// The event command's way in: ShowSerialID on the live advertise screen; nothing
// without one.
void Advertise_ShowSerialID();

MlTask* NewADVER();
