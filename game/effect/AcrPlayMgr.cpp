/*
 * Keeps a fixed table of effect plays and runs them as child tasks of one manager.
 * AcrPlyMgr_CreateAcrPlay puts a play in the first empty slot; its Pre places and steps the
 * trunks, Draw queues them, and Post runs their post step and restarts looping ones. A play that
 * ends, or that a kill call matches, goes through Vanish, which empties its slot at once. The
 * AcrPlyMgr functions find plays by walking the slots for an id, and ids need not be unique. Trunk
 * messages come back through AcrPlyMgr_MessageCallback.
 */
#include "game/effect/AcrPlayMgr.h"

#include <new>

#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/effect/EffectNeighbours.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "graphics/HyEnv.h"
#include "nn/SpkEnv.h"
#include "kf_varn/KfMath.h"
#include "utility/mistrel/AckTrunk.h"

CAcrPlayMgr* pAcrPlayMgr = nullptr;

namespace {

// The package sits above bit 16 and the cue below it, so a cue must stay under 65536: Se(2, 31001)
// is 131072 + 31001 = 162073.
constexpr int Se(int package, int cue) { return package << 16 | cue; }
constexpr int Voice(int file) { return 1 << 16 | file; }

// Subtitle messages: index = 10 000 000 + text * 1000 + frames.
constexpr int kSubtitleCategory = 10;

// A linear search where the first match wins. Null means the index is not in the table, and the
// callback then plays nothing.
template <int N>
const ACR_SOUND_PAIR* FindPair(const ACR_SOUND_PAIR (&table)[N], int index)
{
    for (const ACR_SOUND_PAIR& p : table)
        if (p.index == index)
            return &p;
    return nullptr;
}

void ShowSubtitle(int index)
{
    // Index 10012090 gives category 10, text 12 and 90 frames. Text and frames have three digits
    // each, so neither can go above 999.
    if (index / 1000000 == kSubtitleCategory)
        STMgr_EntryText(0, index % 1000000 / 1000, float(index % 1000), 0.0f, -1);
}

} // namespace

// The array size is fixed in the header, so change ACR_SND_TABLE_NUM along with the rows. A size
// larger than the list would add {0, 0} entries, and index 0 would then find a match.
const ACR_SOUND_PAIR AcrSndTable[ACR_SND_TABLE_NUM] = {
    {10082, Se(1, 10082)}, {10087, Se(1, 10087)}, {10088, Se(1, 10088)}, {10089, Se(1, 10089)},
    {10090, Se(1, 10090)}, {10091, Se(1, 10091)}, {10092, Se(1, 10092)}, {10093, Se(1, 10093)},
    {10097, Se(1, 10097)}, {10098, Se(1, 10098)}, {10099, Se(1, 10099)}, {10100, Se(1, 10100)},
    {10101, Se(1, 10101)}, {10102, Se(1, 10102)}, {10103, Se(1, 10103)}, {10104, Se(1, 10104)},
    {31001, Se(2, 31001)}, {31002, Se(2, 31002)}, {31003, Se(2, 31003)}, {31010, Se(2, 31010)},
    {31011, Se(2, 31011)}, {31012, Se(2, 31012)}, {31013, Se(2, 31013)}, {31016, Se(2, 31016)},
    {32001, Se(3, 32001)}, {32002, Se(3, 32002)}, {32005, Se(3, 32005)}, {32012, Se(3, 32012)},
    {32013, Se(3, 32013)}, {32014, Se(3, 32014)}, {32015, Se(3, 32015)}, {32016, Se(3, 32016)},
    {32017, Se(3, 32017)}, {32018, Se(3, 32018)}, {32019, Se(3, 32019)}, {32023, Se(3, 32023)},
    {32024, Se(3, 32024)}, {32025, Se(3, 32025)}, {32026, Se(3, 32026)}, {32027, Se(3, 32027)},
    {32028, Se(3, 32028)}, {32029, Se(3, 32029)}, {51001, Se(8, 51001)}, {51002, Se(8, 51002)},
    {51006, Se(8, 51006)}, {51007, Se(8, 51007)}, {51010, Se(8, 51010)}, {51011, Se(8, 51011)},
    {52001, Se(9, 52001)}, {52002, Se(9, 52002)}, {52003, Se(9, 52003)}, {52006, Se(9, 52006)},
    {52007, Se(9, 52007)}, {52008, Se(9, 52008)}, {52009, Se(9, 52009)}, {52010, Se(9, 52010)},
    {52012, Se(9, 52012)},
};

