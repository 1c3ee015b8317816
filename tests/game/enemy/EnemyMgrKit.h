// What the enemy manager's tests stand on: the fake game frame with the camera
// controller, the manager under the mode task, zako and boss classes of the tests'
// own registered at chosen type numbers, and a recording set of the manager's
// neighbours (the players' side scripted, every report logged).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/game/enemy/EnemyKit.h"

namespace emgrkit {

// The types the tests register; type 1 is left without a class.
constexpr int kZakoType = 0;
constexpr int kBossType = 33;

using enemykit::At;

inline void ExpectNear(const KfVectorNNGL& want, const KfVectorNNGL& got, double tol = 1e-3)
{
    EXPECT_NEAR(want.x, got.x, tol);
    EXPECT_NEAR(want.y, got.y, tol);
    EXPECT_NEAR(want.z, got.z, tol);
}

inline std::string Fmt(const char* format, double a = 0, double b = 0, double c = 0, double d = 0)
{
    char line[160];
    std::snprintf(line, sizeof line, format, a, b, c, d);
    return line;
}

inline SEnemyCreateParam Record(int type, uint32_t flags = 0, int eventId = 7)
{
    SEnemyCreateParam p{};
    p.m_EventId = eventId;
    p.m_Type = type;
    p.m_InitState = 0;
    p.m_CreateFlag = flags;
    return p;
}

} // namespace emgrkit

// A zako whose second creation step answers as told, which takes the modes it is told
// to and logs the manager's messages.
class KitZako : public CZakoBase {
public:
    KitZako(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot) : CZakoBase(parent, param, slot)
    {
        ++made;
    }
    ~KitZako() override { ++deleted; }
    bool Init() override { return initOK; }

    int Change_WaitMode() override { return Take("wait"); }
    int Change_LynchMode() override { return acceptLynch ? Take("lynch") : Refuse("lynch"); }
    void PushDownCancelMsg(unsigned convert) override { Log("PushDownCancelMsg " + std::to_string(convert)); }
    void ReleaseCatchMsg() override { Log("ReleaseCatchMsg"); }

    int Take(const char* mode)
    {
        Log(std::string("mode ") + mode);
        return 1;
    }
    int Refuse(const char* mode)
    {
        Log(std::string("refused ") + mode);
        return 0;
    }
    void Log(const std::string& line)
    {
        if (log)
            log->push_back("slot " + std::to_string(m_MgrSlot) + ": " + line);
    }

    int acceptLynch = 1;
    std::vector<std::string>* log = sink;

    static inline bool initOK = true;
    static inline int made = 0;
    static inline int deleted = 0;
    static inline std::vector<std::string>* sink = nullptr;
};

class KitBoss : public CBossBase {
public:
    KitBoss(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot) : CBossBase(parent, param, slot) {}
    bool Init() override { return KitZako::initOK; }
    void PushDownCancelMsg(unsigned convert) override
    {
        if (KitZako::sink)
            KitZako::sink->push_back("boss: PushDownCancelMsg " + std::to_string(convert));
    }
};

inline CZakoBase* MakeKitZako(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot)
{
    return new KitZako(parent, param, slot);
}

inline CBossBase* MakeKitBoss(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot)
{
    return new KitBoss(parent, param, slot);
}

// The players' side scripted and every report logged.
class RecordingEnemyMgrNeighbours : public CEnemyMgrNeighbours {
public:
    int NowPlayer() override { return now; }
    int CanDamagePlayers() override { return hurtable; }
    int IsCatched() override { return caught; }
    void PlayerPosition(int player, KfVectorNNGL* out) override
    {
        *out = player == 0 ? p0 : player == 1 ? p1 : both;
    }
    int DamagePlayer(int player, int kind) override
    {
        log.push_back("DamagePlayer " + std::to_string(player) + " " + std::to_string(kind));
        return 1;
    }
    void JumpingEnemy(int kind) override { log.push_back("JumpingEnemy " + std::to_string(kind)); }
    void CatchPlayer(int kind, int gauge, float factor, float limit, int a, int b, float x) override
    {
        log.push_back(emgrkit::Fmt("CatchPlayer %g %g %g %g", kind, gauge, factor, limit) +
                      emgrkit::Fmt(" camera %g %g %g", a, b, x));
    }
    void StartPushDown() override { log.push_back("StartPushDown"); }
    void PushDownAttackPlayer() override { log.push_back("PushDownAttackPlayer"); }
    void InputPushDownPower(float power) override { log.push_back(emgrkit::Fmt("InputPushDownPower %g", power)); }
    int MissileFlying(CMissile* m) override { return m == flying ? 1 : 0; }
    void MissileVanish(CMissile*) override { log.push_back("MissileVanish"); }
    int MissilePos(CMissile* m, KfVectorNNGL* out) override
    {
        if (!m)
            return 0;
        *out = missileAt;
        return 1;
    }
    int IsJumpAttack(CZakoBase* z, KfVectorNNGL* out) override
    {
        if (z != jumper)
            return 0;
        *out = landing;
        return 1;
    }
    int IsElevatorExist() override { return elevator; }
    // The players' damage ("player kind") logged so far, taken; the rest of the log goes.
    std::vector<std::string> TakeDamage()
    {
        std::vector<std::string> got;
        for (const std::string& line : log)
            if (line.rfind("DamagePlayer ", 0) == 0)
                got.push_back(line.substr(13));
        log.clear();
        return got;
    }

