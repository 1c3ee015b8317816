// The stage-1 boss's sound sequencer, a plain object of the boss: each frame of an
// area the boss hands it the rail camera's frame, and at fixed frames of fixed fight
// steps it plays footsteps, growls, bites, howls and splashes, the looping chain on a
// play handle of its own, and the boss's voice lines with their subtitles; footsteps
// and splashes bring their water effects. Every sound of an area plays at most once
// per entry into the area.
#pragma once

#include <cstdint>

#include "kf_varn/KfTypes.h"

class MlTask;

// What the sequencer needs of the boss: the task its effects hang under, the world
// position of a node of its model and its yaw.
class IST1BossSoundBody {
public:
    virtual MlTask* SoundBodyTask() = 0;
    // 0 when the node has no position.
    virtual int SoundBodyNodePos(int node, KfVectorNNGL* out) = 0;
    virtual int SoundBodyYaw() = 0;

protected:
    ~IST1BossSoundBody() = default;
};

constexpr int ST1BOSSSOUND_PACKAGE = 8;
constexpr int ST1BossSoundId(int cue) { return ST1BOSSSOUND_PACKAGE << 16 | cue; }

enum : int {
    ST1BOSSSOUND_HOWL = ST1BossSoundId(51001),
    ST1BOSSSOUND_FOOTSTEP = ST1BossSoundId(51002),
    ST1BOSSSOUND_DROPKICK = ST1BossSoundId(51004),
    ST1BOSSSOUND_DAMAGE = ST1BossSoundId(51005),
    ST1BOSSSOUND_DEAD = ST1BossSoundId(51006),
    ST1BOSSSOUND_BREAKWALL = ST1BossSoundId(51007),
    ST1BOSSSOUND_BITE = ST1BossSoundId(51008),
    ST1BOSSSOUND_GRRR = ST1BossSoundId(51009),
    ST1BOSSSOUND_CHAIN = ST1BossSoundId(51010),
    ST1BOSSSOUND_DOWN = ST1BossSoundId(51012),
    ST1BOSSSOUND_SPLASHPLAYER = ST1BossSoundId(51013),
    ST1BOSSSOUND_WATERSLOPE = ST1BossSoundId(51014),
};

constexpr int ST1BOSSSOUND_FOOT_MAX = 20;
constexpr float ST1BOSSSOUND_DAMAGE_WAIT = 30.0f;
// The footstep's water stands this far below the foot's node.
constexpr float ST1BOSSSOUND_FOOT_DROP = 10.0f;

class CST1BOSSSOUND {
public:
    explicit CST1BOSSSOUND(IST1BossSoundBody* body = nullptr);
    virtual ~CST1BOSSSOUND();
    CST1BOSSSOUND(const CST1BOSSSOUND&) = delete;
    CST1BOSSSOUND& operator=(const CST1BOSSSOUND&) = delete;

    void SoundMain();

    void PlayHowl();
    void PlayFootStep();
    void PlayDropKick();
    void PlayDamage();
    void PlayDead();
    void PlayBreakWall();
    void PlayBite();
    void PlayGrrr();
    void PlayDown();
    void PlaySplashPlayer();
    void PlayWaterSlope();
    void PlayChain();
    void StopChain();

    void SoundAREA0102Init();
    void SoundAREA0102Exec(float frame, unsigned int released, int block, unsigned int replay);
    void SoundAREA03Init();
    void SoundAREA03Exec(float frame, unsigned int released);
    void SoundAREA04ABInit();
    void SoundAREA04ABExec(float frame, unsigned int released, unsigned int, unsigned int replay);
    void SoundAREA0607Init();
    void SoundAREA0607Exec(float frame, unsigned int released, unsigned int, int block, unsigned int replay);

    IST1BossSoundBody* m_pBody;
    int32_t m_PlyHandle;
    int32_t m_bNoHandle;
    int32_t m_FootFlag[ST1BOSSSOUND_FOOT_MAX];
    int32_t m_bChainStop;
    int32_t m_bChainStop2;
    int32_t m_bChainStart;
    int32_t m_bSubTitle;
    int32_t m_bChainPlaying;
    int32_t m_bSplash;
    int32_t m_bGrrr;
    int32_t m_bGrrr2;
    int32_t m_bBite;
    int32_t m_bHowl;
    int32_t m_bBreakWall;
    // The boss's own area-03 slope and footstep sounds.
    int32_t m_bArea03[3];
    float m_DamageWait;

private:
    void ClearAreaFlags();
    void Footsteps(const float* frames, int count, float frame);
    void VoiceLine(float frame, float from, int text, float display, int voice);
    void Once(int32_t* flag, bool due, void (CST1BOSSSOUND::*play)());
    void SpawnSplash(int which);
};
