/*
 * Runs the shooting of three-letter names on one grid shared by both players. The screen measures
 * each cell's hit rectangle once and owns the countdown; a player averages its gun position, finds
 * the cell under it and hands hovers and hits back to the screen, whose Main lets these states run
 * out. A name is finished by the end cell or by the time limit, and both ways lead through
 * ConfirmLetters, which filters the name before writing it to the ranking row. The entry is over
 * when both players are done, and a player without a ranking row is done from the start. The
 * ranking table and the pending sound belong to others and are reached through a call and a
 * pointer.
 */
#include "game/screen/NameEntry.h"

#include "cellsprite/CellSpriteScene.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/GunMgr.h"
#include "game/screen/ResultEval.h"
#include "game/screen/ScreenCommon.h"
#include "game/screen/ScreenSprite.h"

#include <array>
#include <new>

// Indexed by cell. Cells 0 to 26 are also the letter codes, so the order here must stay that of
// the codes; the tail is not in numeric order: cell 26 uses item 39, 27 item 36, 28 item 38 and 29
// item 37.
const int g_iNameEntry_SprData[NAMEENTRY_CELLS] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                                   25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 39, 36, 38, 37};

namespace {

// Unwanted names, readable: a letter A-Z, '!' the further character (code 26), '_' an
// empty slot. The last is the empty name, the seven before it have one empty slot.
constexpr const char kNgWords[NAMEENTRY_NGWORDS][4] = {
    "ASS", "AZZ", "ARS", "FUK", "FUC", "FCK", "FUX", "FUQ", "FKU", "FAG", "FGT", "FAP", "CUM", "KUM",
    "CUN", "COK", "COQ", "KOK", "DIK", "DIQ", "DIX", "DIC", "JIZ", "GIZ", "TIT", "TWT", "NIG", "NGR",
    "NGA", "KKK", "SEX", "SXY", "XXX", "PIS", "PEE", "POO", "POS", "SOB", "SOD", "WTF", "STD", "HOR",
    "HOE", "VAG", "KYS", "NAZ", "SHT", "F_K", "A_S", "D_K", "C_M", "T_T", "F_G", "N_G", "___",
};

// 'A' gives 0 and 'Z' 25. Any other character would become a plain offset from 'A' that matches no
// cell, so the table may hold only capitals, '!' and '_'.
constexpr int32_t Code(char c) { return c == '_' ? -1 : c == '!' ? 26 : int32_t(c - 'A'); }

// Flattens the words at compile time: letter k of word w lands at w * 3 + k, so the second word
// fills places 3 to 5.
constexpr NameEntryNgWords NgCodes()
{
    NameEntryNgWords a{};
    for (int w = 0; w < NAMEENTRY_NGWORDS; ++w)
        for (int k = 0; k < 3; ++k)
            a[size_t(w * 3 + k)] = Code(kNgWords[w][k]);
    // The mark sits at 165, a multiple of three, so a scan in steps of three meets it exactly. It
    // cannot be taken for a letter, as the codes run from -1 to 26.
    a[NAMEENTRY_NGWORDS * 3] = -999;
    return a;
}
constexpr NameEntryNgWords kNgCodes = NgCodes();

static_assert(kNgCodes[0] == 0 && kNgCodes[1] == 18 && kNgCodes[2] == 18, "ASS");
// Because the empty name is in the list, a player who enters nothing gets the default name by the
// same check as an unwanted word.
static_assert(kNgCodes[(NAMEENTRY_NGWORDS - 1) * 3] == -1, "the empty name is listed");

constexpr unsigned kReady = 1u << 29;
constexpr int kSightPriority = 2000;
constexpr int kDigitPriority = 4000;
constexpr int kRowPriority = 3000;
constexpr int kCursorPriority = 4000;
constexpr int kLetterPriority = 3000;
constexpr int kCellPriority = 5000;
constexpr int kCellHitPriority = 4000;
// Frame units, taken down by Step(). A hover is set again in each frame the sight stays on the
// cell, so this short time is just enough to bridge the frames between; a hit runs its 30 units
// once.
constexpr float kHoverTime = 2.0f;
constexpr float kHitTime = 30.0f;
// Bound to the other two timer values and NAMEENTRY_TIME: 5000 - 30 * 100 = 2000. A new time limit
// needs a new start frame.
constexpr float kTimerStartFrame = 2000.0f;
constexpr float kTimerEndFrame = 5000.0f;
constexpr float kTimerFramesPerSecond = 100.0f;
constexpr float kEmptyLetterFrame = 100.0f;
// The sight's shot animation holds the cursor where it shot up to this frame.
constexpr float kShotHoldFrame = 25.0f;
// Index of the cast, counted from zero, whose quad serves as a cell's hit area.
constexpr int kHitCast = 2;

bool Paused() { return g_CPauseMgr.GetLevel() != 0; }
float Step() { return FrameRateMgr_GetDiffByVcntf(); }

// The resident sound-effect player the countdown cues play on.
int CuePlayer() { return pSoundMgr ? pSoundMgr->SeGetPlyHandleResident(0) : -1; }

// Without a sound manager the handle is -1 and nothing is played; otherwise the handle is checked
// before the cue starts.
void PlayCue(int cue)
{
    const int handle = CuePlayer();
    if (pSoundMgr && pSoundMgr->SeCheckPlyHandle(handle))
        SoundMgr_SeStart(handle, cue, 1.0f);
}

void StopCues()
{
    const int handle = CuePlayer();
    if (handle >= 0)
        SoundMgr_SeStop(handle);
}

} // namespace

