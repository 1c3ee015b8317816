/*
 * Turns the rail camera's frame number into the boss's sounds. The area Exec methods ask BossMgr
 * for the current fight step and compare the frame with fixed thresholds; a threshold that has
 * been reached fires once, because a member flag latches it. The area's Init must therefore run on
 * entry, or flags left from the last visit keep its sounds silent. Footsteps and area splashes
 * also create water effects through the body interface, while the Play methods can be called
 * directly, past the area flags. SoundMain has to run regularly, as it counts down the pause
 * between damage sounds.
 */
#include "game/bosses/stage1/Boss1Sound.h"

#include <iterator>
#include <new>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/base/BossStepDef.h"
#include "game/bosses/stage1/Boss1Effect.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "kf_varn/KfMath.h"

namespace {

// The footstep tables (camera frames, one per block) live in the area Exec that
// steps them.

// The feet: even table entries step with the one, odd with the other.
constexpr int kFootNodes[2] = {7, 15};

// The voice lines: text, frames shown, voice stream.
struct Voice {
    int text;
    float display;
    int stream;
};
constexpr Voice kVoiceArea03 = {57, 180.0f, 0x1008B};
constexpr Voice kVoiceArea04 = {69, 100.0f, 0x100BD};
constexpr Voice kVoiceBlock06 = {67, 180.0f, 0x10046};
constexpr Voice kVoiceBlock07 = {70, 100.0f, 0x100BE};

// Area 01's frames for one of its two blocks.
struct Area01 {
    // The three fight steps in order: footsteps, then the growl, then bite, howl and splash.
    int steps[3];
    const float* foot;
    int footCount;
    // Frames from which the sounds are due; in block 0 the third step bites at 660, splashes at
    // 780 and howls at 800.
    float grrr, bite, howl, splash;
};
// Due frame of the footstep that replaces bite, howl and splash when the third step runs released.
constexpr float kReleasedStep01 = 35.0f;

// One block of area 06.
struct Area06 {
    // Block numbers count from 0, so 2 goes with the steps of block 03.
    int block;
    int steps[2];
    const float* foot;
    int footCount;
    const Voice* voice; // null: none
    int voiceStep;      // 0: either step
    float voiceFrom;
};

// Keeps no handle, so a sound started here cannot be stopped from this class; the chain goes
// through m_PlyHandle instead.
void Play(int id) { SoundMgr_SePlay(id, 1.0f); }

} // namespace

// A negative handle is recorded in m_bNoHandle: the chain then stays silent and the destructor
// frees nothing, while the other sounds still play. A null body is accepted and costs only the
// water effects.
CST1BOSSSOUND::CST1BOSSSOUND(IST1BossSoundBody* body)
    : m_pBody(body), m_PlyHandle(SoundMgr_SeGetPlyHandle()), m_bNoHandle(0), m_FootFlag{}, m_bChainStop(0),
      m_bChainStop2(0), m_bChainStart(0), m_bSubTitle(0), m_bChainPlaying(0), m_bSplash(0), m_bGrrr(0), m_bGrrr2(0),
      m_bBite(0), m_bHowl(0), m_bBreakWall(0), m_bArea03{}, m_DamageWait(0.0f)
{
    if (m_PlyHandle < 0)
        m_bNoHandle = 1;
}

CST1BOSSSOUND::~CST1BOSSSOUND()
{
    // The object owns its handle; copying is deleted in the header, so two objects cannot free the
    // same one.
    if (!m_bNoHandle)
        SoundMgr_SeFreePlyHandle(m_PlyHandle);
}

void CST1BOSSSOUND::SoundMain()
{
    m_DamageWait -= FrameRateMgr_GetDiffByVcntf();
    // The clamp must land on exactly 0, because PlayDamage tests for inequality: a leftover of
    // -0.5 would mute the damage sound for good.
    if (m_DamageWait < 0.0f)
        m_DamageWait = 0.0f;
}

void CST1BOSSSOUND::PlayHowl() { Play(ST1BOSSSOUND_HOWL); }

void CST1BOSSSOUND::PlayFootStep()
{
    // The draw keeps the stream where a recorded game expects it.
    ZellRandomF();
    Play(ST1BOSSSOUND_FOOTSTEP);
}

void CST1BOSSSOUND::PlayDropKick() { Play(ST1BOSSSOUND_DROPKICK); }

void CST1BOSSSOUND::PlayDamage()
{
    // A hit during the wait is dropped, not queued.
    if (m_DamageWait != 0.0f)
        return;
    Play(ST1BOSSSOUND_DAMAGE);
    m_DamageWait += ST1BOSSSOUND_DAMAGE_WAIT;
}