const ACR_SOUND_PAIR AcrVoiceTable[ACR_VOICE_TABLE_NUM] = {
    {60001, Voice(73)}, {60002, Voice(1)},  {60003, Voice(75)}, {60004, Voice(76)}, {60005, Voice(124)},
    {60006, Voice(2)},  {60007, Voice(78)}, {60008, Voice(79)}, {60009, Voice(3)},  {60010, Voice(4)},
    {60011, Voice(5)},  {60012, Voice(6)},  {60013, Voice(219)},
};

void AcrPlyMgr_MessageCallback(unsigned int, float, int kind, int index)
{
    switch (kind) {
    case 0: {
        // The index comes from effect data: only the running event's own variables.
        CEffectNeighbours* n = EffectNeighbours();
        if (index >= 0 && index < n->EventVarNum())
            n->SetEventVar(index, 0);
        break;
    }
    case 1: ShowSubtitle(index); break;
    case 10:
        if (const ACR_SOUND_PAIR* p = FindPair(AcrSndTable, index))
            SoundMgr_SePlay(p->id, 1.0f);
        break;
    case 20:
        if (const ACR_SOUND_PAIR* p = FindPair(AcrVoiceTable, index))
            SoundMgr_StreamStart(1, p->id);
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------

CAcrPlayMgr::CAcrPlayMgr(MlTask* parent) : MlTask(parent), m_slot{} { pAcrPlayMgr = this; }

CAcrPlayMgr::~CAcrPlayMgr()
{
    // The plays die after this body, with the task family: they no longer own a slot.
    for (CAcrPlayBase*& p : m_slot) {
        // Cutting the link keeps the play's destructor from writing into the slot array after the
        // manager is gone.
        if (p)
            p->m_slotPtr = nullptr;
        p = nullptr;
    }
    if (pAcrPlayMgr == this)
        pAcrPlayMgr = nullptr;
}

// The pointer is not returned: the constructor publishes it in pAcrPlayMgr. If the allocation
// fails the global is left as it was.
void new_AcrPlayMgr(MlTask* parent) { new (std::nothrow) CAcrPlayMgr(parent); }

CAcrPlayBase::CAcrPlayBase(CAcrPlayMgr* parent, const SAcrPlayCreateParam* param, CAcrPlayBase** slot)
    : MlTask(parent), m_set(nullptr), m_trunk(nullptr), m_param(*param), m_loopCount(0), m_slotPtr(slot),
      m_crossFade(0)
{
    // The slot holds the play before its first step, which may empty it again.
    if (m_slotPtr)
        *m_slotPtr = this;
    m_pos.x = param->pos[0];
    m_pos.y = param->pos[1];
    m_pos.z = param->pos[2];
    m_pos.w = 1.0f;
    m_rot.Set(param->rot[0], param->rot[1], param->rot[2]);
    m_rot.pad = 0;
    // Ownership differs by mode. In mode 0 the play loads and owns m_set, and m_trunk stays null;
    // in mode 1 it owns only m_trunk, while the set belongs to the caller and m_set stays null.
    if (m_param.mode == 0) {
        m_set = new (std::nothrow) CAvpDiamante(1);
        if (m_set) {
            m_set->m_loop = m_param.loop;
            m_set->Load(m_param.bank, m_param.abdaItem, m_param.abrsItem);
        }
        if (m_set && m_set->m_ready) {
            m_set->m_callback = AcrPlyMgr_MessageCallback;
            for (uint32_t i = 0; i < m_set->m_trunkNum; ++i)
                if (m_set->m_trunks[i])
                    m_set->m_trunks[i]->SetMessageCallBack(AcrPlyMgr_MessageCallback);
        }
    } else if (m_param.mode == 1) {
        // A set that is missing or not loaded, or a trunk it does not have, leaves
        // an empty play.
        CAvpDiamante* set = m_param.set;
        if (set && set->m_ready)
            m_trunk = Effect_StartTrunk(set, m_param.trunk, nullptr);
        if (m_trunk)
            m_trunk->SetMessageCallBack(AcrPlyMgr_MessageCallback);
    }
    // The first step runs inside the constructor, so a play with nothing to run can vanish here
    // and have its slot empty again before the caller gets its result.
    Pre();
    m_status |= IZ_STATUS_DONE;
}

CAcrPlayBase::~CAcrPlayBase()
{
    // A play the task tree killed on its own (its family dying) gives its slot back.
    if (m_slotPtr && *m_slotPtr == this)
        *m_slotPtr = nullptr;
    delete m_set;
    delete m_trunk;
}

int CAcrPlayBase::Env() const { return m_crossFade ? ACRPLAY_CROSSFADE_ENV : m_param.env; }

void CAcrPlayBase::Vanish()
{
    // The slot is freed now and not in the destructor, so a new play can take it while this task
    // still waits to be deleted. Clearing m_slotPtr then ends this play's claim on the slot.
    if (m_slotPtr && *m_slotPtr == this)
        *m_slotPtr = nullptr;
    m_slotPtr = nullptr;
    delete m_set;
    m_set = nullptr;
    Kill();
}

void CAcrPlayBase::Kill()
{
    delete m_trunk;
    m_trunk = nullptr;
    MlTask::Kill();
}

void CAcrPlayBase::Pre()
{
    // A frozen play returns before the end test, so it neither advances nor gives up its slot
    // until it is released or killed.
    if (Effect_Paused() || m_param.frozen || IsKilled())
        return;
    Effect_SetEnvUnit(Env());
    KfMatrixNNGL place;
    KfUnitMatrix(&place);
    KfTranslateMatrix(&place, &place, &m_pos);
    KfRotateMatrixXYZ(&place, &place, m_rot.x, m_rot.y, m_rot.z);
    const float step = Effect_FrameStep();
    if (m_param.mode == 0) {
        // Stays true when there is no loaded set, so a play that does not loop vanishes on its
        // first step. Otherwise one trunk still running is enough to keep the whole play.
        bool allEnded = true;
        if (m_set && m_set->m_ready && m_set->m_ownsTrunks) {
            for (uint32_t i = 0; i < m_set->m_trunkNum; ++i) {
                AckTrunk* t = m_set->m_trunks[i];
                if (!t)
                    continue;
                Effect_SetRoot(t, place);
                t->SetCoordinateObject(nullptr);
                t->ServerExec(step);
            }
            // A trunk the data does not have (absent in the table) never started: it
            // plays nothing and counts as ended.
            for (uint32_t i = 0; i < m_set->m_trunkNum; ++i) {
                AckTrunk* t = m_set->m_trunks[i];
                if (t && !t->Failed() && !t->IsEnd())
                    allEnded = false;
            }
        }
        if (allEnded && !m_param.loop)
            Vanish();
    } else if (m_param.mode == 1 && m_trunk) {
        Effect_SetRoot(m_trunk, place);
        m_trunk->ServerExec(step);
        if (m_trunk->IsEnd() && !m_param.loop)
            Vanish();
    }
}

void CAcrPlayBase::DrawTrunks()
{
    if (m_set && m_set->m_ready && m_set->m_ownsTrunks)
        for (uint32_t i = 0; i < m_set->m_trunkNum; ++i)
            if (m_set->m_trunks[i])
                Effect_Queue(m_set->m_trunks[i]);
    if (m_trunk)
        Effect_Queue(m_trunk);
}

void CAcrPlayBase::Draw()
{
    // Freezing hides a play as well as stopping it. A pause is not tested here, so paused plays
    // are still drawn.
    if (m_param.frozen)
        return;
    if (pLightMgr)
        pLightMgr->SetLightScene(4);
    if (Effect_SetEnvUnit(Env()))
        DrawTrunks();
    if (m_param.env != ACRPLAY_GAME_ENV)
        return;
    // A game scene play can be queued up to four times a frame: once in its own environment and
    // once for each of three reflections. Flags of 12 pass the test, as 12 & 8 is 8; flags of 4 do
    // not.
    for (int slot = 0; slot < ACRPLAY_REFLECT_SLOTS; ++slot) {
        int env = -1, flags = 0;
        if (ReflectMgr_IsReflect(slot, &env, &flags, nullptr) && (flags & ACRPLAY_REFLECT_FLAG) &&
            Effect_SetEnvUnit(env))
            DrawTrunks();
    }
}

void CAcrPlayBase::Post()
{
    if (Effect_Paused() || m_param.frozen)
        return;
    if (HyEnv* env = Effect_SetEnvUnit(Env()); env && env->m_spkEnv) {
        SpMatrix unit;
        SpkMatrixUnit(&unit);
        env->m_spkEnv->SetCurrentMatrix(&unit);
    }
    if (m_param.mode == 0 && m_set && m_set->m_ready && m_set->m_ownsTrunks) {
        for (uint32_t i = 0; i < m_set->m_trunkNum; ++i) {
            AckTrunk*& t = m_set->m_trunks[i];
            if (!t)
                continue;
            // The end is read before ServerPostExec, and the finished trunk still gets that call
            // before it is replaced. As t refers to the set's own table entry, the new trunk lands
            // where Pre and Draw look for it.
            const bool again = m_set->m_loop && t->IsEnd();
            t->ServerPostExec();
            if (!again)
                continue;
            delete t;
            t = new AckTrunk(1.0f);
            if (t)
                t->Start(m_set->m_dataInst, i, nullptr, m_set->m_momServer, m_set->m_lightServer);
            // Counts restarts of single trunks, not passes of the whole set: three trunks that
            // each end once add 3.
            ++m_set->m_loopCount;
            // The new trunk starts without a callback, so without this its messages would be lost
            // after the first loop.
            if (m_set->m_callback)
                for (uint32_t k = 0; k < m_set->m_trunkNum; ++k)
                    if (m_set->m_trunks[k])
                        m_set->m_trunks[k]->SetMessageCallBack(m_set->m_callback);
        }
    } else if (m_param.mode == 1 && m_trunk) {
        const bool again = m_trunk->IsEnd() && m_param.loop;
        m_trunk->ServerPostExec();
        if (again) {
            delete m_trunk;
            // Restarting reads the caller's set again, so that set must outlive a looping play.
            m_trunk = Effect_StartTrunk(m_param.set, m_param.trunk, nullptr);
            if (m_trunk)
                m_trunk->SetMessageCallBack(AcrPlyMgr_MessageCallback);
            ++m_loopCount;
        }
    }
}

// ---------------------------------------------------------------------------

namespace {

template <class Pred>
int KillWhere(Pred match)
{
    if (!pAcrPlayMgr)
        return 0;
    int any = 0;
    for (CAcrPlayBase*& p : pAcrPlayMgr->m_slot) {
        // Vanish empties the slot through the play's own pointer, so p is null afterwards. The
        // array itself does not move, which lets the loop go on.
        if (p && match(p)) {
            any = 1;
            p->Vanish();
        }
    }
    return any;
}

} // namespace

int AcrPlyMgr_CreateAcrPlay(SAcrPlayCreateParam* param)
{
    if (!pAcrPlayMgr || !param)
        return 0;
    for (CAcrPlayBase*& slot : pAcrPlayMgr->m_slot) {
        if (!slot) {
            // The result is 1 once the play was made, even if it vanished in its first step. The
            // parameters are copied into the play, so the caller may reuse the struct.
            return new (std::nothrow) CAcrPlayBase(pAcrPlayMgr, param, &slot) ? 1 : 0;
        }
    }
    return 0;
}

int AcrPlyMgr_KillAcrPlayFromID(int id)
{
    return KillWhere([id](CAcrPlayBase* p) { return p->m_param.id == id; });
}

int AcrPlyMgr_KillAcrPlayAll()
{
    return KillWhere([](CAcrPlayBase*) { return true; });
}

void AcrPlyMgr_SendMessage(int id, int message, int)
{
    if (!pAcrPlayMgr || (message != 0 && message != 1))
        return;
    // Message 0 freezes and 1 releases, for each play that has the id.
    for (CAcrPlayBase* p : pAcrPlayMgr->m_slot)
        if (p && p->m_param.id == id)
            p->m_param.frozen = message == 0 ? 1 : 0;
}

int AcrPlyMgr_IsEndTheID(int id)
{
    if (!pAcrPlayMgr)
        return 0;
    // An id that was never played also counts as ended, because only the slots are searched.
    for (CAcrPlayBase* p : pAcrPlayMgr->m_slot)
        if (p && p->m_param.id == id)
            return 0;
    return 1;
}

int AcrPlyMgr_LoopNumTheID(int id)
{
    if (!pAcrPlayMgr)
        return 0;
    for (CAcrPlayBase* p : pAcrPlayMgr->m_slot) {
        if (!p || p->m_param.id != id)
            continue;
        // The first slot with the id answers. Mode 0 reports the set's count of trunk restarts,
        // mode 1 the play's own count.
        if (p->m_param.mode == 0)
            return p->m_set ? p->m_set->m_loopCount : 0;
        return p->m_param.mode == 1 ? p->m_loopCount : 0;
    }
    return 0;
}

void AcrPlyMgr_StartCrossFade()
{
    if (!pAcrPlayMgr)
        return;
    // Only plays alive now are marked. One created later starts with m_crossFade 0, so
    // AcrPlyMgr_FinishCrossFade leaves it running.
    for (CAcrPlayBase* p : pAcrPlayMgr->m_slot)
        if (p)
            p->m_crossFade = 1;
}

void AcrPlyMgr_FinishCrossFade()
{
    KillWhere([](CAcrPlayBase* p) { return p->m_crossFade != 0; });
}