// Indexed by letter code; the second table is the first plus 30. Code 4 thus has banks 4 and 34,
// while 27 and 57 are kept for an empty slot.
const int g_iNameEntry_SprBank[NAMEENTRY_CODES] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                                   14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
const int g_iNameEntry_SprBank_VGA[NAMEENTRY_CODES] = {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
                                                       44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56};
const NameEntryNgWords g_iNameEntry_NGWord = kNgCodes;

// Changes the table in memory only; the write to the backup memory is asked for by the screen's
// destructor. A missing table or a row outside the range, such as the -1 of an unranked player, is
// ignored.
void NameEntry_RegistName(int row, int letter0, int letter1, int letter2)
{
    tagRANKDATA* rows = ConfigMgr_GetRankDataPtr();
    if (!rows || row < 0 || row >= CONFIGMGR_RANK_ROWS)
        return;
    rows[row].name[0] = letter0;
    rows[row].name[1] = letter1;
    rows[row].name[2] = letter2;
    // The end mark is written together with the letters, so the name field is complete after each
    // call.
    rows[row].endMark = PLRANKING_END_MARK;
}

// Compares whole triples in place, so all three slots must match, empty ones included: {15, 14,
// 14} equals "POO" and is replaced, {15, 14, 13} stays. The caller's array is overwritten, and the
// caller has to redraw the letters itself.
int NameEntry_ApplyNGWord(int32_t letters[NAMEENTRY_LETTERS])
{
    for (size_t w = 0; g_iNameEntry_NGWord[w] != -999; w += 3) {
        if (letters[0] == g_iNameEntry_NGWord[w] && letters[1] == g_iNameEntry_NGWord[w + 1] &&
            letters[2] == g_iNameEntry_NGWord[w + 2]) {
            for (int k = 0; k < NAMEENTRY_LETTERS; ++k)
                letters[k] = g_iNameEntry_Default[k];
            return 1;
        }
    }
    return 0;
}

// ---- Player ----

