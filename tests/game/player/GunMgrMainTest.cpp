// The game's per-frame gun step (the test program has none).
#include <gtest/gtest.h>

#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "game/player/GunMgr.h"
#include "game/player/GunMgrHost.h"
#include "kf_varn/KfMath.h"
#include "platform/PlSimBoard.h"
#include "system/varn/iz_arcadeserver.h"
#include "tests/fixtures/GameMgrBoard.h"

#include <string>
#include <vector>

namespace {

// The later parts' answers, as a test scripts them.
class ScriptedHost : public CGunMgrHost {
public:
    int GetMainMode() override { return mode; }
    int GetStageNo() override { return stage; }
    int GetSceneNo() override { return scene; }
    int GetDemoNo() override { return demo; }
    int GetPauseLevel() override { return pause; }
    // Returns 0 and leaves the state untouched while no mouse is scripted.
    int GetMouse(GunMgrMouseState* s) override
    {
        if (!hasMouse)
            return 0;
        *s = mouse;
        return 1;
    }
    // Channels other than 0 and 1 read as 0, which also keeps the index inside the two-element
    // array.
    int GetPadAnalog(int ch) override { return ch == 0 || ch == 1 ? padAnalog[ch] : 0; }
    unsigned GetPadButtons() override { return padButtons; }
    void SetGameRandomSeeds(uint64_t a, uint64_t b) override
    {
        seeds[0] = a;
        seeds[1] = b;
    }
    // Text adds up over calls, so a test that looks at one frame's output must clear the string
    // first.
    void DebugPrint(int x, int y, const char* text) override { printed += std::to_string(x) + "," + std::to_string(y) + text; }

    int mode = 0, stage = 0, scene = 0, demo = -1, pause = 0;
    bool hasMouse = false;
    GunMgrMouseState mouse{};
    int padAnalog[2] = {};
    unsigned padButtons = 0;
    uint64_t seeds[2] = {};
    std::string printed;
};

class GunMgrMain : public ::testing::Test {
protected:
    // The host goes in before a test makes its manager, and TearDown takes it out after the
    // manager is deleted, so the manager has a host throughout its life.
    void SetUp() override { GunMgrHost_Install(&host); }
    void TearDown() override
    {
        delete pGunMgr;
        // The recordings are global and point into arrays owned by a test body, which are gone by
        // now. Emptying the slots keeps the next test from replaying freed memory.
        for (GunDemoRecord& r : demorecbuf)
            r = GunDemoRecord{};
        GunMgrHost_Install(nullptr);
    }
    // Simulated switches and channels must be set before this exchange; the Main call after it
    // then works from them.
    void Frame()
    {
        IzArcadeServerExecute();
        IzArcadeServerIdleExecute();
    }
    // Records 0 and 1 hold what the game reads for the two players, 2 and 3 what their guns really
    // did, and 4 is the spare that can stand in for player 1.
    CGunMgr::INPUT_SET& Rec(int i) { return pGunMgr->m_Input[i]; }