void CST1BOSSSOUND::PlayDead() { Play(ST1BOSSSOUND_DEAD); }
void CST1BOSSSOUND::PlayBreakWall() { Play(ST1BOSSSOUND_BREAKWALL); }
void CST1BOSSSOUND::PlayBite() { Play(ST1BOSSSOUND_BITE); }
void CST1BOSSSOUND::PlayGrrr() { Play(ST1BOSSSOUND_GRRR); }
void CST1BOSSSOUND::PlayDown() { Play(ST1BOSSSOUND_DOWN); }
void CST1BOSSSOUND::PlaySplashPlayer() { Play(ST1BOSSSOUND_SPLASHPLAYER); }
void CST1BOSSSOUND::PlayWaterSlope() { Play(ST1BOSSSOUND_WATERSLOPE); }

void CST1BOSSSOUND::PlayChain()
{
    if (m_bNoHandle || m_bChainPlaying)
        return;
    m_bChainPlaying = 1;
    // Only a handle still valid plays, and only once the package's cue sheet is in.
    SoundMgr_SeStart(m_PlyHandle, ST1BOSSSOUND_CHAIN, 1.0f);
}

void CST1BOSSSOUND::StopChain()
{
    if (m_bNoHandle || !m_bChainPlaying)
        return;
    // StopChain does nothing unless PlayChain has set this mark, so the timed stops in area 03 are
    // harmless when no chain was started.
    m_bChainPlaying = 0;
    SoundMgr_SeStop(m_PlyHandle);
}

// ---- Helpers ----

void CST1BOSSSOUND::ClearAreaFlags()
{
    for (int32_t& f : m_FootFlag)
        f = 0;
    // The chain's mark follows the sound itself, which an area entry does not stop.
    m_bChainStop = m_bChainStop2 = m_bChainStart = m_bSubTitle = 0;
    m_bSplash = m_bGrrr = m_bGrrr2 = m_bBite = m_bHowl = m_bBreakWall = 0;
    for (int32_t& f : m_bArea03)
        f = 0;
}

// The flag is set before the sound starts, and due is a "reached" test, so a camera that skips
// past the exact frame still triggers the sound on the next call.
void CST1BOSSSOUND::Once(int32_t* flag, bool due, void (CST1BOSSSOUND::*play)())
{
    if (*flag || !due)
        return;
    *flag = 1;
    (this->*play)();
}

// Marks the table entries that the frame has passed and sounds the first one newly passed. With
// {152, 182, 228, ...} and a first call at frame 190, entry 0 sounds on node 7, entry 1 is marked
// silently, and 228 waits for a later call. This also limits the random draws in PlayFootStep to
// one per call.
void CST1BOSSSOUND::Footsteps(const float* frames, int count, float frame)
{
    bool stepped = false;
    for (int i = 0; i < count && i < ST1BOSSSOUND_FOOT_MAX; ++i) {
        if (m_FootFlag[i] || frame < frames[i])
            continue;
        m_FootFlag[i] = 1;
        // One footstep a frame: entries passed in the same frame are only marked.
        if (stepped)
            continue;
        stepped = true;
        PlayFootStep();
        KfVectorNNGL foot;
        // The sound has already started, so a missing body or node position loses only the water;
        // the loop goes on marking entries.
        if (!m_pBody || !m_pBody->SoundBodyNodePos(kFootNodes[i & 1], &foot))
            continue;
        foot.y -= ST1BOSSSOUND_FOOT_DROP;
        foot.w = 1.0f;
        KfMatrixNNGL at;
        KfUnitMatrix(&at);
        KfTranslateMatrix(&at, &at, &foot);
        KfRotateMatrixY(&at, &at, m_pBody->SoundBodyYaw());
        // The effect is handed to the boss's task and no pointer is kept here; if the allocation
        // fails, the step has no water.
        new (std::nothrow) CST1BOSSACR_FOOTSTEPWATER(m_pBody->SoundBodyTask(), &at, nullptr);
    }
}

void CST1BOSSSOUND::VoiceLine(float frame, float from, int text, float display, int voice)
{
    // One flag serves the lines of all areas, so an entry into an area speaks at most one line.
    if (m_bSubTitle || frame < from)
        return;
    // Marked also when no buffer is free: the line is not tried again.
    m_bSubTitle = 1;
    STMgr_EntryText(0, text, display, 0.0f, voice);
}