CNameEntryPlayer::CNameEntryPlayer(CNameEntryScreen* screen, int player)
    : MlTask(screen), m_pScreen(screen), m_pPendingSe(screen->m_pPendingSe), m_pCrops(screen->m_pCrops),
      m_Player(player), m_RankPos(screen->m_pInfo ? screen->m_pInfo[player].rankPos : -1), m_Slot(0),
      m_Letters{-1, -1, -1}, m_Done(0), m_Registered(0), m_CursorVisible(1), m_AimValid(0), m_CursorX(0.0f),
      m_CursorY(0.0f), m_AverageX(0.0f), m_AverageY(0.0f), m_SampleX{}, m_SampleY{}, m_SampleIndex(0),
      m_SampleCount(0), m_TriggerBefore(0), m_pSightScene(nullptr), m_pDigitScene(nullptr), m_pRowScene(nullptr),
      m_pCursorScene(nullptr), m_pLetterScene{}
{
    // A player outside the ranking is done at once and never gets the ready flag. The screen then
    // does not wait for it, and its Main, Draw and FadeOut return early.
    if (m_RankPos < 0) {
        m_Done = 1;
        return;
    }
    CCsTextureCrops* crops = m_pCrops;
    Screen_Bind(m_Sight, crops, &m_pSightScene, NAMEENTRY_BANK,
                player == 0 ? NAMEENTRY_SCENE_SIGHT0 : NAMEENTRY_SCENE_SIGHT1, true, kSightPriority);
    Screen_SwitchTo(m_Sight, Screen_Bank(0, 2));
    const int score = screen->m_pInfo[player].totalScore;
    Screen_Bind(m_ScoreDigit[0], crops, &m_pDigitScene, NAMEENTRY_BANK, NAMEENTRY_SCENE_DIGIT, false,
                kDigitPriority);
    // Digit i is score / 10^i % 10, ones first. For 1234 the digits are 4, 3, 2, 1, and from i = 4
    // on the score is below the power, so the blank bank is used. A score above 9999999 shows its
    // last seven digits.
    int power = 1;
    for (int i = 0; i < NAMEENTRY_DIGITS; ++i, power *= 10) {
        CCsPlayer& d = m_ScoreDigit[i];
        // The first digit was bound above and brought the scene with it; the other six are set up
        // on that same scene.
        if (i > 0)
            d.Initialize(crops, m_pDigitScene, 0, 1.0f, kDigitPriority);
        // A digit stands still: its frame number picks the figure, so it must not run on. FadeOut
        // gives the speed back.
        d.SetSpeed(0.0f);
        // The ones digit is exempt from blanking, so a score of 0 shows as a single 0.
        if (i > 0 && score < power) {
            Screen_SwitchTo(d, Screen_Bank(2, 6));
        } else {
            Screen_SwitchTo(d, Screen_Bank(1, 5));
            d.SetFrame(float(score / power % 10));
        }
    }
    // Each row has an opening bank and one that follows it: row 3 plays 6 then 7, or 27 then 28 in
    // the second set. The limit to 9 keeps the pair below banks 20 and 41, which FadeOut uses.
    const int row = m_RankPos <= 9 ? m_RankPos : 9;
    Screen_Bind(m_RowNumber, crops, &m_pRowScene, NAMEENTRY_BANK, NAMEENTRY_SCENE_ROW, false, kRowPriority);
    Screen_PlayThen(m_RowNumber, Screen_Bank(2 * row, 21 + 2 * row), Screen_Bank(2 * row + 1, 22 + 2 * row));
    Screen_Bind(m_SlotCursor, crops, &m_pCursorScene, NAMEENTRY_BANK, NAMEENTRY_SCENE_CURSOR, true, kCursorPriority);
    Screen_SwitchTo(m_SlotCursor, Screen_Bank(0, 2));
    for (int k = 0; k < NAMEENTRY_LETTERS; ++k) {
        Screen_Bind(m_Letter[k], crops, &m_pLetterScene[k], NAMEENTRY_BANK, NAMEENTRY_SCENE_LETTER, false,
                    kLetterPriority);
        Screen_SwitchTo(m_Letter[k], Screen_Bank(27, 57));
        m_Letter[k].SetFrame(kEmptyLetterFrame);
    }
    // Set last, so that Main and Draw work only on a player whose sprites are all bound.
    m_flags |= kReady;
}

CNameEntryPlayer::~CNameEntryPlayer()
{
    Screen_Unbind(m_Sight, &m_pSightScene);
    // All digits use one scene, so they are detached first and the scene is deleted once
    // afterwards. Unbinding them one by one like the other sprites does not fit this shared
    // ownership.
    for (CCsPlayer& d : m_ScoreDigit) {
        d.SetCsScene(nullptr);
        d.SetCsTextures(nullptr);
    }
    delete m_pDigitScene;
    Screen_Unbind(m_RowNumber, &m_pRowScene);
    Screen_Unbind(m_SlotCursor, &m_pCursorScene);
    for (int k = 0; k < NAMEENTRY_LETTERS; ++k)
        Screen_Unbind(m_Letter[k], &m_pLetterScene[k]);
}

