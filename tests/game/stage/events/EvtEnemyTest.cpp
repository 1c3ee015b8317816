// The enemy commands over the real enemy manager with zako and boss classes of the
// test's own that keep the creation record they were made from and log the messages
// they get: each record field by field, the optional arguments by count, 297 by the
// players in game, event messages by id and for all, state and mode requests,
// removals, the horde sound and the enemy types' effect sets. A skipped scene runs
// them all the same.
#include <string>
#include <type_traits>
#include <vector>

#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "tests/fixtures/RecordingSoundMgr.h"
#include "tests/game/enemy/EnemyMgrKit.h"
#include "tests/game/stage/events/EventKit.h"

namespace {

// Types the test's classes are registered at; bank 126 holds an effect set (items 0
// and 1).
constexpr int kEnemyZakoType = 9;
constexpr int kEnemyBossType = 35;
constexpr int kEnemySetBank = 126;

struct EnemyRecords {
    static inline std::vector<SEnemyCreateParam> made;
    static inline std::vector<std::string> messages;
};

std::string EnemyMessage(const char* who, int id, int a, int b, int c)
{
    return std::string(who) + " " + std::to_string(id) + ": " + std::to_string(a) + " " + std::to_string(b) + " " +
           std::to_string(c);
}

// The kit's zako or boss class, keeping its record and logging its messages.
template <class Base, class Slot> class Recorded : public Base {
public:
    Recorded(MlTask* parent, SEnemyCreateParam* param, Slot** slot) : Base(parent, param, slot)
    {
        EnemyRecords::made.push_back(*param);
    }
    int OnEnemyMessage(int a, int b, int c) override
    {
        const char* who = std::is_same_v<Slot, CZakoBase> ? "zako" : "boss";
        EnemyRecords::messages.push_back(EnemyMessage(who, this->m_EventId, a, b, c));
        return 1;
    }
};
using RecordZako = Recorded<KitZako, CZakoBase>;
using RecordBoss = Recorded<KitBoss, CBossBase>;

class EvtEnemyTest : public EventFrameTest {
protected:
    void SetUp() override
    {
        EventFrameTest::SetUp();
        savedZako_ = EnemyMgr_SetZakoFactory(kEnemyZakoType, [](MlTask* p, SEnemyCreateParam* r, CZakoBase** s) {
            return static_cast<CZakoBase*>(new RecordZako(p, r, s));
        });
        savedBoss_ = EnemyMgr_SetBossFactory(kEnemyBossType, [](MlTask* p, SEnemyCreateParam* r, CBossBase** s) {
            return static_cast<CBossBase*>(new RecordBoss(p, r, s));
        });
        KitZako::initOK = true;
        KitZako::sink = &modes;
        EnemyRecords::made.clear();
        EnemyRecords::messages.clear();
        frame.PoseCamera(5, emgrkit::At(0.0f, 0.0f, 0.0f), emgrkit::At(0.0f, 0.0f, 100.0f));
        enemies = new CEnemyMgr(frame.ModeTask());
    }
    void TearDown() override
    {
        EventFrameTest::TearDown();
        EnemyMgr_SetZakoFactory(kEnemyZakoType, savedZako_);
        EnemyMgr_SetBossFactory(kEnemyBossType, savedBoss_);
        KitZako::sink = nullptr;
        EnemyRecords::made.clear();
        EnemyRecords::messages.clear();
    }
    // One record run as the interpreter runs it; its result, with the context moved
    // past it.
    int Run(const std::string& record, unsigned skipping = 0)
    {
        const int s = Script(EvBody(record + "\nEND\n"));
        const EventRecord* r = scripts.Record(s, 0);
        evt->m_pCurrent->record = r;
        const int done = (evt->*CEvtMgr::Handler(r->code))(r->count, r->Args(), skipping);
        EXPECT_EQ(r->Next(), evt->m_pCurrent->record) << record;
        return done;
    }
    // A zako of the test's class with the event id, at z (ahead of the camera when
    // positive).
    CZakoBase* Zako(int id, float z = 50.0f)
    {
        const size_t before = EnemyRecords::made.size();
        EXPECT_EQ(1, Run("ZAKOCREATE 296, " + std::to_string(id) + ", " + std::to_string(kEnemyZakoType) +
                         ", 0, 0, 0.0, 0.0, " + std::to_string(z) + ", 0.0, 0.0, 0.0, 0, 0, 0, 0"));
        EXPECT_EQ(before + 1, EnemyRecords::made.size());
        CZakoBase* last = nullptr;
        for (CZakoBase* zako : enemies->m_pZako)
            if (zako)
                last = zako;
        return last;
    }
    int Live() const
    {
        int n = 0;
        for (CZakoBase* z : enemies->m_pZako)
            n += z && !z->IsKilled();
        return n;
    }

