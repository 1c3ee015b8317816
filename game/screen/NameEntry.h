// The name entry: each player whose whole-game total entered the ranking shoots three
// letters into the row it reached from a grid of 30 character cells (26 letters, one
// further character, delete, blank and end), both players at once, each with a
// sight, three letter slots, the score and the row number, under a 30-second limit.
// Unwanted names become the default name. The letters go into the ranking row once
// per player; when the screen is destroyed it asks for the ranking record to be
// written to the backup memory. Bank 68's sprites (loaded by the ranking screen) on
// the 2-D layer; nothing runs while the game is paused.
#pragma once

#include "game/frame/shared/CsPlayer.h"
#include "task/MlTask.h"

#include <array>
#include <cstdint>

struct TPLRANKPLAYERINFO;
class CNameEntryScreen;

namespace CellSprite {
class CScene;
}

constexpr int NAMEENTRY_BANK = 68;
constexpr int NAMEENTRY_CELLS = 30;
constexpr int NAMEENTRY_LETTERS = 3;
constexpr int NAMEENTRY_DIGITS = 7;
constexpr int NAMEENTRY_SAMPLES = 8;
constexpr int NAMEENTRY_ENV = 15;
constexpr float NAMEENTRY_TIME = 30.0f;  // seconds
constexpr int NAMEENTRY_CODES = 27;      // letter codes 0-26
enum : int {
    NAMEENTRY_CELL_DELETE = 27,
    NAMEENTRY_CELL_BLANK = 28,
    NAMEENTRY_CELL_END = 29,
};
enum : int {
    NAMEENTRY_SCENE_LETTER = 0,
    NAMEENTRY_SCENE_CURSOR = 1,
    NAMEENTRY_SCENE_SIGHT0 = 2,
    NAMEENTRY_SCENE_SIGHT1 = 3,
    NAMEENTRY_SCENE_ROW = 4,
    NAMEENTRY_SCENE_DIGIT = 5,
    NAMEENTRY_SCENE_TIMER = 6,
    NAMEENTRY_SCENE_FRAME = 7,
};
enum : int { NAMEENTRY_CELL_NORMAL = 0, NAMEENTRY_CELL_HOVERED = 1, NAMEENTRY_CELL_HIT = 2 };
// Sounds and the countdown cues of the resident sound-effect player 0.
constexpr int NAMEENTRY_SE_SHOT = 75537;
constexpr int NAMEENTRY_SE_CHAR = 75612;
constexpr int NAMEENTRY_SE_END = 75630;
constexpr int NAMEENTRY_CUE_10S = 10091;
constexpr int NAMEENTRY_CUE_5S = 10092;

// The cells' scene items: letters 10-35, the further character 39, delete 36, blank
// 38, end 37.
extern const int g_iNameEntry_SprData[NAMEENTRY_CELLS];
// The letter sprite's bank of a code, 5:3 screens and the others.
extern const int g_iNameEntry_SprBank[NAMEENTRY_CODES];
extern const int g_iNameEntry_SprBank_VGA[NAMEENTRY_CODES];
// Unwanted names as letter-code triples (-1 an empty slot), ended by -999.
constexpr int NAMEENTRY_NGWORDS = 55;
using NameEntryNgWords = std::array<int32_t, NAMEENTRY_NGWORDS * 3 + 1>;
extern const NameEntryNgWords g_iNameEntry_NGWord;

// Writes a name into ranking row `row` (0 to 9; another row is ignored): the three
// codes and the end mark.
void NameEntry_RegistName(int row, int letter0, int letter1, int letter2);
// The default name in place of an unwanted one; 1 when it replaced it.
int NameEntry_ApplyNGWord(int32_t letters[NAMEENTRY_LETTERS]);

class CNameEntryPlayer : public MlTask {
public:
    CNameEntryPlayer(CNameEntryScreen* screen, int player);
    ~CNameEntryPlayer() override;

    void Pre() override {}
    void Main() override;
    void MainOut() override {}
    void Draw() override;

    int IsReady() const { return (m_flags & (1u << 29)) != 0; }
    void OnShotCharacter(int cell);
    void OnTimeOut();
    void RegistName();
    void FadeOut();

    CNameEntryScreen* m_pScreen;
    int* m_pPendingSe; // the ranking screen's
    CCsTextureCrops* m_pCrops;
    int m_Player;
    int m_RankPos;
    int m_Slot;
    int32_t m_Letters[NAMEENTRY_LETTERS];
    int m_Done;
    int m_Registered;
    int m_CursorVisible;
    int m_AimValid;
    float m_CursorX, m_CursorY;
    float m_AverageX, m_AverageY;
    float m_SampleX[NAMEENTRY_SAMPLES], m_SampleY[NAMEENTRY_SAMPLES];
    int m_SampleIndex, m_SampleCount;
    int m_TriggerBefore;
    CCsPlayer m_Sight, m_ScoreDigit[NAMEENTRY_DIGITS], m_RowNumber, m_SlotCursor, m_Letter[NAMEENTRY_LETTERS];
    CellSprite::CScene* m_pSightScene;
    CellSprite::CScene* m_pDigitScene;
    CellSprite::CScene* m_pRowScene;
    CellSprite::CScene* m_pCursorScene;
    CellSprite::CScene* m_pLetterScene[NAMEENTRY_LETTERS];

private:
    void PendSound(int id);
    void ShowLetter(int slot);
    void ClearSlot(int slot);
    void ConfirmLetters();
    void Aim();
    int CellAt(float x, float y) const;
};

class CNameEntryScreen : public MlTask {
public:
    struct CELLINFO {
        float left, top, right, bottom;
        int state;
        float timer;
    };

    // A child of the ranking screen, with its crops, both players' evaluations and
    // its pending-sound field. Bank 68 must be in.
    CNameEntryScreen(MlTask* parent, CCsTextureCrops* crops, const TPLRANKPLAYERINFO* info, int* pendingSe);
    ~CNameEntryScreen() override;

    void Pre() override {}
    void Main() override;
    void MainOut() override;
    void Draw() override;

    int IsReady() const { return (m_flags & (1u << 29)) != 0; }
    int IsEnd() const;
    void FadeOut();
    void SetCharacterHotTrack(int cell);
    void SetCharacterHit(int cell);

    MlTask* m_pRankingScreen;
    CNameEntryPlayer* m_pPlayer[2];
    CCsTextureCrops* m_pCrops;
    float m_TimeLeft;
    int m_CountdownStage;
    CCsPlayer m_FrameSprite, m_TimerSprite, m_Cell[NAMEENTRY_CELLS];
    CellSprite::CScene* m_pFrameScene;
    CellSprite::CScene* m_pTimerScene;
    CellSprite::CScene* m_pCellScene[NAMEENTRY_CELLS];
    CELLINFO m_CellInfo[NAMEENTRY_CELLS];
    const TPLRANKPLAYERINFO* m_pInfo;
    int* m_pPendingSe;

private:
    void Countdown();
};