    int now = 2;
    int hurtable = 1;
    int caught = 0;
    int elevator = 0;
    KfVectorNNGL p0 = emgrkit::At(-5.0f, 0.0f, 0.0f);
    KfVectorNNGL p1 = emgrkit::At(5.0f, 0.0f, 0.0f);
    KfVectorNNGL both = emgrkit::At(0.0f, 0.0f, 0.0f);
    CMissile* flying = nullptr;
    KfVectorNNGL missileAt = emgrkit::At(0.0f, 0.0f, 0.0f);
    CZakoBase* jumper = nullptr;
    KfVectorNNGL landing = emgrkit::At(0.0f, 0.0f, 0.0f);
    std::vector<std::string> log;
};

// The frame, the camera controller with the game camera at the origin looking down
// +z, and the manager with the test classes at types 0 and 33.
class EnemyMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.Open();
        new_CamCtrlMgr(frame.ModeTask());
        frame.PoseCamera(5, emgrkit::At(0.0f, 0.0f, 0.0f), emgrkit::At(0.0f, 0.0f, 100.0f));
        EnemyMgrNeighbours_Install(&players);
        savedZako = EnemyMgr_SetZakoFactory(emgrkit::kZakoType, &MakeKitZako);
        savedBoss = EnemyMgr_SetBossFactory(emgrkit::kBossType, &MakeKitBoss);
        KitZako::initOK = true;
        KitZako::made = KitZako::deleted = 0;
        KitZako::sink = &log;
        mgr = new CEnemyMgr(frame.ModeTask());
    }
    void TearDown() override
    {
        frame.Close();
        EXPECT_EQ(nullptr, pEnemyMgr);
        EnemyMgr_SetZakoFactory(emgrkit::kZakoType, savedZako);
        EnemyMgr_SetBossFactory(emgrkit::kBossType, savedBoss);
        EnemyMgrNeighbours_Install(nullptr);
        KitZako::sink = nullptr;
    }

    // A zako of the test class at a place, living, ready and of a push-apart kind.
    KitZako* Zako(const KfVectorNNGL& at, int kind = ZAKO_REPEL_NONE, uint32_t flags = 0, int eventId = 7)
    {
        SEnemyCreateParam r = emgrkit::Record(emgrkit::kZakoType, flags, eventId);
        r.m_Pos[0] = at.x;
        r.m_Pos[1] = at.y;
        r.m_Pos[2] = at.z;
        int slot = 0;
        while (slot < ENEMYMGR_ZAKO_MAX && mgr->m_pZako[slot])
            ++slot;
        if (!mgr->CreateZako(&r))
            return nullptr;
        KitZako* z = static_cast<KitZako*>(mgr->m_pZako[slot]);
        z->m_FamilyWord = kind;
        z->m_Mode = ENEMYMODE_Wait;
        return z;
    }
    KitBoss* Boss()
    {
        SEnemyCreateParam r = emgrkit::Record(emgrkit::kBossType);
        return mgr->CreateBoss(&r) ? static_cast<KitBoss*>(mgr->m_pBoss) : nullptr;
    }
    void CameraMode(int mode) { pCamCtrlMgr->m_Work->mode = mode; }
    // Puts an enemy into a state as the machine does between frames.
    static void Enter(CEnemyBase* z, int state, int mode)
    {
        z->m_Mode = mode;
        z->m_ReqState = state;
        z->m_ReqLevel = STATELV_DEAD;
        z->Switch_Exit();
        z->Switch_Init();
        z->m_PrevState = z->m_State;
        z->m_State = state;
        z->m_ReqLevel = STATELV_NONE;
        z->m_StateTimer = 0.0f;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame.Frame();
    }
    // The players' damage ("player kind"), taken.
    std::vector<std::string> PlayerDamage()
    {
        std::vector<std::string> got;
        for (const std::string& line : players.log)
            if (line.rfind("DamagePlayer ", 0) == 0)
                got.push_back(line.substr(13));
        players.log.clear();
        return got;
    }
    // Kills and lets the tree delete.
    void Delete(CEnemyBase* e)
    {
        e->Kill();
        frame.Frame();
    }
    std::vector<std::string> Log()
    {
        std::vector<std::string> all = players.log;
        all.insert(all.end(), log.begin(), log.end());
        players.log.clear();
        log.clear();
        return all;
    }

    FakeGameFrame frame;
    RecordingEnemyMgrNeighbours players;
    CEnemyMgr* mgr = nullptr;
    std::vector<std::string> log;
    EnemyZakoFactory savedZako = nullptr;
    EnemyBossFactory savedBoss = nullptr;
};