// The end's sound goes through the ranking screen's one pending sound; the shot and
// the letters' sounds play at once, so that a shot and its letter both sound.
void CNameEntryPlayer::PendSound(int id)
{
    if (m_pPendingSe)
        *m_pPendingSe = id;
}

// Brings the slot's sprite in line with m_Letters; a code outside 0 to 26, such as the -1 of an
// empty slot, shows the empty bank.
void CNameEntryPlayer::ShowLetter(int slot)
{
    const int c = m_Letters[slot];
    if (c >= 0 && c < NAMEENTRY_CODES)
        Screen_SwitchTo(m_Letter[slot], Screen_Bank(g_iNameEntry_SprBank[c], g_iNameEntry_SprBank_VGA[c]));
    else
        Screen_SwitchTo(m_Letter[slot], Screen_Bank(27, 57));
}

// Empties the letter and its picture but leaves m_Slot alone; the caller moves the cursor.
void CNameEntryPlayer::ClearSlot(int slot)
{
    m_Letters[slot] = -1;
    m_Letter[slot].SetFrame(kEmptyLetterFrame);
    m_Letter[slot].CalcScene(false);
    Screen_SwitchTo(m_Letter[slot], Screen_Bank(27, 57));
}

// The single way to finish a name, used by the end cell and by the time limit. The filter must
// come before RegistName, since a name is registered once and could not be corrected afterwards.
void CNameEntryPlayer::ConfirmLetters()
{
    if (NameEntry_ApplyNGWord(m_Letters))
        for (int k = 0; k < NAMEENTRY_LETTERS; ++k)
            ShowLetter(k);
    RegistName();
    PendSound(NAMEENTRY_SE_END);
    // Empty slots have no letter to confirm and keep their bank.
    for (int k = 0; k < NAMEENTRY_LETTERS; ++k)
        if (m_Letters[k] >= 0)
            Screen_SwitchTo(m_Letter[k], Screen_Bank(28, 58));
    // From here on Main takes no more shots from this player, and the screen counts it as
    // finished.
    m_Done = 1;
}

// Acts on the cell a shot met; -1, a shot beside the grid, does nothing. Sounds and hit marks come
// only with a cell that has an effect, so a delete with nothing to delete or a blank on the last
// slot stays silent.
void CNameEntryPlayer::OnShotCharacter(int cell)
{
    if (cell < 0 || cell >= NAMEENTRY_CELLS)
        return;
    if (cell < NAMEENTRY_CODES) {
        SoundMgr_SePlay(NAMEENTRY_SE_CHAR, 1.0f);
        m_pScreen->SetCharacterHit(cell);
        m_Letters[m_Slot] = cell;
        ShowLetter(m_Slot);
        // The cursor stops at the last slot, so a fourth letter replaces the third instead of
        // running past the array.
        if (m_Slot < NAMEENTRY_LETTERS - 1)
            ++m_Slot;
        return;
    }
    switch (cell) {
    case NAMEENTRY_CELL_DELETE: {
        if (m_Slot == 0 && m_Letters[0] < 0)
            return;
        SoundMgr_SePlay(NAMEENTRY_SE_CHAR, 1.0f);
        m_pScreen->SetCharacterHit(cell);
        // The slot is remembered because the cursor steps back before the letter is chosen. With
        // two letters typed the cursor is at slot 2, which is empty: it moves to 1 and the letter
        // there is cleared.
        const int old = m_Slot;
        if (m_Slot > 0)
            --m_Slot;
        // The letter at the old slot, or when that one is empty the one before it.
        if (m_Letters[old] >= 0)
            ClearSlot(old);
        else if (old > 0 && m_Letters[old - 1] >= 0)
            ClearSlot(old - 1);
        return;
    }
    case NAMEENTRY_CELL_BLANK:
        // A blank always moves the cursor on, so it is refused on slot 2, where the step would
        // lead out of m_Letters. The last slot is left empty by shooting the end cell instead.
        if (m_Slot > 1)
            return;
        SoundMgr_SePlay(NAMEENTRY_SE_CHAR, 1.0f);
        m_pScreen->SetCharacterHit(cell);
        m_Letters[m_Slot] = -1;
        ++m_Slot;
        return;
    default: // end
        m_pScreen->SetCharacterHit(cell);
        ConfirmLetters();
        return;
    }
}