    CEnemyMgr* enemies = nullptr;
    std::vector<std::string> modes;

private:
    EnemyZakoFactory savedZako_ = nullptr;
    EnemyBossFactory savedBoss_ = nullptr;
};

} // namespace

// Event id a1, type a2, the state a4 before the flags a3, position, angles from
// radians, the four delays from whole frames, the mounts and the last word.
TEST_F(EvtEnemyTest, ZakoRecordIsFilledFieldByField)
{
    ASSERT_EQ(1, Run("ZAKOCREATE 296, 41, 9, 64, 7, 1.5, -2.0, 300.25, 1.5707964, -3.1415927, deg(45), "
                     "12, -3, 45, 600, 276, 2, 99"));
    ASSERT_EQ(1u, EnemyRecords::made.size());
    const SEnemyCreateParam& r = EnemyRecords::made[0];
    EXPECT_EQ(41, r.m_EventId);
    EXPECT_EQ(kEnemyZakoType, r.m_Type);
    EXPECT_EQ(7, r.m_InitState);
    EXPECT_EQ(64u, r.m_CreateFlag);
    EXPECT_EQ(1.5f, r.m_Pos[0]);
    EXPECT_EQ(-2.0f, r.m_Pos[1]);
    EXPECT_EQ(300.25f, r.m_Pos[2]);
    EXPECT_EQ(16384, r.m_Rot[0]);
    EXPECT_EQ(-32768, r.m_Rot[1]);
    EXPECT_EQ(8192, r.m_Rot[2]);
    EXPECT_EQ(12.0f, r.m_AppearDelay);
    EXPECT_EQ(-3.0f, r.m_DrawDelay);
    EXPECT_EQ(45.0f, r.m_VerticalStart);
    EXPECT_EQ(600.0f, r.m_TurnDelay);
    EXPECT_EQ(276, r.m_MountId);
    EXPECT_EQ(2, r.m_MountNo);
    EXPECT_EQ(99, r.m_Spare);
    ASSERT_NE(nullptr, enemies->m_pZako[0]);
    EXPECT_EQ(41, enemies->m_pZako[0]->m_EventId);
}

// Records of 15 arguments (1,385 of the scripts' placements), 16 and 17 leave the
// words they do not give at 0; a skipped scene places them all the same.
TEST_F(EvtEnemyTest, OptionalZakoArgumentsDefaultToZeroByCount)
{
    const std::string base = "ZAKOCREATE 296, 1, 9, 0, 0, 0.0, 0.0, 50.0, 0.0, 0.0, 0.0, 1, 2, 3, 4";
    struct Case {
        const char* tail;
        int mountId, mountNo, last;
    } cases[] = {
        {"", 0, 0, 0},
        {", 276", 276, 0, 0},
        {", 276, 3", 276, 3, 0},
        {", 276, 3, -5", 276, 3, -5},
    };
    for (unsigned skipping : {0u, 1u})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "tail '" << c.tail << "' skipping " << skipping);
            EnemyRecords::made.clear();
            ASSERT_EQ(1, Run(base + c.tail, skipping));
            ASSERT_EQ(1u, EnemyRecords::made.size());
            const SEnemyCreateParam& r = EnemyRecords::made[0];
            EXPECT_EQ(c.mountId, r.m_MountId);
            EXPECT_EQ(c.mountNo, r.m_MountNo);
            EXPECT_EQ(c.last, r.m_Spare);
            EXPECT_EQ(4.0f, r.m_TurnDelay);
        }
}

