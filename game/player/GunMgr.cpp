/*
 * Fills the players' input records once a frame and serves them to the game. CGunMgr::Main applies
 * a requested mode change, lets MainProc read the source of each player, copies the live result to
 * records 2 and 3, and may then replace record 0 with a recorded frame. The GunMgr_Get functions
 * read either pair through Record, which finds the manager through pGunMgr. Mode, stage, mouse,
 * pad and pause level come from the installed CGunMgrHost. The calibration helpers and the lamp
 * and vibrator outputs also work on their own.
 */
#include "game/player/GunMgr.h"

#include "game/frame/shared/JvsMgr.h"
#include "game/frame/shared/Seam.h"
#include "game/player/GunMgrHost.h"
#include "kf_varn/KfMath.h"
#include "system/IzError.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

CGunMgr* pGunMgr = nullptr;
// Starts zeroed, so a slot counts as empty until a recording with a target array is put in.
GunDemoRecord demorecbuf[GUNMGR_DEMO_SLOTS];

namespace {

CSeam<CGunMgrHost> s_Host;

// Main modes the gun step treats apart, and the tutorial's recording slot.
constexpr int kModeTutorial = 5;
constexpr int kModeDemo = 6;
constexpr int kModeGame = 8;
constexpr int kTutorialSlot = 3;

// One axis of the position calibration; 1 when inside the calibrated area.
int AdjustAxis(unsigned char* out, unsigned short raw, float lo, float centre, float hi, unsigned screen)
{
    // The margin h widens the calibrated span a little beyond the screen edge. With lo 100, centre
    // 200 and a 640-pixel screen, h is 0.1, m is 110 and start is 89: a reading of 100 gives byte
    // 12 and 150 gives 70.
    const float v = raw;
    const float h = 32.0f / (static_cast<float>(screen) * 0.5f);
    if (v < centre) {
        const float m = (centre - lo) * (1.0f + h);
        // A calibration with no span (or an inverted one) would divide by zero: such
        // an axis is off the screen.
        if (!(m > 0.0f) || std::isinf(m)) {
            *out = 0;
            return 0;
        }
        const float start = lo - h * m;
        if (v < start) {
            *out = 0;
            return 0;
        }
        // Near the centre the quotient can pass 128, so it is capped where the upper half begins.
        int b = static_cast<int>((v - start) * 128.0f / m);
        *out = static_cast<unsigned char>(b > 128 ? 128 : b);
        return 1;
    }
    const float m = (hi - centre) * (1.0f + h);
    if (!(m > 0.0f) || std::isinf(m) || v - centre > m) {
        *out = 255;
        return 0;
    }
    // Kept within 128 to 255, because a reading at the far end of the widened span works out as
    // 256, which would wrap to 0 in a byte.
    int b = static_cast<int>((v - centre) * 128.0f / m + 128.0f);
    *out = static_cast<unsigned char>(b < 128 ? 128 : b > 255 ? 255 : b);
    return 1;
}

float AccelAxis(unsigned short raw, unsigned short max)
{
    // Deflection is measured from the middle value 0x8000 in either direction, and the first 37.5%
    // of max is a dead zone. With max 16000 the zone is 6000, so a deflection of 11000 gives 5000
    // / 10000 = 0.5, and 16000 or more gives 1. A max of 0 leaves no span and gives 0.
    const int d = std::abs(static_cast<int>(raw) - 0x8000);
    const int z = static_cast<int>(max * 0.375f);
    if (d > z && max - z > 0)
        return static_cast<float>((d < max ? d : max) - z) / static_cast<float>(max - z);
    return 0.0f;
}

CGunMgr::INPUT_SET* Record(unsigned char player, unsigned int flag)
{
    // Callers get null before the manager exists or for a player above 1, and turn that into zero
    // answers.
    if (!pGunMgr || player > 1)
        return nullptr;
    return &pGunMgr->m_Input[flag ? player + 2 : player];
}

// A number other than 0 is taken as player 1.
GunAccelAdjustValueType* AccelOf(int player) { return ConfigMgr_GetGunAccelAdjust(player == 0 ? 0 : 1); }

void SetOutputBits(uint8_t bit0, uint8_t bit1, unsigned int on0, unsigned int on1)
{
    // Lamps and vibrators share this output byte, so just the two named bits are cleared and the
    // others are written back as they were.
    uint8_t v = JvsMgr_GetGeneralOutput1() & static_cast<uint8_t>(~(bit0 | bit1));
    if (on0)
        v |= bit0;
    if (on1)
        v |= bit1;
    JvsMgr_SetGeneralOutput1(v);
}

} // namespace