    ScriptedHost host;
    GameMgrBoard board;
    // Declared before root, which keeps its address; members are destroyed in reverse, so root
    // goes first.
    MlTaskSystem tasks;
    MlTask root{&tasks};
};

// One gun is taken through a sequence in which aim, rate and press counts carry over, so the order
// of the steps matters. In the first step 0xC000 lies 16384 past the centre; over a span of
// 32665.6 that is 0.5016, giving 192.
TEST_F(GunMgrMain, JvsGunsOverScriptedFrames)
{
    board.PowerOnAndStart(0); // default calibration, 640 x 480
    new_GunMgr(&root);
    EXPECT_EQ(GUNMGR_SOURCE_JVS, Rec(0).source);
    EXPECT_EQ(GUNMGR_SOURCE_JVS, Rec(1).source);
    IzArcadeServerIdleExecute();
    const UserBackupPlayer& book = pConfigMgr->m_pBook->player[0];

    // In sw1, 0x02 is the trigger, 0x01 the off-screen signal and 0x80 start; in sw2, 0x80 is SW.
    // The presses and weapon columns are running totals. A trigger held from one step to the next
    // counts once, while SW counts when it is let go. Off the screen the last aim stays, and a
    // reload is reported in mode 8 but not in mode 5.
    struct Step {
        const char* what;
        int mode;
        uint8_t sw1, sw2;
        uint16_t x, y, sx, sy;
        int tx, ty, shot, reload, sw, swing, ySwing;
        float rate;
        int start;
        uint32_t presses, weapon;
        int shake;
    } steps[] = {
        {"aim and pull", 8, 0x02, 0, 0xC000, 0x4000, 0x8000, 0x8000, 192, 67, 1, 0, 0, 0, 0, 0.0f, 0, 1, 0, 0},
        {"off the screen keeps the aim", 8, 0x03, 0, 0x6000, 0xA000, 0x8000, 0x8000, 192, 67, 1, 1, 0, 0, 0, 0.0f, 0, 1, 0, 0},
        {"back on, start and SW held", 8, 0x80, 0x80, 0x6000, 0xA000, 0x8000, 0x8000, 97, 159, 0, 0, 1, 0, 0, 0.0f, 1, 1, 0, 0},
        {"SW still held", 8, 0x00, 0x80, 0x6000, 0xA000, 0x8000, 0x8000, 97, 159, 0, 0, 1, 0, 0, 0.0f, 0, 1, 0, 0},
        {"SW let go counts", 8, 0x00, 0x00, 0x6000, 0xA000, 0x8000, 0x8000, 97, 159, 0, 0, 0, 0, 0, 0.0f, 0, 1, 1, 0},
        {"shaken sideways", 8, 0x00, 0x00, 0x6000, 0xA000, 0xF500, 0x8000, 97, 159, 0, 0, 0, 1, 0, 1.0f, 0, 1, 1, 1},
        {"shaken up and down", 8, 0x00, 0x00, 0x6000, 0xA000, 0x8000, 0xB800, 97, 159, 0, 0, 0, 1, 1, 0.2f, 0, 1, 1, 1},
        {"still: the rate stays", 8, 0x00, 0x00, 0x6000, 0xA000, 0x8000, 0x8000, 97, 159, 0, 0, 0, 0, 0, 0.2f, 0, 1, 1, 0},
        {"outside the calibrated area", 8, 0x02, 0x00, 0xFFC0, 0x8000, 0x8000, 0x8000, 97, 159, 1, 1, 0, 0, 0, 0.2f, 0, 2, 1, 0},
        {"tutorial: off screen is no reload", 5, 0x01, 0x00, 0x8000, 0x8000, 0x8000, 0x8000, 97, 159, 0, 0, 0, 0, 0, 0.2f, 0, 2, 1, 0},
        {"not in GAME: nothing counted", 2, 0x02, 0x00, 0x8000, 0x8000, 0x8000, 0x8000, 128, 128, 1, 0, 0, 0, 0, 0.2f, 0, 2, 1, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        host.mode = s.mode;
        PlSimJvsSetPlayerSwitches(0, 0, s.sw1, s.sw2);
        PlSimJvsSetAnalog(0, 0, s.x);
        PlSimJvsSetAnalog(0, 1, s.y);
        PlSimJvsSetAnalog(0, 4, s.sx);
        PlSimJvsSetAnalog(0, 5, s.sy);
        Frame();
        // Cleared so that a 1 after Main can only come from this step's swing, not from an earlier
        // one.
        pConfigMgr->m_GunShake[0] = 0;
        pGunMgr->Main();
        const CGunMgr::INPUT_SET& r = Rec(0);
        EXPECT_EQ(s.tx, r.targetX);
        EXPECT_EQ(s.ty, r.targetY);
        EXPECT_EQ(s.shot, r.shotOn);
        EXPECT_EQ(s.reload, r.reloadOn);
        EXPECT_EQ(s.sw, r.swOn);
        EXPECT_EQ(s.swing, r.swingOn);
        EXPECT_EQ(s.ySwing, r.ySwingOn);
        EXPECT_FLOAT_EQ(s.rate, r.swingRate);
        EXPECT_EQ(s.start, r.startOn);
        EXPECT_EQ(s.presses, book.triggerPresses);
        EXPECT_EQ(s.weapon, book.weaponPresses);
        EXPECT_EQ(s.shake, pConfigMgr->m_GunShake[0]);
        // Compares the raw bytes of the whole record, any padding included, so the effective
        // record has to match the live one exactly.
        EXPECT_EQ(0, memcmp(&Rec(0), &Rec(2), sizeof r)); // live equals effective
        EXPECT_EQ(0, Rec(1).shotOn);
    }

    // Player 2 reads the second switch set and channels 2 and 3.
    PlSimJvsSetPlayerSwitches(0, 1, 0x82, 0x80);
    // The same raw position as in player 1's later steps, so the default calibration gives the
    // same 97 and 159.
    PlSimJvsSetAnalog(0, 2, 0x6000);
    PlSimJvsSetAnalog(0, 3, 0xA000);
    Frame();
    pGunMgr->Main();
    EXPECT_EQ(97, Rec(1).targetX);
    EXPECT_EQ(159, Rec(1).targetY);
    EXPECT_EQ(1, Rec(1).shotOn);
    EXPECT_EQ(1, Rec(1).swOn);
    EXPECT_EQ(1, Rec(1).startOn);
    EXPECT_EQ(0, memcmp(&Rec(1), &Rec(3), sizeof(CGunMgr::INPUT_SET)));
}

// With no readings to work from, Main still drops the shot, reload and start flags, so an old
// press does not repeat. The aim and swing rate keep their last values.
TEST_F(GunMgrMain, WithoutNodeDataOnlyTheFlagsAreCleared)
{
    GameHostReset(1); // present, never started
    ConfigMgr_Init(640, 480);
    new_GunMgr(&root);
    Rec(0).targetX = 40;
    Rec(0).shotOn = Rec(0).reloadOn = Rec(0).startOn = 1;
    Rec(0).swingRate = 0.5f;
    pGunMgr->Main();
    EXPECT_EQ(40, Rec(0).targetX);
    EXPECT_EQ(0, Rec(0).shotOn);
    EXPECT_EQ(0, Rec(0).reloadOn);
    EXPECT_EQ(0, Rec(0).startOn);
    EXPECT_EQ(0.5f, Rec(0).swingRate);
    ConfigMgr_Finish();
}

// The mouse position is scaled by the screen size with no calibration, so the middle gives 127,
// where a gun at its centre gives 128. At x = 100 of 640, int(0.15625 x 65535) = 10239, and 10239
// / 256 is cut to 39.
TEST_F(GunMgrMain, WithoutTheBoardPlayerOneAimsWithTheMouse)
{
    GameHostReset(0);
    ConfigMgr_Init(640, 480);
    new_GunMgr(&root);
    EXPECT_EQ(GUNMGR_SOURCE_MOUSE, Rec(0).source);
    EXPECT_EQ(GUNMGR_SOURCE_PAD, Rec(1).source);
    host.hasMouse = true;
    struct {
        float x, y;
        // Holding bit 1 shoots and bit 4 is SW. The last row holds all three bits with 2 newly
        // pressed, which adds the swing on both axes and start.
        uint8_t held, pressed;
        int tx, ty, shot, sw, swing, start;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {320, 240, 1, 0, 127, 127, 1, 0, 0, 0}, // int(0.5 x 65535) / 256
        {640, 480, 4, 0, 255, 255, 0, 1, 0, 0},
        {100, 300, 7, 2, 39, 159, 1, 1, 1, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        host.mouse = GunMgrMouseState{c.x, c.y, c.held, c.pressed};
        pGunMgr->Main();
        EXPECT_EQ(c.tx, Rec(0).targetX);
        EXPECT_EQ(c.ty, Rec(0).targetY);
        EXPECT_EQ(c.shot, Rec(0).shotOn);
        EXPECT_EQ(c.sw, Rec(0).swOn);
        EXPECT_EQ(c.swing, Rec(0).swingOn);
        EXPECT_EQ(c.swing, Rec(0).ySwingOn);
        EXPECT_EQ(c.start, Rec(0).startOn);
        EXPECT_EQ(0, Rec(0).reloadOn);
    }
    EXPECT_EQ(1.0f, Rec(0).swingRate);
    ConfigMgr_Finish();
}

// The cursor starts in the middle of the screen and moves by a quarter of each deflection, so the
// rows build on one another. Channel 1 moves it right and channel 0 moves it up: 40 on both takes
// 320, 240 to 330, 230. The aim is the position times 256 over the screen size: 330 x 256 / 640 =
// 132. At x = 640 that would be 256, so it is held at 255.
TEST_F(GunMgrMain, PlayerTwoSteersACursorWithTheDevelopmentPad)
{
    GameHostReset(0);
    ConfigMgr_Init(640, 480);
    new_GunMgr(&root);
    EXPECT_EQ(320, pGunMgr->m_PadX);
    EXPECT_EQ(240, pGunMgr->m_PadY);
    struct {
        int a0, a1;
        unsigned buttons;
        int px, py, tx, ty, shot, reload, sw, swing, start;
    } cases[] = {
        {40, 40, 0x0010, 330, 230, 132, 122, 1, 0, 0, 0, 0},
        {-3, 3, 0x0020, 330, 230, 132, 122, 0, 1, 0, 0, 0},   // a quarter rounds toward 0
        {0, 10000, 0x0080, 640, 230, 255, 122, 0, 0, 1, 0, 0}, // held at the edge
        {10000, -10000, 0x1100, 0, 0, 0, 0, 0, 0, 0, 1, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a0 << "," << c.a1);
        host.padAnalog[0] = c.a0;
        host.padAnalog[1] = c.a1;
        host.padButtons = c.buttons;
        // The text is emptied for each row, so the "o" found below must have been printed in this
        // frame.
        host.printed.clear();
        pGunMgr->Main();
        EXPECT_EQ(c.px, pGunMgr->m_PadX);
        EXPECT_EQ(c.py, pGunMgr->m_PadY);
        EXPECT_EQ(c.tx, Rec(1).targetX);
        EXPECT_EQ(c.ty, Rec(1).targetY);
        EXPECT_EQ(c.shot, Rec(1).shotOn);
        EXPECT_EQ(c.reload, Rec(1).reloadOn);
        EXPECT_EQ(c.sw, Rec(1).swOn);
        EXPECT_EQ(c.swing, Rec(1).swingOn);
        EXPECT_EQ(c.start, Rec(1).startOn);
        EXPECT_NE(std::string::npos, host.printed.find("o"));
    }
    ConfigMgr_Finish();
}

// A recording of four frames, each value telling its frame.
struct FourFrames {
    // Two values per frame, x then y: frame 2 is at indices 4 and 5. The two random state arrays
    // are paired in the same way, while buttons and rates have one entry per frame.
    uint8_t target[8] = {10, 110, 11, 111, 12, 112, 13, 113};
    uint8_t button[4] = {0x01, 0x02, 0x04, 0x08};
    uint64_t kf[8] = {100, 200, 101, 201, 102, 202, 103, 203};
    uint64_t zell[8] = {300, 400, 301, 401, 302, 402, 303, 403};
    float rate[4] = {0.0f, 0.5f, 0.0f, 1.0f};
    // Hands out pointers into this object, which must outlive the slot's use of them.
    GunDemoRecord Record() const { return {target, button, kf, zell, nullptr, rate}; }
};

// A step shows the frame at the counter and then moves the counter on, unless the game is paused.
// A paused step shows the same frame and restores the same random states again.
TEST_F(GunMgrMain, ReplayFromAFourFrameSlotWithRandomStatesAndThePauseRule)
{
    GameHostReset(1); // live input: no node data, so only flags are cleared
    ConfigMgr_Init(640, 480);
    new_GunMgr(&root);
    FourFrames rec;
    demorecbuf[0] = rec.Record();
    Rec(0).reloadOn = 0;
    // A leftover position, to prove that the replay request starts again from frame 0.
    pGunMgr->m_ReplayFrame = 99;
    pGunMgr->m_ReqInputMode = GUNMGR_INPUT_REPLAY;

    struct {
        int pause;
        int frameShown, frameAfter;
    } steps[] = {{0, 0, 1}, {1, 1, 1}, {1, 1, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}};
    for (auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "frame " << s.frameShown << " pause " << s.pause);
        host.pause = s.pause;
        pGunMgr->Main();
        const int i = s.frameShown;
        EXPECT_EQ(GUNMGR_INPUT_REPLAY, pGunMgr->m_InputMode);
        // The request is used up by the Main call that grants it.
        EXPECT_EQ(-1, pGunMgr->m_ReqInputMode);
        EXPECT_EQ(10 + i, Rec(0).targetX);
        EXPECT_EQ(110 + i, Rec(0).targetY);
        // The recorded button bits 0x01, 0x02, 0x04 and 0x08 are shot, vertical swing, SW and
        // swing, one in each frame.
        EXPECT_EQ(i == 0, Rec(0).shotOn);
        EXPECT_EQ(i == 1, Rec(0).ySwingOn);
        EXPECT_EQ(i == 2, Rec(0).swOn);
        EXPECT_EQ(i == 3, Rec(0).swingOn);
        // The recorded rates of 0.5 and 1.0 both play back as 2.0; a recorded 0 stays 0.
        EXPECT_EQ(i % 2 ? 2.0f : 0.0f, Rec(0).swingRate);
        EXPECT_EQ(uint64_t(100 + i), _kf_random_seed);
        EXPECT_EQ(uint64_t(200 + i), _kf_random_seed_int);
        EXPECT_EQ(uint64_t(300 + i), host.seeds[0]);
        EXPECT_EQ(uint64_t(400 + i), host.seeds[1]);
        EXPECT_EQ(s.frameAfter, pGunMgr->m_ReplayFrame);
        // The live record keeps what the gun did: nothing pressed.
        EXPECT_EQ(0, Rec(2).shotOn);
        EXPECT_EQ(0, Rec(2).swOn);
        EXPECT_EQ(0, Rec(2).swingOn);
    }

    // A request for live input keeps the frame; a new replay restarts it.
    pGunMgr->m_ReqInputMode = GUNMGR_INPUT_LIVE;
    pGunMgr->Main();
    EXPECT_EQ(4, pGunMgr->m_ReplayFrame);
    EXPECT_EQ(GUNMGR_INPUT_LIVE, pGunMgr->m_InputMode);
    ConfigMgr_Finish();
}

// Each slot's recording has its own aim value, slot number plus one, so the aim tells which slot
// was played. Mode 5 takes slot 3 and mode 6 the slot of the demo number, with nothing for -1 or
// 4. In mode 8, stage 0 with scene 0 takes slot 0.
TEST_F(GunMgrMain, TheModeChoosesTheRecordingAndTheLastFrameRepeats)
{
    GameHostReset(1);
    ConfigMgr_Init(640, 480);
    new_GunMgr(&root);
    std::vector<uint8_t> target[GUNMGR_DEMO_SLOTS];
    for (int s = 0; s < GUNMGR_DEMO_SLOTS; ++s) {
        target[s].assign(2 * GUNMGR_DEMO_FRAMES, static_cast<uint8_t>(s + 1));
        // The last frame's x differs from the rest, so reaching and repeating it can be told from
        // any earlier frame.
        target[s][2 * (GUNMGR_DEMO_FRAMES - 1)] = static_cast<uint8_t>(0xF0 + s);
        demorecbuf[s] = GunDemoRecord{target[s].data(), nullptr, nullptr, nullptr, nullptr, nullptr};
    }
    struct {
        int mode, demo, stage, scene;
        int slot; // -1: nothing replayed
    } cases[] = {{5, -1, 3, 1, 3}, {6, 2, 0, 0, 2}, {6, 0, 2, 2, 0}, {6, -1, 0, 0, -1}, {6, 4, 0, 0, -1},
                 {8, -1, 0, 0, 0}, {8, -1, 1, 0, -1}, {2, -1, 0, 1, -1}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " demo " << c.demo << " stage " << c.stage << " scene "
                                        << c.scene);
        host.mode = c.mode;
        host.demo = c.demo;
        host.stage = c.stage;
        host.scene = c.scene;
        // With no node data live input leaves the aim alone, so a 0 afterwards means that no
        // recording was played.
        Rec(0).targetX = 0;
        pGunMgr->m_ReqInputMode = GUNMGR_INPUT_REPLAY;
        pGunMgr->Main();
        EXPECT_EQ(c.slot < 0 ? 0 : c.slot + 1, Rec(0).targetX);
        EXPECT_EQ(c.slot < 0 ? 0 : 1, pGunMgr->m_ReplayFrame);
    }

    host.mode = 5;
    // No new request is made here, as one would set the counter back to 0. Mode 5 plays slot 3,
    // whose last x is 0xF0 + 3.
    pGunMgr->m_ReplayFrame = GUNMGR_DEMO_FRAMES - 1;
    for (int k = 0; k < 3; ++k) {
        pGunMgr->Main();
        EXPECT_EQ(0xF3, Rec(0).targetX);
        EXPECT_EQ(GUNMGR_DEMO_FRAMES - 1, pGunMgr->m_ReplayFrame);
    }

    // An emptied slot replays nothing.
    demorecbuf[3] = GunDemoRecord{};
    Rec(0).targetX = 0;
    pGunMgr->Main();
    EXPECT_EQ(0, Rec(0).targetX);

    // Input mode 3 plays the spare record.
    Rec(4).targetX = 201;
    Rec(4).startOn = 1;
    pGunMgr->m_ReqInputMode = GUNMGR_INPUT_SPARE;
    pGunMgr->Main();
    EXPECT_EQ(201, Rec(0).targetX);
    EXPECT_EQ(1, Rec(0).startOn);
    // The spare reaches the effective record; the live one still shows that start was not pressed.
    EXPECT_EQ(0, Rec(2).startOn);
    ConfigMgr_Finish();
}

} // namespace