// The letters entered so far become the name. A player already done is skipped, so its sight can
// finish its last shot.
void CNameEntryPlayer::OnTimeOut()
{
    if (m_Done)
        return;
    ConfirmLetters();
    m_CursorVisible = 0;
}

// The flag makes the write happen once, whatever calls follow; the letters must be final by then.
void CNameEntryPlayer::RegistName()
{
    if (m_Registered)
        return;
    m_Registered = 1;
    NameEntry_RegistName(m_RankPos, m_Letters[0], m_Letters[1], m_Letters[2]);
}

// Called when the ranking screen leaves the entry. The digits were frozen at speed 0 and need
// speed 1 to play their closing bank; empty slots have nothing to fade.
void CNameEntryPlayer::FadeOut()
{
    if (!IsReady())
        return;
    for (CCsPlayer& d : m_ScoreDigit) {
        Screen_Once(d, Screen_Bank(3, 7));
        d.SetSpeed(1.0f);
    }
    for (int k = 0; k < NAMEENTRY_LETTERS; ++k)
        if (m_Letters[k] >= 0)
            Screen_SwitchTo(m_Letter[k], Screen_Bank(29, 59));
    Screen_SwitchTo(m_RowNumber, Screen_Bank(20, 41));
}

// Returns the first cell that holds the point, or -1. The comparisons are strict, so a point on an
// edge belongs to no cell and an all-zero rectangle can hold none.
int CNameEntryPlayer::CellAt(float x, float y) const
{
    for (int i = 0; i < NAMEENTRY_CELLS; ++i) {
        const CNameEntryScreen::CELLINFO& c = m_pScreen->m_CellInfo[i];
        if (c.left < x && x < c.right && c.top < y && y < c.bottom)
            return i;
    }
    return -1;
}

// The gun's place in the layout, averaged over the last eight on-screen samples.
void CNameEntryPlayer::Aim()
{
    const CGunMgr::INPUT_SET* in = pGunMgr ? &pGunMgr->m_Input[m_Player] : nullptr;
    const bool off = !in || in->reloadOn;
    const float w = Screen_IsWide() ? 1280.0f : 640.0f, h = Screen_IsWide() ? 768.0f : 480.0f;
    if (in) {
        // The gun reports 0 to 255 on both axes; this scales it to the layout in use, so 255
        // becomes 1280 on the wide one and 640 on the other.
        m_SampleX[m_SampleIndex] = float(in->targetX) / 255.0f * w;
        m_SampleY[m_SampleIndex] = float(in->targetY) / 255.0f * h;
        // The count grows with the first eight samples and then stays at eight while the index
        // goes round, so the average covers just the filled places.
        if (m_SampleCount < m_SampleIndex + 1)
            m_SampleCount = m_SampleIndex + 1;
        m_SampleIndex = (m_SampleIndex + 1) % NAMEENTRY_SAMPLES;
    }
    // Reloading throws the samples away, the one just stored included. Back on the screen the
    // average starts from new points and is not pulled towards the old place.
    if (off) {
        m_SampleIndex = 0;
        m_SampleCount = 0;
    } else {
        float x = 0.0f, y = 0.0f;
        for (int i = 0; i < m_SampleCount; ++i) {
            x += m_SampleX[i];
            y += m_SampleY[i];
        }
        // The count is at least 1 here: this branch needs an input, and with an input a sample was
        // stored above.
        m_AverageX = x / float(m_SampleCount);
        m_AverageY = y / float(m_SampleCount);
    }
    // While the shot animation is in its first part the drawn sight and m_AimValid are held, but
    // the average goes on, so hovering and the next shot already use the new place.
    const bool shooting = m_Sight.GetAnimBankNo() == Screen_Bank(1, 3) && m_Sight.GetFrame() <= kShotHoldFrame;
    if (!shooting) {
        m_CursorX = m_AverageX;
        m_CursorY = m_AverageY;
        m_AimValid = off ? 0 : 1;
    }
}