void CST1BOSSSOUND::SpawnSplash(int which)
{
    // The effects need the boss's task as parent, so without a body the splash is heard but not
    // seen.
    if (!m_pBody)
        return;
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    if (which == 1)
        new (std::nothrow) CST1BOSSACR_AREA01_SPLASH(m_pBody->SoundBodyTask(), &unit, 0);
    else
        new (std::nothrow) CST1BOSSACR_AREA04_SPLASH(m_pBody->SoundBodyTask(), &unit, 0);
}

// ---- The areas ----

void CST1BOSSSOUND::SoundAREA0102Init() { ClearAreaFlags(); }

void CST1BOSSSOUND::SoundAREA0102Exec(float frame, unsigned int released, int block, unsigned int)
{
    static constexpr float fFootTbl[] = {0, 24, 49, 73, 100, 124, 149, 173, 200, 224, 249, 273, 350};
    static constexpr float fFootTbl_m05[] = {220, 240, 274, 316, 354, 384, 408, 434, 464,
                                             490, 510, 534, 560, 590, 614, 640, 660, 686};
    // Footsteps stops at ST1BOSSSOUND_FOOT_MAX entries, the size of the flag array; a longer table
    // would lose its tail without notice.
    static_assert(std::size(fFootTbl_m05) <= ST1BOSSSOUND_FOOT_MAX);
    static const Area01 kArea01[2] = {
        {{ST01ABLOCK0101, ST01ABLOCK0102, ST01ABLOCK0103}, fFootTbl, int(std::size(fFootTbl)), 420, 660, 800, 780},
        {{ST01ABLOCK0501, ST01ABLOCK0502, ST01ABLOCK0503}, fFootTbl_m05, int(std::size(fFootTbl_m05)), 780, 1020,
         1160, 1140},
    };
    // Only blocks 0 and 4 have timings here; for other blocks the call does nothing.
    const Area01* a = block == 0 ? &kArea01[0] : block == 4 ? &kArea01[1] : nullptr;
    if (!a)
        return;
    const int step = BossMgr_GetBossStageState();
    if (step == a->steps[0]) {
        Footsteps(a->foot, a->footCount, frame);
    } else if (step == a->steps[1]) {
        Once(&m_bGrrr, frame >= a->grrr, &CST1BOSSSOUND::PlayGrrr);
    } else if (step == a->steps[2]) {
        if (released) {
            // Shares m_bSplash with the splash below: whichever comes first in this entry
            // suppresses the other.
            Once(&m_bSplash, frame >= kReleasedStep01, &CST1BOSSSOUND::PlayFootStep);
            return;
        }
        Once(&m_bBite, frame >= a->bite, &CST1BOSSSOUND::PlayBite);
        Once(&m_bHowl, frame >= a->howl, &CST1BOSSSOUND::PlayHowl);
        // Written out instead of using Once because the sound and the water effect hang on the
        // same flag.
        if (!m_bSplash && frame >= a->splash) {
            m_bSplash = 1;
            PlaySplashPlayer();
            SpawnSplash(1);
        }
    }
}

void CST1BOSSSOUND::SoundAREA03Init() { ClearAreaFlags(); }

void CST1BOSSSOUND::SoundAREA03Exec(float frame, unsigned int released)
{
    static constexpr float fFootTbl[] = {28, 78, 128, 178};
    const int step = BossMgr_GetBossStageState();
    if (step == ST01ABLOCK0201) {
        Footsteps(fFootTbl, int(std::size(fFootTbl)), frame);
        // Has a flag apart from m_bChainStop2, as the chain can be stopped in the first step and
        // again in the second within one entry.
        Once(&m_bChainStop, frame >= 130.0f, &CST1BOSSSOUND::StopChain);
        VoiceLine(frame, 350.0f, kVoiceArea03.text, kVoiceArea03.display, kVoiceArea03.stream);
    } else if (step == ST01ABLOCK0202) {
        if (!released) {
            Once(&m_bChainStart, frame >= 840.0f, &CST1BOSSSOUND::PlayChain);
            Once(&m_bChainStop2, frame >= 960.0f, &CST1BOSSSOUND::StopChain);
        } else {
            // Due at once: a release stops the chain without waiting for frame 960, and this
            // branch does not start it again.
            Once(&m_bChainStop2, true, &CST1BOSSSOUND::StopChain);
            Once(&m_bSplash, frame >= 15.0f, &CST1BOSSSOUND::PlaySplashPlayer);
        }
    }
    // Stands outside the step branches, so it depends on the frame alone.
    Once(&m_bBreakWall, frame >= 650.0f, &CST1BOSSSOUND::PlayBreakWall);
}

