/*
 * Ties the attract screen to an event script through plain globals. The constructor clears the
 * finish flag, registers the screen in g_pAdvertise and starts the script; Main then feeds the
 * script its variable and watches the flag. A display request comes in through
 * Advertise_ShowSerialID, which builds one sprite player and starts m_IdTime. Draw runs that time
 * down and reuses the one player for each glyph of the two lines Init has already formatted.
 */
#include "game/screen/Advertise.h"

#include "board/am_osinfo.h"
#include "cellsprite/CellSpriteScene.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/screen/BootSprite.h"
#include "game/screen/ScreenCommon.h"
#include "game/stage/events/EvtMgr.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"
#include "kf_varn/KfTypes.h"
#include "system/varn/iz_arcadeserver.h"

#include <cstdio>
#include <cstring>

CAdvertise* g_pAdvertise = nullptr;
// Main tests this on each unpaused frame and the constructor clears it, so a finish left from an
// earlier run cannot end a new screen.
int Advertise_Finish_flag = 0;

// Indexed by a character's position in ADVERTISE_GLYPHS. That string sets the array size, so a
// character added there without an entry here would get 0 and be drawn as the glyph 0.
const int advertise_drawstring_table[ADVERTISE_GLYPH_COUNT] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
    19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36};
const int advertise_drawstring_table_VGA[ADVERTISE_GLYPH_COUNT] = {
    37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55,
    56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73};

namespace {

constexpr int kGlyphScene = 5;
constexpr int kGlyphCrops = 11;
constexpr int kGlyphTexture = 15;
constexpr int kGlyphPriority = 3000;
// The language variable the advertise script reads.
constexpr int kLanguageVar = 4;
constexpr int32_t kLanguage0 = 291;
constexpr int32_t kLanguageOther = 292;

} // namespace

CAdvertise::CAdvertise(MlTask* parent)
    : MlTask(parent), m_Timer(0.0f), m_IdTime(0.0f), m_pScene(nullptr), m_pCrops(nullptr), m_pTexture(nullptr),
      m_MainBoardLine{}, m_BaseBoardLine{}
{
    Advertise_Finish_flag = 0;
    g_pAdvertise = this;
    GameInitMgr(this);
    SoundMgr_ClearOnGame();
    const KfColorNNGL black = {0.0f, 0.0f, 0.0f, 1.0f};
    HySystemSetBackColor(&black);
    LightMgr_SetLightUniform1(0.0f, 0.0f, 0.0f, 0.0f);
    LightMgr_SetLightUniform2(1.0f, 1.0f, 1.0f, 4.0f, 0.0f);
    EvtMgr_StartExtraScript(EVENT_EXTRA_ADVERTISE);
    Init();
}

CAdvertise::~CAdvertise()
{
    BootSprite_Release(&m_Player, &m_pScene, &m_pCrops);
    // A newer screen may have registered itself by now; its pointer is left alone.
    if (g_pAdvertise == this)
        g_pAdvertise = nullptr;
}

void CAdvertise::Init()
{
    // The board's id fills its 16 bytes without a terminator of its own.
    const ARCADE_CONTEXT* ctx = JvsMgr_GetArcadeContext(1);
    // The extra zeroed byte ends the copied id. sizeof does not evaluate its operand, so a null
    // ctx is not read here, and the line then shows no id.
    char mainId[sizeof ctx->staticRecord.m_MainBoardId + 1] = {};
    if (ctx)
        std::memcpy(mainId, ctx->staticRecord.m_MainBoardId, sizeof ctx->staticRecord.m_MainBoardId);
    snprintf(m_MainBoardLine, sizeof m_MainBoardLine, "MAIN BD ID %s", mainId);
    // Without a baseboard the text is not written: the line shows no id.
    char baseId[AM_OSINFO_SERIAL_ID_SIZE] = {};
    if (amOsinfoGetBaseBoardSerialId(baseId) < 0)
        baseId[0] = '\0';
    baseId[AM_OSINFO_SERIAL_ID_SIZE - 1] = '\0';
    snprintf(m_BaseBoardLine, sizeof m_BaseBoardLine, "BASE BD ID %s", baseId);
}