void CNameEntryPlayer::Main()
{
    if (!IsReady() || Paused())
        return;
    Screen_Advance(m_Sight);
    for (CCsPlayer& d : m_ScoreDigit)
        Screen_Advance(d);
    Screen_Advance(m_RowNumber);
    Screen_Advance(m_SlotCursor);
    for (CCsPlayer& l : m_Letter)
        Screen_Advance(l);
    // Aim must come before the hover and trigger checks, which use this frame's average and
    // m_AimValid.
    Aim();
    // After the end cell is shot the sight stays until its shot animation is past the hold frame;
    // the time limit hides it at once in OnTimeOut.
    if (m_Done && m_CursorVisible && m_Sight.GetFrame() > kShotHoldFrame)
        m_CursorVisible = 0;
    const CGunMgr::INPUT_SET* in = pGunMgr ? &pGunMgr->m_Input[m_Player] : nullptr;
    int trigger = 0;
    if (m_AimValid && !m_Done) {
        const int hovered = CellAt(m_AverageX, m_AverageY);
        if (hovered >= 0)
            m_pScreen->SetCharacterHotTrack(hovered);
        trigger = in && in->shotOn ? 1 : 0;
        // Only the change from released to pressed fires, so a held trigger enters one letter.
        if (trigger && !m_TriggerBefore) {
            // Aim may be holding the cursor at an earlier shot, so it is moved here to the point
            // that decides the cell.
            m_CursorX = m_AverageX;
            m_CursorY = m_AverageY;
            Screen_PlayThen(m_Sight, Screen_Bank(1, 3), Screen_Bank(0, 2));
            SoundMgr_SePlay(NAMEENTRY_SE_SHOT, 1.0f);
            OnShotCharacter(CellAt(m_AverageX, m_AverageY));
        }
    }
    m_TriggerBefore = trigger;
}

void CNameEntryPlayer::Draw()
{
    if (!IsReady())
        return;
    EnvMgr_SetEnv(NAMEENTRY_ENV);
    const bool wide = Screen_IsWide() != 0;
    // The sight is placed by its own position without the player's offset, because the aim is
    // already in coordinates of the whole layout.
    if (m_AimValid && m_CursorVisible)
        Screen_DrawMoved(m_Sight, m_CursorX, m_CursorY);
    // Both players use the same row, digit and letter scenes; player 1's are shifted right. The
    // narrow layout's distances are 0.6 of the wide ones, such as 628 * 0.6 = 376.8.
    const float x = m_Player == 1 ? (wide ? 628.0f : 376.8f) : 0.0f;
    const float digitDX = wide ? 26.0f : 15.6f, letterDX = wide ? 82.0f : 49.2f;
    Screen_DrawMoved(m_RowNumber, x);
    // Digit 0 is the ones place, so higher digits go to the left, while the letter slots go to the
    // right.
    for (int i = 0; i < NAMEENTRY_DIGITS; ++i)
        Screen_DrawMoved(m_ScoreDigit[i], x - digitDX * float(i));
    for (int k = 0; k < NAMEENTRY_LETTERS; ++k)
        Screen_DrawMoved(m_Letter[k], x + letterDX * float(k));
    if (!m_Done && m_Slot <= NAMEENTRY_LETTERS - 1)
        Screen_DrawMoved(m_SlotCursor, x + letterDX * float(m_Slot));
}

// ---- Screen ----