void CST1BOSSSOUND::SoundAREA04ABInit() { ClearAreaFlags(); }

void CST1BOSSSOUND::SoundAREA04ABExec(float frame, unsigned int released, unsigned int, unsigned int replay)
{
    static constexpr float fFootTbl_m04[] = {200, 220, 256, 296, 336, 370, 390, 416,
                                             444, 464, 490, 516, 542, 570, 590, 620};
    static_assert(std::size(fFootTbl_m04) <= ST1BOSSSOUND_FOOT_MAX);
    const int step = BossMgr_GetBossStageState();
    // Blocks 04 and 08 share their timings step by step; the voice line belongs to block 04 alone.
    if (step == ST01ABLOCK0401 || step == ST01ABLOCK0801) {
        Footsteps(fFootTbl_m04, int(std::size(fFootTbl_m04)), frame);
        if (step == ST01ABLOCK0401 && !replay)
            VoiceLine(frame, 80.0f, kVoiceArea04.text, kVoiceArea04.display, kVoiceArea04.stream);
        Once(&m_bGrrr, frame >= 700.0f, &CST1BOSSSOUND::PlayGrrr);
    } else if (step == ST01ABLOCK0402 || step == ST01ABLOCK0802) {
        // This second growl needs its own flag, since the first step has usually set m_bGrrr by
        // now.
        Once(&m_bGrrr2, frame >= 860.0f, &CST1BOSSSOUND::PlayGrrr);
    } else if (step == ST01ABLOCK0403 || step == ST01ABLOCK0803) {
        if (released) {
            Once(&m_bSplash, frame >= 30.0f, &CST1BOSSSOUND::PlayFootStep);
            return;
        }
        Once(&m_bBite, frame >= 1024.0f, &CST1BOSSSOUND::PlayBite);
        Once(&m_bHowl, frame >= 1096.0f, &CST1BOSSSOUND::PlayHowl);
        if (!m_bSplash && frame >= 1024.0f) {
            m_bSplash = 1;
            PlaySplashPlayer();
            SpawnSplash(4);
        }
    }
}

void CST1BOSSSOUND::SoundAREA0607Init() { ClearAreaFlags(); }

void CST1BOSSSOUND::SoundAREA0607Exec(float frame, unsigned int, unsigned int, int block, unsigned int replay)
{
    static constexpr float fFootTbl_m03[] = {152, 182, 228, 266, 314, 354, 400, 440, 700, 740};
    static constexpr float fFootTbl_m06[] = {152, 182, 228, 266, 314, 354, 400, 440, 700, 740};
    static constexpr float fFootTbl_m07[] = {184, 228, 268, 316, 356, 400, 440, 700, 740};
    static constexpr float fFootTbl_m09[] = {240, 280, 314, 350, 400, 440, 484, 528, 570, 610, 870, 910};
    // Each row covers both steps of its block with one footstep table. The marks are not cleared
    // between the steps, so the second step carries on where the first stopped, for example with
    // the entries at 700 and 740.
    static const Area06 kArea06[4] = {
        {2, {ST01ABLOCK0301, ST01ABLOCK0302}, fFootTbl_m03, int(std::size(fFootTbl_m03)), nullptr, 0, 0.0f},
        {5, {ST01ABLOCK0601, ST01ABLOCK0602}, fFootTbl_m06, int(std::size(fFootTbl_m06)), &kVoiceBlock06, 0, 30.0f},
        {6, {ST01ABLOCK0701, ST01ABLOCK0702}, fFootTbl_m07, int(std::size(fFootTbl_m07)), &kVoiceBlock07,
         ST01ABLOCK0701, 80.0f},
        {8, {ST01ABLOCK0901, ST01ABLOCK0902}, fFootTbl_m09, int(std::size(fFootTbl_m09)), &kVoiceBlock06, 0, 30.0f},
    };
    const int step = BossMgr_GetBossStageState();
    for (const Area06& a : kArea06) {
        if (a.block != block || (step != a.steps[0] && step != a.steps[1]))
            continue;
        Footsteps(a.foot, a.footCount, frame);
        // A replay skips the line without setting its flag. In block 6 the line is limited to the
        // first step; the other rows with a voice accept either step.
        if (a.voice && !replay && (a.voiceStep == 0 || a.voiceStep == step))
            VoiceLine(frame, a.voiceFrom, a.voice->text, a.voice->display, a.voice->stream);
    }
}