// 297 places its zako only when both players are in the game; otherwise the record is
// stepped over and the script goes on. 296 places it whoever plays.
TEST_F(EvtEnemyTest, TwoPlayerZakoOnlyWithTwoPlayersInGame)
{
    struct Case {
        int when, players, made;
    } cases[] = {
        {296, 0, 1}, {296, 1, 1}, {296, 2, 1}, {297, 0, 0}, {297, 1, 0}, {297, -1, 0}, {297, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.when << " with players " << c.players);
        later.players[0] = c.players;
        EnemyRecords::made.clear();
        ASSERT_EQ(1, Run("ZAKOCREATE " + std::to_string(c.when) +
                         ", 3, 9, 0, 0, 0.0, 0.0, 50.0, 0.0, 0.0, 0.0, 0, 0, 0, 0"));
        EXPECT_EQ(size_t(c.made), EnemyRecords::made.size());
    }
}

// Every zako of the id, or every zako for -1, gets (a1, a2, -1); the boss gets it for
// its own id, never for -1, even when -1 is its id.
TEST_F(EvtEnemyTest, EventMessagesReachTheIdsZakoAndBossOrEveryZako)
{
    Zako(4);
    Zako(5);
    Zako(4);
    ASSERT_EQ(1, Run("BOSSCREATE 4, 35, 0, 0.0, 0.0, 80.0, 0.0, 0.0, 0.0"));
    ASSERT_NE(nullptr, enemies->m_pBoss);
    ASSERT_EQ(1, Run("ENEMYEVTMESSAGE 4, 10, 20"));
    EXPECT_EQ((std::vector<std::string>{"zako 4: 10 20 -1", "zako 4: 10 20 -1", "boss 4: 10 20 -1"}),
              EnemyRecords::messages);
    EnemyRecords::messages.clear();
    ASSERT_EQ(1, Run("ENEMYEVTMESSAGE 7, 1, 2", 1));
    EXPECT_TRUE(EnemyRecords::messages.empty()) << "no enemy of id 7";
    enemies->m_pBoss->m_EventId = -1;
    ASSERT_EQ(1, Run("ENEMYEVTMESSAGE -1, 3, 0"));
    EXPECT_EQ((std::vector<std::string>{"zako 4: 3 0 -1", "zako 5: 3 0 -1", "zako 4: 3 0 -1"}),
              EnemyRecords::messages);
}

// Event id a0, type a1, state a2, position, angles from radians; flags, delays, mounts
// and the last word 0. The boss goes at once when destroyed.
TEST_F(EvtEnemyTest, BossRecordIsFilledFieldByFieldAndDestroyed)
{
    ASSERT_EQ(1, Run("BOSSCREATE 12, 35, 3, 1.0, 2.0, 3.0, 0.0, 1.5707964, -1.5707964", 1));
    ASSERT_EQ(1u, EnemyRecords::made.size());
    const SEnemyCreateParam& r = EnemyRecords::made[0];
    EXPECT_EQ(12, r.m_EventId);
    EXPECT_EQ(kEnemyBossType, r.m_Type);
    EXPECT_EQ(3, r.m_InitState);
    EXPECT_EQ(0u, r.m_CreateFlag);
    EXPECT_EQ(1.0f, r.m_Pos[0]);
    EXPECT_EQ(2.0f, r.m_Pos[1]);
    EXPECT_EQ(3.0f, r.m_Pos[2]);
    EXPECT_EQ(0, r.m_Rot[0]);
    EXPECT_EQ(16384, r.m_Rot[1]);
    EXPECT_EQ(-16384, r.m_Rot[2]);
    for (float f : {r.m_AppearDelay, r.m_DrawDelay, r.m_VerticalStart, r.m_TurnDelay})
        EXPECT_EQ(0.0f, f);
    EXPECT_EQ(0, r.m_MountId);
    EXPECT_EQ(0, r.m_MountNo);
    EXPECT_EQ(0, r.m_Spare);
    ASSERT_NE(nullptr, enemies->m_pBoss);
    ASSERT_EQ(1, Run("BOSSDESTROY"));
    frame.Frame();
    EXPECT_EQ(nullptr, enemies->m_pBoss);
    ASSERT_EQ(1, Run("BOSSDESTROY")) << "without a boss the script goes on";
}