CGunMgrHost* GunMgrHost_Install(CGunMgrHost* host)
{
    return s_Host.Install(host);
}

CGunMgrHost* GunMgr_GetHost() { return s_Host.Get(); }

void CGunMgr::Init(INPUT_SET* record)
{
    // The source is set once in the constructor; losing it here would switch the player to source
    // 0, the I/O board.
    int source = record->source;
    memset(record, 0, sizeof *record);
    record->source = source;
}

CGunMgr::~CGunMgr()
{
    // Cleared only if it still points here, so that destroying an old manager does not hide a
    // newer one.
    if (pGunMgr == this)
        pGunMgr = nullptr;
}

#if VARN_TESTMODE_BUILD

CGunMgr::CGunMgr(MlTask* parent)
    : CGunMgrBase(parent), m_Input{}, m_PadX(0), m_PadY(0), m_InputMode(0), m_ReqInputMode(-1), m_ReplayFrame(0)
{
    pGunMgr = this;
}

void CGunMgr::Main() {}

void new_GunMgr() { new CGunMgr(nullptr); }

void delete_GunMgr()
{
    // The destructor has cleared pGunMgr by then, and deleting null does nothing, so a second call
    // does no harm.
    delete pGunMgr;
    pGunMgr = nullptr;
}

#else

CGunMgr::CGunMgr(MlTask* parent) : MlTask(parent), m_Input{}
{
    // The sources must be chosen before the Init loop, which keeps them while clearing the rest.
    // Without an I/O board player 0 gets the mouse and player 1 the pad.
    const int jvs = JvsMgr_IsHave();
    m_Input[0].source = jvs ? GUNMGR_SOURCE_JVS : GUNMGR_SOURCE_MOUSE;
    m_Input[1].source = jvs ? GUNMGR_SOURCE_JVS : GUNMGR_SOURCE_PAD;
    for (INPUT_SET& r : m_Input)
        Init(&r);
    unsigned w = 0, h = 0;
    ConfigMgr_GetScreenSize(&w, &h);
    // The pad's cursor starts in the middle of the screen.
    m_PadX = static_cast<int>(w / 2);
    m_PadY = static_cast<int>(h / 2);
    m_InputMode = GUNMGR_INPUT_LIVE;
    m_ReqInputMode = -1;
    m_ReplayFrame = 0;
    pGunMgr = this;
}

void new_GunMgr(MlTask* parent) { new CGunMgr(parent); }

#endif

void CGunMgr::DemoModeChg()
{
    // A request waits in m_ReqInputMode until the next frame begins, so the mode does not change
    // halfway through one. Any mode but live rewinds the recording to its first frame.
    if (m_ReqInputMode == -1)
        return;
    m_InputMode = m_ReqInputMode;
    if (m_ReqInputMode != 0)
        m_ReplayFrame = 0;
    m_ReqInputMode = -1;
}