CNameEntryScreen::CNameEntryScreen(MlTask* parent, CCsTextureCrops* crops, const TPLRANKPLAYERINFO* info,
                                   int* pendingSe)
    : MlTask(parent), m_pRankingScreen(parent), m_pPlayer{}, m_pCrops(crops), m_TimeLeft(NAMEENTRY_TIME),
      m_CountdownStage(0), m_pFrameScene(nullptr), m_pTimerScene(nullptr), m_pCellScene{}, m_CellInfo{},
      m_pInfo(info), m_pPendingSe(pendingSe)
{
    Screen_Bind(m_FrameSprite, crops, &m_pFrameScene, NAMEENTRY_BANK, NAMEENTRY_SCENE_FRAME, true, kCellPriority);
    Screen_PlayThen(m_FrameSprite, Screen_Bank(0, 3), Screen_Bank(1, 4));
    Screen_Bind(m_TimerSprite, crops, &m_pTimerScene, NAMEENTRY_BANK, NAMEENTRY_SCENE_TIMER, true, kCellPriority);
    Screen_SwitchTo(m_TimerSprite, Screen_Bank(1, 5));
    m_TimerSprite.SetFrame(kTimerStartFrame);
    m_TimerSprite.CalcScene(false);
    Screen_PlayThen(m_TimerSprite, Screen_Bank(0, 4), Screen_Bank(1, 5));
    for (int i = 0; i < NAMEENTRY_CELLS; ++i) {
        CCsPlayer& c = m_Cell[i];
        Screen_Bind(c, crops, &m_pCellScene[i], NAMEENTRY_BANK, g_iNameEntry_SprData[i], false, kCellPriority);
        Screen_PlayThen(c, Screen_Bank(0, 5), Screen_Bank(1, 6));
        // The draw queue read below is filled by calculating the scene, so this has to come first.
        c.CalcScene(false);
        // The cell's hit area is its third cast's quad; a scene without one gives an
        // empty area, which nothing hits.
        CELLINFO& info = m_CellInfo[i];
        info = {0.0f, 0.0f, 0.0f, 0.0f, NAMEENTRY_CELL_NORMAL, 0.0f};
        const CellSprite::TDRAWQUEUE* q = c.GetQueueCount() > kHitCast ? c.GetDrawQueue(kHitCast) : nullptr;
        // Corner 0 is taken as the upper left and corner 3 as the lower right. The rectangle is
        // read here once; later animation of the cell does not move its hit area.
        if (q && q->used) {
            info.left = q->corners[0].x;
            info.top = q->corners[0].y;
            info.right = q->corners[3].x;
            info.bottom = q->corners[3].y;
        }
    }
    // The player's constructor takes the crops, the evaluations and the pending-sound pointer from
    // this screen, so those members must be set by now. A failed allocation leaves a null pointer,
    // which the loops over the players check.
    for (int p = 0; p < 2; ++p)
        m_pPlayer[p] = new (std::nothrow) CNameEntryPlayer(this, p);
    m_flags |= kReady;
}

CNameEntryScreen::~CNameEntryScreen()
{
    Screen_Unbind(m_FrameSprite, &m_pFrameScene);
    Screen_Unbind(m_TimerSprite, &m_pTimerScene);
    for (int i = 0; i < NAMEENTRY_CELLS; ++i)
        Screen_Unbind(m_Cell[i], &m_pCellScene[i]);
    // The names entered reach the backup memory once the entry is over.
    ConfigMgr_ReqRankDataUpdate();
}

// Needs both player objects. With one player in the ranking the other is done from its
// constructor, so the end depends on the first alone.
int CNameEntryScreen::IsEnd() const
{
    return IsReady() && m_pPlayer[0] && m_pPlayer[1] && m_pPlayer[0]->m_Done && m_pPlayer[1]->m_Done ? 1 : 0;
}

void CNameEntryScreen::SetCharacterHotTrack(int cell)
{
    CELLINFO& c = m_CellInfo[cell];
    // A hit outranks a hover: while a cell plays its hit, neither player's sight can cut it short.
    if (c.state == NAMEENTRY_CELL_HIT)
        return;
    m_Cell[cell].SetAnimBankNo(Screen_Bank(2, 7));
    m_Cell[cell].m_nextAnimBank = -1;
    c.state = NAMEENTRY_CELL_HOVERED;
    c.timer = kHoverTime;
}

// Restarts the hit even when the cell is already hit. Priority and bank stay changed until Main
// sees the timer run out.
void CNameEntryScreen::SetCharacterHit(int cell)
{
    CELLINFO& c = m_CellInfo[cell];
    Screen_Once(m_Cell[cell], Screen_Bank(3, 8));
    m_Cell[cell].m_priority = kCellHitPriority;
    c.state = NAMEENTRY_CELL_HIT;
    c.timer = kHitTime;
}