// Removal by id or all, and only off screen for the BACK form; state and mode orders
// reach the zako of the id.
TEST_F(EvtEnemyTest, ZakoAreRemovedAndOrderedById)
{
    CZakoBase* seen = Zako(4, 50.0f);
    CZakoBase* behind = Zako(4, -50.0f);
    CZakoBase* other = Zako(5, -50.0f);
    ASSERT_EQ(1, Run("ENEMYSTATE 4, 2"));
    EXPECT_EQ(2, seen->m_ReqState);
    EXPECT_EQ(2, behind->m_ReqState);
    EXPECT_NE(2, other->m_ReqState);
    modes.clear();
    ASSERT_EQ(1, Run("ENEMYMODE 5, 0", 1));
    EXPECT_EQ(std::vector<std::string>{"slot 2: mode wait"}, modes);

    ASSERT_EQ(1, Run("ZAKODESTROYBACK 4"));
    EXPECT_FALSE(seen->IsKilled());
    EXPECT_TRUE(behind->IsKilled());
    EXPECT_FALSE(other->IsKilled());
    ASSERT_EQ(1, Run("ZAKODESTROYBACK -1"));
    EXPECT_TRUE(other->IsKilled());
    EXPECT_FALSE(seen->IsKilled()) << "in view";
    frame.Frame();
    Zako(6);
    ASSERT_EQ(1, Run("ZAKODESTROY 4"));
    EXPECT_EQ(1, Live());
    ASSERT_EQ(1, Run("ZAKODESTROY -1"));
    EXPECT_EQ(0, Live());
}

// The horde sound of kind a0 for a1 frames replaces the running one; 0 frames leaves
// it running.
TEST_F(EvtEnemyTest, HordeSoundForItsFramesAndNotForNone)
{
    RecordingSoundMgr sound;
    sound.Open();
    ASSERT_EQ(1, Run("SETTAIGUNSE 1, 90"));
    EXPECT_EQ(std::vector<int>{1 << 16 | 11019}, RecordingSoundMgr::Cues());
    EXPECT_EQ(90.0f, enemies->m_TaigunTime);
    const int handle = enemies->m_TaigunHandle;
    ASSERT_NE(-1, handle);
    ASSERT_EQ(1, Run("SETTAIGUNSE 2, 0", 1));
    EXPECT_EQ(handle, enemies->m_TaigunHandle);
    EXPECT_EQ(90.0f, enemies->m_TaigunTime);
    EXPECT_TRUE(RecordingSoundMgr::Cues().empty());
    ASSERT_EQ(1, Run("SETTAIGUNSE 0, 30"));
    EXPECT_EQ(1u, g_kit.Lines("Stop").size()) << "the first one stopped";
    EXPECT_EQ(std::vector<int>{1 << 16 | 11018}, RecordingSoundMgr::Cues());
    EXPECT_EQ(30.0f, enemies->m_TaigunTime);
    enemies->Kill();
    frame.Frame();
}

// A type's effect set loads from the record's bank and items and goes again; a type
// without its set is refused and the script goes on.
TEST_F(EvtEnemyTest, EnemyEffectSetsLoadAndGoByType)
{
    ASSERT_EQ(1, frame.LoadBank(kEnemySetBank, {CkEffectDataItem(EffectKitData({EffectKitTrunk(-1.0f)})),
                                                CkEffectResourceItem(CkEffectResources{})}));
    ASSERT_EQ(1, Run("SETENEMYMISTRELA 4, 126, 0, 1"));
    ASSERT_NE(nullptr, enemies->m_pDiamante[4]);
    EXPECT_EQ(1, enemies->m_pDiamante[4]->m_ready);
    ASSERT_EQ(1, Run("SETENEMYMISTRELA 38, 126, 1, 0", 1));
    EXPECT_EQ(nullptr, enemies->m_pDiamante[38]) << "items the wrong way round";
    ASSERT_EQ(1, Run("DESTROYENEMYMISTRELA 4"));
    EXPECT_EQ(nullptr, enemies->m_pDiamante[4]);
}