void CGunMgr::MainProc(INPUT_SET* r, unsigned char player)
{
    CGunMgrHost& host = *s_Host.Get();
    const int mode = host.GetMainMode();
    // The old trigger and button states are kept for the press and release tests at the end,
    // because the flags are cleared next. Target and swing rate are not cleared: a gun that leaves
    // the screen keeps its last aim, and the rate has meaning only together with swingOn.
    const int shotBefore = r->shotOn;
    const int swBefore = r->swOn;
    r->shotOn = r->reloadOn = r->swOn = r->swingOn = r->ySwingOn = r->startOn = 0;

    unsigned w = 0, h = 0;
    ConfigMgr_GetScreenSize(&w, &h);

    switch (r->source) {
    case GUNMGR_SOURCE_JVS: {
        const JVS_NODE* node = GunMgr_GetJvsNodeData();
        if (!node)
            break;
        const DIGITALSW* sw = player == 0 ? node->player1 : node->player2;
        const uint8_t sw1 = sw[0].on;
        const uint8_t sw2 = sw[1].on;
        int inside = 0;
        // Bit 0 set means the gun sees no screen. Otherwise the position is taken from analog
        // channels 0 and 1 for player 0, or 2 and 3 for player 1, and it must also fall inside the
        // calibrated area.
        if (!(sw1 & 0x01)) {
            const GunAdjustValueType* cal = ConfigMgr_GetGunAdjust(player);
            unsigned char x, y;
            if (cal && GetAdjstGunPos(&x, &y, node->analog[2 * player].on, node->analog[2 * player + 1].on, cal,
                                      player)) {
                r->targetX = x;
                r->targetY = y;
                inside = 1;
            }
        }
        // The tutorial plays itself: a gun off the screen must not reload there.
        if (!inside && mode != kModeTutorial)
            r->reloadOn = 1;
        r->startOn = (sw1 & 0x80) ? 1 : 0;
        r->shotOn = (sw1 & 0x02) ? 1 : 0;
        r->swOn = (sw2 & 0x80) ? 1 : 0;
        if (const GunAccelAdjustValueType* accel = ConfigMgr_GetGunAccelAdjust(player)) {
            float ax, ay;
            // Shake uses channels 4 and 5 for player 0, 6 and 7 for player 1. Either axis counts
            // as a swing and the stronger one gives the rate; the Y axis is also flagged apart,
            // since CPlayer reloads on it.
            GetAdjstGunAccel(&ax, &ay, node->analog[4 + 2 * player].on, node->analog[5 + 2 * player].on, accel);
            if (ax > 0.0f || ay > 0.0f) {
                r->swingOn = 1;
                r->swingRate = ax > ay ? ax : ay;
            }
            if (ay > 0.0f)
                r->ySwingOn = 1;
        }
        break;
    }
    case GUNMGR_SOURCE_MOUSE: {
        GunMgrMouseState m{};
        if (!host.GetMouse(&m) || w == 0 || h == 0)
            break;
        // Scaled to 65535 first and then divided by 256, so that the right edge stays in a byte:
        // the middle of the screen gives 127 and the full width 255.
        r->targetX = static_cast<uint8_t>(static_cast<int>(m.x / static_cast<float>(w) * 65535.0f) / 256);
        r->targetY = static_cast<uint8_t>(static_cast<int>(m.y / static_cast<float>(h) * 65535.0f) / 256);
        r->shotOn = (m.held & 0x01) ? 1 : 0;
        r->swOn = (m.held & 0x04) ? 1 : 0;
        // Taken from the newly pressed bits, so holding the button makes one swing, not one per
        // frame.
        r->swingOn = r->ySwingOn = (m.pressed & 0x02) ? 1 : 0;
        // Start needs the three buttons held together.
        r->startOn = (m.held & 0x07) == 0x07 ? 1 : 0;
        if (r->swingOn)
            r->swingRate = 1.0f;
        break;
    }
    case GUNMGR_SOURCE_PAD: {
        const int ax = host.GetPadAnalog(1);
        const int ay = host.GetPadAnalog(0);
        // The stick moves the cursor by a quarter of its deflection a frame; the integer division
        // drops values from -3 to 3. Y is subtracted because screen Y grows downwards.
        m_PadX += ax / 4;
        m_PadY -= ay / 4;
        host.DebugPrint(m_PadX, m_PadY, "o");
        if (ax)
            IzLogPrint("x %d", ax);
        if (ay)
            IzLogPrint("y %d", ay);
        m_PadX = m_PadX < 0 ? 0 : m_PadX > static_cast<int>(w) ? static_cast<int>(w) : m_PadX;
        m_PadY = m_PadY < 0 ? 0 : m_PadY > static_cast<int>(h) ? static_cast<int>(h) : m_PadY;
        if (w && h) {
            // The cursor on the far edge would make 256: it stays the last byte.
            int tx = m_PadX * 256 / static_cast<int>(w);
            int ty = m_PadY * 256 / static_cast<int>(h);
            r->targetX = static_cast<uint8_t>(tx > 255 ? 255 : tx);
            r->targetY = static_cast<uint8_t>(ty > 255 ? 255 : ty);
        }
        const unsigned b = host.GetPadButtons();
        r->shotOn = (b >> 4) & 1;
        r->reloadOn = (b >> 5) & 1;
        r->swOn = (b >> 7) & 1;
        r->swingOn = (b >> 8) & 1;
        r->startOn = (b >> 12) & 1;
        if (r->swingOn)
            r->swingRate = 1.0f;
        break;
    }
    default:
        break;
    }

    // The operator's books count only in the real game mode. Trigger and button are counted on a
    // change of state, the sub-weapon button when it is let go, and the shake on each frame it is
    // on.
    if (mode == kModeGame) {
        if (!shotBefore && r->shotOn)
            ConfigMgr_SetBookPlGunTriggerPress(player);
        else if (shotBefore && !r->shotOn)
            ConfigMgr_SetBookPlGunTriggerRelease(player);
        if (swBefore && !r->swOn)
            ConfigMgr_SetBookPlGunWeaponButtonPress(player);
        if (r->swingOn)
            ConfigMgr_SetBookPlGunShake(player);
    }
}