void CNameEntryScreen::Countdown()
{
    // The time stands still while the timer's opening bank plays. Step() is in sixtieths of a
    // second, so 60 units take one second off.
    if (m_TimerSprite.GetAnimBankNo() != Screen_Bank(0, 4))
        m_TimeLeft -= Step() / 60.0f;
    // The stage lets each cue start once: 0 before the 10-second cue, 1 before the 5-second cue, 2
    // after both. MainOut sets -1, which matches neither.
    if (m_CountdownStage == 0 && m_TimeLeft < 10.0f) {
        m_CountdownStage = 1;
        PlayCue(NAMEENTRY_CUE_10S);
    } else if (m_CountdownStage == 1 && m_TimeLeft < 5.0f) {
        m_CountdownStage = 2;
        PlayCue(NAMEENTRY_CUE_5S);
    }
    if (m_TimeLeft <= 0.0f) {
        StopCues();
        // Held at exactly 0 so the timer shows its last frame, and so MainOut's early-finish
        // check, which needs time left, does not apply.
        m_TimeLeft = 0.0f;
        for (CNameEntryPlayer* p : m_pPlayer)
            if (p)
                p->OnTimeOut();
    }
}

void CNameEntryScreen::Main()
{
    if (!IsReady() || Paused())
        return;
    // The clock stops as soon as both players are done, while the cells below still run out their
    // states.
    if (!IsEnd())
        Countdown();
    for (int i = 0; i < NAMEENTRY_CELLS; ++i) {
        CELLINFO& c = m_CellInfo[i];
        if (c.state == NAMEENTRY_CELL_NORMAL)
            continue;
        // A hovered cell starts at 2 and falls back after two steps of 1 unless a sight sets it
        // again; a hit cell takes 30.
        c.timer -= Step();
        if (c.timer <= 0.0f) {
            c.state = NAMEENTRY_CELL_NORMAL;
            m_Cell[i].SetAnimBankNo(Screen_Bank(1, 6));
            m_Cell[i].m_nextAnimBank = -1;
            m_Cell[i].SetLoop(true);
            m_Cell[i].m_priority = kCellPriority;
        }
    }
}

void CNameEntryScreen::MainOut()
{
    if (!IsReady() || Paused())
        return;
    Screen_Advance(m_FrameSprite);
    // Counting: the frame shows the time left (2000 at 30 s, 5000 at none).
    if (m_TimerSprite.GetAnimBankNo() == Screen_Bank(1, 5)) {
        // The frame comes from the clock instead of running by itself, so picture and limit cannot
        // drift apart: 12.5 seconds left give 5000 - 1250 = 3750. CalcScene then stands in for the
        // advance.
        m_TimerSprite.SetFrame(kTimerEndFrame - m_TimeLeft * kTimerFramesPerSecond);
        m_TimerSprite.CalcScene(false);
    } else {
        Screen_Advance(m_TimerSprite);
    }
    for (CCsPlayer& c : m_Cell)
        Screen_Advance(c);
    // Both players finished before the limit with a cue already started: it is stopped, and the
    // stage of -1 keeps this from happening again in later frames.
    if (IsEnd() && m_TimeLeft > 0.0f && m_CountdownStage > 0) {
        StopCues();
        m_CountdownStage = -1;
    }
}

void CNameEntryScreen::FadeOut()
{
    Screen_Once(m_FrameSprite, Screen_Bank(2, 5));
    Screen_Once(m_TimerSprite, Screen_Bank(3, 7));
    for (CCsPlayer& c : m_Cell)
        Screen_Once(c, Screen_Bank(4, 9));
    for (CNameEntryPlayer* p : m_pPlayer)
        if (p)
            p->FadeOut();
}

void CNameEntryScreen::Draw()
{
    if (!IsReady())
        return;
    EnvMgr_SetEnv(NAMEENTRY_ENV);
    Screen_DrawMoved(m_FrameSprite, 0.0f);
    Screen_DrawMoved(m_TimerSprite, 0.0f);
    for (CCsPlayer& c : m_Cell)
        Screen_DrawMoved(c, 0.0f);
}
