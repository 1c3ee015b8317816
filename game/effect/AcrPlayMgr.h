// Effect plays: free-standing effects that event scripts and screens place by id. The
// play manager keeps up to 128 plays; each runs either all trunks of a set it loads
// itself (mode 0) or one trunk of a given set (mode 1), in its render environment,
// looping or not. Every trunk reports its timed messages to one callback, which
// turns them into event-variable releases, subtitles, sound effects and voices.
#pragma once

#include <cstdint>

#include "kf_varn/KfTypes.h"
#include "task/MlTask.h"

class CAvpDiamante;
class CTrunk;

constexpr int ACRPLAY_SLOT_NUM = 128;
// The outgoing scene of a cross-fade.
constexpr int ACRPLAY_CROSSFADE_ENV = 4;
// The game scene: plays there are drawn into active reflections too.
constexpr int ACRPLAY_GAME_ENV = 5;
constexpr int ACRPLAY_REFLECT_SLOTS = 3;
// Reflection slots whose flag word has this bit show plays.
constexpr int ACRPLAY_REFLECT_FLAG = 8;

struct SAcrPlayCreateParam {
    int32_t id;
    int32_t mode; // 0 own set, 1 one trunk of a given set, else empty
    int32_t bank;
    int32_t abdaItem;
    int32_t abrsItem;
    CAvpDiamante* set;
    int32_t trunk;
    int32_t env;
    int32_t loop;
    float pos[3];
    int32_t rot[3];
    int32_t frozen;
};
static_assert(sizeof(SAcrPlayCreateParam) == 64);

class CAcrPlayBase;

class CAcrPlayMgr : public MlTask {
public:
    explicit CAcrPlayMgr(MlTask* parent);
    ~CAcrPlayMgr() override;

    CAcrPlayBase* m_slot[ACRPLAY_SLOT_NUM];
};

extern CAcrPlayMgr* pAcrPlayMgr;

class CAcrPlayBase : public MlTask {
public:
    CAcrPlayBase(CAcrPlayMgr* parent, const SAcrPlayCreateParam* param, CAcrPlayBase** slot);
    ~CAcrPlayBase() override;

    void Pre() override;
    void Main() override {}
    void Draw() override;
    void Post() override;
    void Kill() override;

    // Clears the slot, deletes the set and the trunk, kills the task.
    void Vanish();
    // The environment the play runs and draws in.
    int Env() const;
    void DrawTrunks();

    CAvpDiamante* m_set;
    CTrunk* m_trunk;
    SAcrPlayCreateParam m_param;
    int32_t m_loopCount;
    KfVectorNNGL m_pos;
    KfRotationWIN m_rot;
    CAcrPlayBase** m_slotPtr;
    int32_t m_crossFade;
};

void new_AcrPlayMgr(MlTask* parent);

int AcrPlyMgr_CreateAcrPlay(SAcrPlayCreateParam* param);
int AcrPlyMgr_KillAcrPlayFromID(int id);
int AcrPlyMgr_KillAcrPlayAll();
void AcrPlyMgr_SendMessage(int id, int message, int unused);
int AcrPlyMgr_IsEndTheID(int id);
int AcrPlyMgr_LoopNumTheID(int id);
void AcrPlyMgr_StartCrossFade();
void AcrPlyMgr_FinishCrossFade();
void AcrPlyMgr_MessageCallback(unsigned int source, float time, int kind, int index);

struct ACR_SOUND_PAIR {
    int32_t index;
    int32_t id;
};
constexpr int ACR_SND_TABLE_NUM = 57;
constexpr int ACR_VOICE_TABLE_NUM = 13;
extern const ACR_SOUND_PAIR AcrSndTable[ACR_SND_TABLE_NUM];
extern const ACR_SOUND_PAIR AcrVoiceTable[ACR_VOICE_TABLE_NUM];