#if !VARN_TESTMODE_BUILD

void CGunMgr::Main()
{
    CGunMgrHost& host = *s_Host.Get();
    DemoModeChg();
    MainProc(&m_Input[0], 0);
    MainProc(&m_Input[1], 1);
    // The copy must come before the replay below, which overwrites record 0, so that records 2 and
    // 3 still tell what the guns did.
    m_Input[2] = m_Input[0];
    m_Input[3] = m_Input[1];

    if (m_InputMode == GUNMGR_INPUT_REPLAY) {
        const int mode = host.GetMainMode();
        int slot;
        if (mode == kModeTutorial)
            slot = kTutorialSlot;
        else if (mode == kModeDemo)
            slot = host.GetDemoNo();
        else
            slot = host.GetStageNo() == 0 && host.GetSceneNo() == 0 ? 0 : -1;
        // Without a usable recording the live input stays in record 0.
        if (slot < 0 || slot >= GUNMGR_DEMO_SLOTS || !demorecbuf[slot].target)
            return;
        const GunDemoRecord& rec = demorecbuf[slot];
        const int i = m_ReplayFrame;
        INPUT_SET& r = m_Input[0];
        // Frame i takes two target bytes, at 2 * i and 2 * i + 1. The recording has no start or
        // off-screen flag, so those two stay live and a real start press is still seen during a
        // replay.
        r.targetX = rec.target[2 * i];
        r.targetY = rec.target[2 * i + 1];
        if (rec.button) {
            const uint8_t b = rec.button[i];
            r.shotOn = b & 1;
            r.ySwingOn = (b >> 1) & 1;
            r.swOn = (b >> 2) & 1;
            r.swingOn = (b >> 3) & 1;
        }
        if (rec.swingRate)
            r.swingRate = rec.swingRate[i] != 0.0f ? 2.0f : 0.0f;
        // The recording's random states make the enemies act as they did when it was made.
        // A recording's states need not be 8-byte aligned in its bank item.
        const auto state = [](const uint64_t* column, int k) {
            uint64_t s;
            std::memcpy(&s, column + k, sizeof s);
            return s;
        };
        if (rec.kfRandom) {
            KfRandomSeed(state(rec.kfRandom, 2 * i));
            KfRandomSeedI(state(rec.kfRandom, 2 * i + 1));
        }
        if (rec.zellRandom)
            host.SetGameRandomSeeds(state(rec.zellRandom, 2 * i), state(rec.zellRandom, 2 * i + 1));
        // While the game is paused the same frame is played again. At the last frame the index
        // stops, so the arrays are not read past GUNMGR_DEMO_FRAMES.
        if (host.GetPauseLevel() == 0 && m_ReplayFrame + 1 < GUNMGR_DEMO_FRAMES)
            m_ReplayFrame++;
    } else if (m_InputMode == GUNMGR_INPUT_SPARE) {
        m_Input[0] = m_Input[4];
    }
}

#endif

void GunMgr_Init(unsigned char player)
{
    if (!pGunMgr || player > 1)
        return;
    // Both the effective and the live record are cleared, so neither flag value gives an old press
    // afterwards.
    CGunMgr::Init(&pGunMgr->m_Input[player]);
    CGunMgr::Init(&pGunMgr->m_Input[player + 2]);
}

JVS_NODE* GunMgr_GetJvsNodeData()
{
    if (!pGunMgr)
        return nullptr;
    return static_cast<JVS_NODE*>(JvsMgr_GetNodeDataPtr(0));
}

int GunMgr_GetGunTarget(unsigned char* x, unsigned char* y, unsigned char player, unsigned int flag)
{
    // Without a record the outputs are still written, as 0, and the result 0 tells that case from
    // a gun aiming at the top left corner.
    const CGunMgr::INPUT_SET* r = Record(player, flag);
    if (x)
        *x = r ? r->targetX : 0;
    if (y)
        *y = r ? r->targetY : 0;
    return r ? 1 : 0;
}

