// What the enemy base tests stand on: the fake game frame with a recording enemy
// manager and article manager, creation records, and an enemy class that records
// every Init, Exec, Exit and mode-change call and answers mode changes from a script.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/enemy/EnemyBase.h"
#include "game/enemy/EnemyNeighbours.h"
#include "tests/fixtures/FakeArticleMgr.h"
#include "tests/fixtures/FakeGameFrame.h"

namespace enemykit {

using Lines = std::vector<std::string>;

inline SEnemyCreateParam Record(int type, int state = ZXALL_WAIT, uint32_t flags = 0)
{
    SEnemyCreateParam p{};
    p.m_EventId = 7;
    p.m_Type = type;
    p.m_InitState = state;
    p.m_CreateFlag = flags;
    return p;
}

inline KfVectorNNGL At(float x, float y, float z)
{
    KfVectorNNGL v;
    v.Set(x, y, z);
    v.w = 1.0f;
    return v;
}

} // namespace enemykit

// The enemy manager's side, recorded and scripted.
class RecordingEnemyMgr : public CEnemyNeighbours {
public:
    int IsBeforeShutterMoveOK() override { return shutterMoveOK; }
    int IsAttackLock() override { return attackLock; }
    void CancelDirectCatch(CEnemyBase*) override { log.push_back("CancelDirectCatch"); }
    void ThrowingCancel(CEnemyBase*) override { log.push_back("ThrowingCancel"); }
    void SetEnemyTextureLODBias(unsigned on) override { log.push_back("LODBias " + std::to_string(on)); }
    int GetNumPushDown() override { return numPushDown; }
    int GetNumPushDownAttack() override { return numPushDownAttack; }
    int GetPushDownFirstEnemyPosition(KfVectorNNGL* out) override
    {
        if (!haveFirst)
            return 0;
        *out = first;
        return 1;
    }
    int IsLynchSpanLong() override { return lynchSpanLong; }
    CEnemyBase* Zako(int slot) override { return slot < int(zako.size()) ? zako[size_t(slot)] : nullptr; }

    int shutterMoveOK = 1;
    int attackLock = 0;
    int numPushDown = -1;
    int numPushDownAttack = -1;
    int haveFirst = 0;
    KfVectorNNGL first{};
    int lynchSpanLong = 0;
    std::vector<CEnemyBase*> zako;
    std::vector<std::string> log;
};

// An enemy class whose states in [implementedFrom, implementedTo) are its own: their
// handlers log "init N", "exec N", "exit N" and run the scripted actions. Mode changes
// log "mode N" and answer from the script (a state request, then the result).
class RecordingEnemy : public CEnemyBase {
public:
    struct ModeScript {
        int state = -1;   // requested with SetState when not negative
        int level = STATELV_NORMAL;
        int result = -1;  // the answer; -1 answers what SetState answered
    };

    RecordingEnemy(MlTask* parent, const SEnemyCreateParam& record, std::vector<std::string>* sink)
        : CEnemyBase(parent, &record), log(sink)
    {
    }
    ~RecordingEnemy() override
    {
        if (log)
            log->push_back("deleted");
    }

    const SEnemyStateHandler* GetStateHandler(int state) override
    {
        static const SEnemyStateHandler own = {static_cast<EnemyStateFunc>(&RecordingEnemy::RecInit),
                                               static_cast<EnemyStateFunc>(&RecordingEnemy::RecExec),
                                               static_cast<EnemyStateFunc>(&RecordingEnemy::RecExit)};
        if (state >= implementedFrom && state < implementedTo)
            return &own;
        return CEnemyBase::GetStateHandler(state);
    }

    int IsDeleteOK() override { return deleteOK; }

    int Change_WaitMode() override { return Mode(ENEMYMODE_Wait); }
    int Change_WalkMode() override { return Mode(ENEMYMODE_Walk); }
    int Change_RunMode() override { return Mode(ENEMYMODE_Run); }
    int Change_BackMode() override { return Mode(ENEMYMODE_Back); }
    int Change_Attack_waitMode() override { return Mode(ENEMYMODE_Attack_wait); }
    int Change_AttackMode() override { return Mode(ENEMYMODE_Attack); }
    int Change_DamageMode() override { return Mode(ENEMYMODE_Damage); }
    int Change_PushdownMode() override { return Mode(ENEMYMODE_Pushdown); }
    int Change_Pushdown_walkMode() override { return Mode(ENEMYMODE_Pushdown_walk); }
    int Change_ThrowMode() override { return Mode(ENEMYMODE_Throw); }
    int Change_LynchMode() override { return Mode(ENEMYMODE_Lynch); }
    int Change_CatchMode() override { return Mode(ENEMYMODE_Catch); }
    int Change_Catch_failureMode() override { return Mode(ENEMYMODE_Catch_failure); }
    int Change_DominoMode() override { return Mode(ENEMYMODE_Domino); }
    int Change_DeadMode() override { return Mode(ENEMYMODE_Dead); }
    int Change_Dead_bombMode() override { return Mode(ENEMYMODE_Dead_bomb); }
    int Change_Dead_wallMode() override { return Mode(ENEMYMODE_Dead_wall); }
    int Change_EndMode() override { return Mode(ENEMYMODE_End); }

    void Log(const std::string& line)
    {
        if (log)
            log->push_back(line);
    }

    std::vector<std::string>* log;
    int implementedFrom = 0;
    int implementedTo = 18;
    int deleteOK = 1;
    std::map<int, ModeScript> modes;  // modes without a script refuse
    std::map<int, std::function<void(RecordingEnemy&)>> onExec;
    std::map<int, std::function<void(RecordingEnemy&)>> onInit;

private:
    int Mode(int mode)
    {
        Log("mode " + std::to_string(mode));
        auto it = modes.find(mode);
        if (it == modes.end())
            return 0;
        const ModeScript& s = it->second;
        int taken = 1;
        if (s.state >= 0)
            taken = SetState(s.state, s.level);
        return s.result >= 0 ? s.result : taken;
    }
    void RecInit()
    {
        Log("init " + std::to_string(m_ReqState));
        if (auto it = onInit.find(m_ReqState); it != onInit.end())
            it->second(*this);
    }
    void RecExec()
    {
        Log("exec " + std::to_string(m_State));
        if (auto it = onExec.find(m_State); it != onExec.end())
            it->second(*this);
    }
    void RecExit() { Log("exit " + std::to_string(m_State)); }
};

// The frame with the recording managers installed.
class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.Open();
        EnemyNeighbours_Install(&mgr);
        articles.Install(frame.ModeTask());
    }
    void TearDown() override
    {
        frame.Close(); // the enemies are tasks under the mode task
        EnemyNeighbours_Install(nullptr);
    }

    RecordingEnemy* Make(const SEnemyCreateParam& record)
    {
        return new RecordingEnemy(frame.ModeTask(), record, &log);
    }

    FakeGameFrame frame;
    RecordingEnemyMgr mgr;
    FakeArticleMgr articles;
    std::vector<std::string> log;
};