int CAdvertise::ShowSerialID()
{
    // A request while the glyphs are not in is lost; one that finds they will not
    // come says so.
    if (Screen_WaitBanks("advertise", {BOOTSCREEN_BANK}) != SCREEN_BANKS_IN)
        return 0;
    // A second request shows the same sprite again.
    BootSprite_Release(&m_Player, &m_pScene, &m_pCrops);
    m_pScene = BootSprite_MakeScene(BOOTSCREEN_BANK, kGlyphScene);
    m_pCrops = BootSprite_MakeCrops(BOOTSCREEN_BANK, kGlyphCrops, kGlyphTexture, &m_pTexture);
    m_Player.Initialize(m_pCrops, m_pScene, 0, 1.0f, kGlyphPriority);
    // Set last: Draw does nothing until this is positive, so it does not use the player before its
    // scene is bound.
    m_IdTime = ADVERTISE_ID_TIME;
    return 1;
}

int CAdvertise::GlyphBank(char c)
{
    // strchr also finds the terminator, which would give index 37, one past the tables, so a zero
    // character is turned away first. An A stands at position 10 and gives bank 10 or 47.
    const char* at = c ? std::strchr(ADVERTISE_GLYPHS, c) : nullptr;
    if (!at)
        return -1;
    const int i = int(at - ADVERTISE_GLYPHS);
    return Screen_Bank(advertise_drawstring_table[i], advertise_drawstring_table_VGA[i]);
}

void CAdvertise::Main()
{
    if (g_CPauseMgr.GetLevel() != 0)
        return;
    if (pEvtMgr)
        pEvtMgr->SetVar(kLanguageVar, ConfigMgr_GetLanguage() != 0 ? kLanguageOther : kLanguage0);
    m_Timer += FrameRateMgr_GetDiffByVcntf();
    if (Advertise_Finish_flag)
        ModeCtrl_SetNextMode(ModeCtrl_WalkNextMode(GetMainMode()));
}

void CAdvertise::DrawLine(const char* line, float x, float y)
{
    // The cell width is 20 or 13. x moves on in the loop header, so a skipped character still
    // takes its cell: in MAIN BD from x 378 the space falls at 458 and the B at 478.
    const float advance = float(Screen_Bank(20, 13));
    for (const char* c = line; *c; ++c, x += advance) {
        const int bank = GlyphBank(*c);
        if (bank < 0)
            continue;
        KfMatrixNNGL unit, m;
        KfUnitMatrix(&unit);
        KfVectorNNGL at;
        at.Init();
        at.Set(x, y, 0.0f);
        KfTranslateMatrix(&m, &unit, &at);
        m_Player.SetAnimBankNo(bank);
        m_Player.CalcScene(false);
        m_Player.Draw(&m);
    }
}

void CAdvertise::Draw()
{
    // Returns before the environment is touched. With steps of 1, a time of 240 gives 240 drawn
    // frames, the last one drawn as the time reaches 0.
    if (m_IdTime <= 0.0f)
        return;
    EnvMgr_SetEnv(BOOTSCREEN_ENV);
    // Paused, the ids stay up as they are: neither their time nor the glyphs move.
    if (g_CPauseMgr.GetLevel() == 0) {
        m_IdTime -= FrameRateMgr_GetDiffByVcntf();
        m_Player.NextFrameSkip(1.0f);
    }
    const float x = float(Screen_Bank(378, 157));
    DrawLine(m_MainBoardLine, x, float(Screen_Bank(584, 360)));
    DrawLine(m_BaseBoardLine, x, float(Screen_Bank(624, 390)));
}

void Advertise_ShowSerialID()
{
    if (g_pAdvertise)
        g_pAdvertise->ShowSerialID();
}

MlTask* NewADVER() { return BootScreen_MakeModeTask<CAdvertise>(); }