int GunMgr_GetGunTarget(float* x, float* y, unsigned char player, unsigned int flag)
{
    const CGunMgr::INPUT_SET* r = Record(player, flag);
    if (x)
        *x = r ? r->targetX / 255.0f : 0.0f;
    if (y)
        *y = r ? r->targetY / 255.0f : 0.0f;
    return r ? 1 : 0;
}

namespace {

// One field of a record; 0 without a gun manager or for another player number.
template <typename T>
T Field(T CGunMgr::INPUT_SET::*field, unsigned char player, unsigned int flag)
{
    const CGunMgr::INPUT_SET* r = Record(player, flag);
    return r ? r->*field : T{};
}

} // namespace

int GunMgr_GetShotOn(unsigned char player, unsigned int flag) { return Field(&CGunMgr::INPUT_SET::shotOn, player, flag); }
int GunMgr_GetReloadOn(unsigned char player, unsigned int flag) { return Field(&CGunMgr::INPUT_SET::reloadOn, player, flag); }
int GunMgr_GetSWOn(unsigned char player, unsigned int flag) { return Field(&CGunMgr::INPUT_SET::swOn, player, flag); }
int GunMgr_GetSwingOn(unsigned char player, unsigned int flag) { return Field(&CGunMgr::INPUT_SET::swingOn, player, flag); }
int GunMgr_GetYSwingOn(unsigned char player, unsigned int flag) { return Field(&CGunMgr::INPUT_SET::ySwingOn, player, flag); }
int GunMgr_GetStartOn(unsigned char player, unsigned int flag) { return Field(&CGunMgr::INPUT_SET::startOn, player, flag); }
float GunMgr_GetSwingRate(unsigned char player, unsigned int flag) { return Field(&CGunMgr::INPUT_SET::swingRate, player, flag); }

int GetAdjstGunPos(unsigned char* x, unsigned char* y, unsigned short rawX, unsigned short rawY,
                   const GunAdjustValueType* c, int /*player*/)
{
    unsigned w = 0, h = 0;
    ConfigMgr_GetScreenSize(&w, &h);
    // Both axes are worked out before the results are joined, so y is written even when x is off
    // the screen.
    int inX = AdjustAxis(x, rawX, c->minX, c->centerX, c->maxX, w);
    int inY = AdjustAxis(y, rawY, c->minY, c->centerY, c->maxY, h);
    return inX && inY;
}

void GetAdjstGunAccel(float* x, float* y, unsigned short rawX, unsigned short rawY, const GunAccelAdjustValueType* c)
{
    *x = AccelAxis(rawX, c->x);
    *y = AccelAxis(rawY, c->y);
}

void GetRawGunAccel(unsigned short out[2], int player)
{
    // For another player number the array is left untouched.
    if (player != 0 && player != 1)
        return;
    const JVS_NODE* node = GunMgr_GetJvsNodeData();
    if (!node) {
        // No reading is no deflection.
        out[0] = out[1] = 0;
        return;
    }
    // Gives the distance from the middle value without dead zone or scaling: a raw 0x7000 gives
    // 0x1000.
    for (int k = 0; k < 2; ++k)
        out[k] = static_cast<unsigned short>(std::abs(static_cast<int>(node->analog[4 + 2 * player + k].on) - 0x8000));
}

void GetGunAccelAdjustValue(GunAccelAdjustValueType* value, int player)
{
    if (const GunAccelAdjustValueType* a = AccelOf(player))
        *value = *a;
}

void SetGunAccelAdjustValue(const GunAccelAdjustValueType* value, int player)
{
    // AccelOf points into the stored settings, so the value is changed in place and then an update
    // of the stored data is requested.
    if (GunAccelAdjustValueType* a = AccelOf(player)) {
        *a = *value;
        ConfigMgr_ReqEepDataUpdate();
    }
}

void SetGunAccelDefault(int player) { SetGunAccelAdjustValue(&DefaultGunAccelAdjustValue, player); }

void OutputPlStartLamp(unsigned int player0, unsigned int player1) { SetOutputBits(0x80, 0x10, player0, player1); }

void OutputPlGunVibrator(unsigned int player0, unsigned int player1) { SetOutputBits(0x40, 0x08, player0, player1); }

int IsGunVibratorEnable()
{
    // The motors need both region 2 and bit 0x04 of the switches.
    if (ConfigMgr_GetRegion() != 2)
        return 0;
    const ARCADE_CONTEXT* c = JvsMgr_GetArcadeContext(1);
    return (c->dipsw & 0x04) ? 1 : 0;
}
