// Hits on enemies: the zako's table damage by part and damage level with its kill,
// blast and corpse-blast rules, the messages that credit the shooter and their order,
// the voices and the hit sound drawn from the integer stream; the fixed-amount damage
// the bosses build on; blast knock-back and blast type; HP by difficulty and healing.
#include "tests/game/enemy/EnemyKit.h"

#include <cmath>

#include "game/enemy/EnemyHit.h"
#include "game/enemy/ZakoBase.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/player/Player.h"
#include "tests/fixtures/GameMgrBoard.h"
#include "tests/fixtures/RecordingSoundMgr.h"
#include "tests/game/enemy/HitKit.h"

namespace {

// Voices on cues of the common package, which the recording players play.
constexpr int kHitVoice[4] = {1 << 16 | 900, 1 << 16 | 901, 1 << 16 | 902, 1 << 16 | 903};
constexpr int kNoMode = ENEMYMODE_None;

// A zako of type 0's damage table (ZN00A: row 0 120 + 25 a level, thresholds 2 and 4,
// 70 points; row 3 60 + 10, 10 points; row 7 the blast). Part codes 0 to 8 are rows 0
// to 8 and a blast is row 7, as the human families map them; codes 0 and 3 belong to
// damage parts 0 and 1 of a ten-entry damage-parts map. The dead modes are taken.
class HitZako : public CZakoBase {
public:
    HitZako(MlTask* parent, const SEnemyCreateParam& record, std::vector<std::string>* sink)
        : CZakoBase(parent, const_cast<SEnemyCreateParam*>(&record), nullptr), log(sink)
    {
        for (int i = 0; i < 4; ++i)
            m_Voice[i] = kHitVoice[i];
    }
    int GetNodeName(int code) override { return code == -1 ? 7 : code >= 0 && code <= 8 ? code : -1; }
    int GetFinishDmgType(int row) override { return row == 0 ? 2 : row == 7 ? 0 : 1; }
    int DamagePartOf(int code) override { return EnemyHit_DamagePart(map, 10, 2, code); }
    int PartHitCount(int part) override { return hits[part]; }
    int Change_DeadMode() override { return Taken(ENEMYMODE_Dead); }
    int Change_Dead_bombMode() override { return Taken(ENEMYMODE_Dead_bomb); }

    int32_t map[10] = {0, -1, -1, 1, -1, -1, -1, -1, -1, -1};
    int hits[2] = {0, 0};
    std::vector<std::string>* log;

private:
    int Taken(int mode)
    {
        log->push_back("mode " + std::to_string(mode));
        return 1;
    }
};

class EnemyHitTest : public EnemyTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        sound.Open();
        MgrSetupHost_Install(&players);
    }
    void TearDown() override
    {
        MgrSetupHost_Install(nullptr);
        sound.Close();
        EnemyTest::TearDown();
    }
    HitZako* MakeZako(float hp)
    {
        HitZako* z = new HitZako(frame.ModeTask(), enemykit::Record(0), &log);
        z->m_HP = z->m_MaxHP = hp;
        return z;
    }

    // The sound manager plays an id once in a short window; each case starts a new one.
    static std::vector<int> Played()
    {
        pSoundMgr->m_RecentCount = 0;
        return RecordingSoundMgr::Cues();
    }

    RecordingSoundMgr sound;
    RecordingPlayerMessages players;
};

} // namespace

TEST_F(EnemyHitTest, ZakoDamageKillsBlastsAndCreditsInOrder)
{
    enum Voice { kSilent, kReaction, kLarge };
    enum Guard { kNone, kNoDeadByShot, kNoDead, kDisabled, kDelay };
    struct Case {
        const char* what;
        int code, owner, partHits, guard;
        float hp;
        float left;
        int mode, killed;
        std::vector<std::string> messages;
        Voice voice;
        bool hitSound;
    } cases[] = {
        {"a head shot", 0, 0, 0, kNone, 200, 80, kNoMode, 0, {"0 9 0", "0 0 70"}, kReaction, true},
        {"its part hit twice: level 1", 0, 0, 2, kNone, 200, 55, kNoMode, 0, {"0 9 0", "0 0 70"}, kReaction, true},
        {"three hits: still level 1", 0, 0, 3, kNone, 200, 55, kNoMode, 0, {"0 9 0", "0 0 70"}, kReaction, true},
        {"four hits: twice the extra", 0, 0, 4, kNone, 200, 30, kNoMode, 0, {"0 9 0", "0 0 70"}, kReaction, true},
        {"row 3 on part 1 (no hits)", 3, 1, 0, kNone, 200, 140, kNoMode, 0, {"1 9 0", "1 0 10"}, kReaction, true},
        {"row 1: a part outside the map", 1, 0, 4, kNone, 200, 180, kNoMode, 0, {"0 9 0", "0 0 0"}, kReaction, true},
        {"the killing shot", 0, 0, 0, kNone, 100, 0, ENEMYMODE_Dead, 1, {"0 9 0", "0 14 2", "0 0 100", "0 0 70"},
         kLarge, true},
        {"player 1 kills on row 3", 3, 1, 0, kNone, 50, 0, ENEMYMODE_Dead, 1, {"1 9 0", "1 14 1", "1 0 100", "1 0 10"},
         kLarge, true},
        {"a kill nobody is credited with", 0, -1, 0, kNone, 100, 0, ENEMYMODE_Dead, 1, {"-1 9 0", "-1 14 2"}, kLarge,
         true},
        {"a blast kills", -1, 0, 0, kNone, 300, 0, ENEMYMODE_Dead_bomb, 1, {"0 14 0", "0 0 100", "0 8 0", "0 0 0"},
         kLarge, false},
        {"a blast nobody threw", -1, -1, 0, kNone, 300, 0, ENEMYMODE_Dead_bomb, 1, {"-1 14 0"}, kLarge, false},
        {"a blast on a corpse", -1, 1, 0, kNone, 0, 0, ENEMYMODE_Dead_bomb, 0, {"1 8 0", "1 0 0"}, kSilent, false},
        {"a blast nobody threw on a corpse", -1, -1, 0, kNone, 0, 0, kNoMode, 0, {}, kSilent, false},
        {"a shot on a corpse", 0, 0, 0, kNone, 0, 0, kNoMode, 0, {"0 9 0", "0 0 70"}, kSilent, true},
        {"no death by shots: held at 1", 0, 0, 0, kNoDeadByShot, 100, 1, kNoMode, 0, {"0 9 0", "0 0 70"}, kReaction,
         true},
        {"no death by shots: a blast kills", -1, 0, 0, kNoDeadByShot, 100, 0, ENEMYMODE_Dead_bomb, 1,
         {"0 14 0", "0 0 100", "0 8 0", "0 0 0"}, kLarge, false},
        {"no death: a blast leaves 1", -1, 0, 0, kNoDead, 100, 1, kNoMode, 0, {"0 0 0"}, kReaction, false},
        {"damage disabled: blood and sound only", 0, 0, 0, kDisabled, 100, 100, kNoMode, 0, {}, kSilent, true},
        {"during the draw delay: blood and sound only", 0, 0, 0, kDelay, 100, 100, kNoMode, 0, {}, kSilent, true},
        {"a part without a row", 9, 0, 0, kNone, 100, 100, kNoMode, 0, {}, kReaction, true},
        {"row 8 takes nothing", 8, 0, 0, kNone, 100, 100, kNoMode, 0, {"0 9 0", "0 0 0"}, kReaction, true},
    };
    constexpr int kHitSe = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HitZako* z = MakeZako(c.hp);
        z->hits[0] = c.partHits;
        z->m_bNoDeadByShot = c.guard == kNoDeadByShot;
        z->m_bNoDead = c.guard == kNoDead;
        z->m_bDamageEnable = c.guard != kDisabled;
        z->m_DrawDelay = c.guard == kDelay ? 10.0f : 0.0f;
        z->m_bDomino = 1;
        const uint64_t seed = 1234567u + uint64_t(&c - cases);
        ZellRandomSeedI(seed);
        uint64_t copy = seed;
        const uint32_t first = ZellRandomStep(&copy), second = ZellRandomStep(&copy);

        HitMsgParam m = HitMsg().Part(c.code).Owner(c.owner).Se(kHitSe).Get();
        z->ColliHitMsg(&m);

        EXPECT_FLOAT_EQ(c.left, z->m_HP);
        EXPECT_EQ(c.mode, z->m_Mode);
        EXPECT_EQ(c.killed, z->m_bKilledThisHit);
        EXPECT_EQ(c.messages, players.Take());
        std::vector<int> cues;
        uint32_t soundDraw = first;
        if (c.voice == kReaction) {
            cues.push_back(kHitVoice[first % 3u == 0 ? 2 : 1]);
            soundDraw = second;
        } else if (c.voice == kLarge) {
            cues.push_back(kHitVoice[3]);
        }
        if (c.hitSound)
            cues.push_back(g_HitSndTbl[kHitSe][soundDraw % 3u]);
        EXPECT_EQ(cues, Played());
        // A zako left without HP lets go of a caught player.
        EXPECT_EQ(c.left <= 0.0f ? std::vector<std::string>{"CancelDirectCatch"} : std::vector<std::string>{},
                  mgr.log);
        if (c.killed) {
            EXPECT_EQ(0, z->m_bDomino);
            EXPECT_FLOAT_EQ(ZAKO_KNOCK_OVER_LOCK, z->m_KnockOverLock);
        }
        EXPECT_EQ(c.mode == ENEMYMODE_Dead_bomb ? 1 : 0, z->m_bBombDead);
        delete z;
        mgr.log.clear();
        log.clear();
    }
}

// Delivered as the attack scan delivers them, through the collision's hit receiver.
TEST_F(EnemyHitTest, TwoFullShotsInOneFrameKillOnce)
{
    HitZako* z = MakeZako(100);
    CColliHitMsg* receiver = z;
    for (int shot = 0; shot < 2; ++shot) {
        HitMsgParam m = HitMsg().Part(0).Owner(1).Get();
        receiver->ColliHitMsg(&m);
    }
    EXPECT_EQ((std::vector<std::string>{"1 9 0", "1 14 2", "1 0 100", "1 0 70", "1 9 0", "1 0 70"}), players.Take());
    EXPECT_EQ(std::vector<std::string>{"mode 14"}, log);
    EXPECT_EQ(0, z->m_bKilledThisHit) << "the second shot killed nothing";
    EXPECT_FLOAT_EQ(0.0f, z->m_HP);
}

// Other message kinds are the behaviours' (the body contact of the knock-over chain):
// no damage, no blood, no sound and no draw from the stream.
TEST_F(EnemyHitTest, OtherKindsAreLeftToTheBehaviours)
{
    HitZako* z = MakeZako(100);
    for (int kind : {HITMSG_BODY, HITMSG_BOUNCE, HITMSG_FICTITIOUS}) {
        ZellRandomSeedI(99);
        HitMsgParam m = HitMsg().Kind(kind).Part(0).Se(1).Get();
        z->ColliHitMsg(&m);
        EXPECT_EQ(99u, ZellRandomSeedI(99)) << kind;
    }
    EXPECT_FLOAT_EQ(100.0f, z->m_HP);
    EXPECT_TRUE(players.Take().empty());
    EXPECT_TRUE(Played().empty());
}

// The knock-back of a death: the shot's heading, lifted by a blast (higher when nobody
// threw it), weakened with its length down to the minimum power, once more scaled when
// nobody is credited.
TEST_F(EnemyHitTest, DeathKnockBack)
{
    struct Case {
        const char* what;
        int code, owner;
        float dx, dy, dz;
        float x, y, z;
    } cases[] = {
        {"a shot: flat", 0, 0, 0.0f, 0.5f, -1.0f, 0.0f, 0.0f, -1.530625f},
        {"a near blast", -1, 0, 3.0f, -2.0f, 4.0f, 0.3577836f, 1.1926121f, 0.4770449f},
        {"a far blast: the minimum power", -1, 1, 70.0f, 0.0f, 0.0f, 1.1508163f, 0.1644023f, 0.0f},
        {"a blast nobody threw", -1, -1, 3.0f, 0.0f, 4.0f, 0.2622113f, 1.7480755f, 0.3496151f},
        {"a shot nobody is credited with", 2, -1, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 2.3424375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HitZako* z = MakeZako(10);
        HitMsgParam m = HitMsg().Part(c.code).Owner(c.owner).Dir(c.dx, c.dy, c.dz).Get();
        z->SetDamage(&m, 1.0f);
        EXPECT_NEAR(c.x, z->m_BombVec.x, 2e-5f);
        EXPECT_NEAR(c.y, z->m_BombVec.y, 2e-5f);
        EXPECT_NEAR(c.z, z->m_BombVec.z, 2e-5f);
        EXPECT_FLOAT_EQ(1.0f, z->m_BombVec.w);
        delete z;
    }
}

TEST_F(EnemyHitTest, BlastTypeBySectorAroundTheYaw)
{
    struct Case {
        int yaw;
        float dx, dz;
        int type;
    } cases[] = {
        {0, 0, 1, 0},       {0, 1, 1, 1},      {0, 1, 0, 3},       {0, 1, -1, 6},  {0, 0, -1, 5},
        {0, -1, -1, 7},     {0, -1, 0, 4},     {0, -1, 1, 2},      {0x4000, 1, 0, 0}, {0x4000, 0, 1, 4},
        {-0x4000, 0, 1, 3}, {0xC000, 0, -4, 4},
        // The sector edges lie half a sector off the axes.
        {0x1001, 0, 1, 2},  {0x0FFF, 0, 1, 0}, {-0x0FFF, 0, 1, 0}, {-0x1001, 0, 1, 1},
    };
    HitZako* z = MakeZako(100);
    for (const Case& c : cases) {
        z->m_Rot.y = c.yaw;
        // The height of the direction plays no part.
        HitMsgParam m = HitMsg().Dir(c.dx, 7.0f, c.dz).Get();
        EXPECT_EQ(c.type, z->GetGranadeType(&m)) << "yaw " << c.yaw << " dir " << c.dx << ", " << c.dz;
    }
}

// The part a hit code belongs to: inside the map its entry, when it names a part the
// zako has; a blast, a code at or past the map's end, a negative entry or a missing
// map belong to none.
TEST(EnemyHitParts, DamagePartOfAHitCode)
{
    const int32_t map[5] = {0, -1, 2, 1, 7};
    struct Case {
        const int32_t* map;
        int length, parts, code, part;
    } cases[] = {
        {map, 5, 3, 0, 0},  {map, 5, 3, 3, 1},  {map, 5, 3, 2, 2},  {map, 5, 3, 1, -1},
        {map, 5, 3, -1, -1}, {map, 5, 3, 5, -1}, {map, 5, 3, 40, -1}, {map, 5, 3, 4, -1},
        {map, 4, 3, 4, -1}, {nullptr, 0, 3, 0, -1}, {map, 5, 0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.part, EnemyHit_DamagePart(c.map, c.length, c.parts, c.code))
            << "code " << c.code << " length " << c.length << " parts " << c.parts;
}

TEST_F(EnemyHitTest, DamageLevelByThresholds)
{
    HitZako* z = MakeZako(100);
    struct Case {
        int type, hits, level;
    } cases[] = {
        {0, 0, 0}, {0, 1, 0}, {0, 2, 1}, {0, 3, 1}, {0, 4, 2}, {0, 9, 2},   // thresholds 2, 4
        {5, 0, 0}, {5, 1, 1}, {5, 3, 2},                                      // 1, 3
        {14, 98, 0}, {14, 99, 2},                                             // 99, 99
        {19, 2, 0}, {19, 3, 1}, {19, 6, 2},                                   // 3, 6
    };
    for (const Case& c : cases) {
        z->m_pDamageTbl = g_DatafromID[c.type].m_pDamageTbl;
        z->hits[1] = c.hits;
        EXPECT_EQ(c.level, z->GetDmgLV(1)) << "type " << c.type << ", " << c.hits << " hits";
    }
}

// The hit sound: one draw of the integer stream picks one of the kind's three sounds;
// kinds outside 1 to 6 play nothing but draw all the same. A blast makes none.
TEST_F(EnemyHitTest, HitSoundByKindAndDraw)
{
    RecordingEnemy* e = Make(enemykit::Record(33));
    for (int kind = -1; kind <= 7; ++kind)
        for (uint64_t seed : {11u, 12u, 13u}) {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << " seed " << seed);
            uint64_t copy = seed;
            const uint32_t r = ZellRandomStep(&copy) % 3u;
            ZellRandomSeedI(seed);
            HitMsgParam m = HitMsg().Part(4).Se(kind).Get();
            e->ColliHitMsg(&m);
            EXPECT_EQ(copy, ZellRandomSeedI(seed)) << "one draw";
            const std::vector<int> want =
                kind >= 1 && kind <= 6 ? std::vector<int>{75558 + 3 * (kind - 1) + int(r)} : std::vector<int>{};
            EXPECT_EQ(want, Played());
        }
    ZellRandomSeedI(5);
    HitMsgParam blast = HitMsg().Blast().Se(1).Get();
    e->ColliHitMsg(&blast);
    EXPECT_EQ(5u, ZellRandomSeedI(5)) << "a blast draws nothing";
    EXPECT_TRUE(Played().empty());
    EXPECT_FLOAT_EQ(250.0f, e->m_HP) << "the base takes no damage from a hit";
    EXPECT_TRUE(players.Take().empty());
}

// The bosses' damage: a fixed amount, the hit message unless the part is a blast or
// not credited, the kill through the dead-mode operation itself, then the points.
TEST_F(EnemyHitTest, FixedAmountDamage)
{
    struct Case {
        const char* what;
        int code, owner;
        float hp, maxHp, amount;
        int points;
        bool disabled;
        float left;
        std::vector<std::string> messages;
        bool dead;
    } cases[] = {
        {"a shot", 4, 0, 100, 250, 30, 5, false, 70, {"0 9 0", "0 0 5"}, false},
        {"the killing shot", 4, 1, 20, 250, 30, 0, false, 0, {"1 9 0", "1 0 100", "1 0 0"}, true},
        {"a blast kills", -1, 0, 20, 250, 30, 0, false, 0, {"0 0 100", "0 8 0", "0 0 0"}, true},
        {"a boss of 1 HP", -2, 0, 1, 1, 1, 3, false, 0, {"0 0 10", "0 0 3"}, true},
        {"already dead", 4, 0, 0, 250, 30, 0, false, 0, {"0 9 0", "0 0 0"}, false},
        {"damage disabled", 4, 0, 100, 250, 30, 5, true, 100, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingEnemy* e = Make(enemykit::Record(33));
        e->m_HP = c.hp;
        e->m_MaxHP = c.maxHp;
        e->m_bDamageEnable = !c.disabled;
        HitMsgParam m = HitMsg().Part(c.code).Owner(c.owner).Get();
        e->SetSpecialDamage(&m, c.amount, c.points);
        EXPECT_FLOAT_EQ(c.left, e->m_HP);
        EXPECT_EQ(c.messages, players.Take());
        EXPECT_EQ(c.dead ? std::vector<std::string>{"mode 14"} : std::vector<std::string>{}, log);
        EXPECT_EQ(kNoMode, e->m_Mode) << "not through SetMode";
        delete e;
        log.clear();
    }

    // The base's table damage is one point, whatever the factor.
    RecordingEnemy* e = Make(enemykit::Record(33));
    HitMsgParam m = HitMsg().Part(4).Get();
    e->SetDamage(&m, 50.0f);
    EXPECT_FLOAT_EQ(249.0f, e->m_HP);
    EXPECT_FLOAT_EQ(1.0f, e->m_LastDamage);
    EXPECT_EQ((std::vector<std::string>{"0 9 0", "0 0 0"}), players.Take());
}

TEST_F(EnemyHitTest, HealingStopsAtTheMaximum)
{
    RecordingEnemy* e = Make(enemykit::Record(0));
    e->m_MaxHP = 90.0f;
    struct Case {
        float hp, amount, after;
    } cases[] = {{10, 30, 40}, {80, 30, 90}, {90, 5, 90}, {0, 0, 0}, {50, -20, 30}};
    for (const Case& c : cases) {
        e->m_HP = c.hp;
        e->SetHeal(c.amount);
        EXPECT_FLOAT_EQ(c.after, e->m_HP) << c.hp << " + " << c.amount;
    }
}

TEST_F(EnemyHitTest, VoicesAndTheDeathSound)
{
    HitZako* z = MakeZako(100);
    z->ReqVoice_Wait();
    z->ReqVoice_Damage_S();
    z->ReqVoice_Damage_M();
    z->ReqVoice_Damage_L();
    z->PlayDeadSound();
    EXPECT_EQ((std::vector<int>{kHitVoice[0], kHitVoice[1], kHitVoice[2], kHitVoice[3], ZAKO_DEAD_SOUND}),
              Played());
    // A type without a voice is silent.
    z->m_Voice[3] = 0;
    z->ReqVoice_Damage_L();
    EXPECT_TRUE(Played().empty());
}

// A zako's HP by the operator's difficulty, the game's moving difficulty and how many
// play: rate x HP + the players' row, never below 1.
class ZakoHpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        board.PowerOnAndStart(0);
        frame.Open();
        frame.SetMode(8);
        MgrSetupHost_Install(&players);
        game = new CGameMgr(&side);
    }
    void TearDown() override
    {
        delete game;
        MgrSetupHost_Install(nullptr);
        frame.Close();
    }

    GameMgrBoard board;
    FakeGameFrame frame;
    RecordingPlayerMessages players;
    MlTaskSystem sideTasks;
    MlTask side{&sideTasks};
    CGameMgr* game = nullptr;
};

TEST_F(ZakoHpTest, PlusHpByDifficultyAndPlayers)
{
    struct Case {
        int system, game, now;
        float hp, plus;
    } cases[] = {
        {2, 8, 0, 90, 100},      // rate 1.0, one player +10
        {2, 8, 2, 90, 190},      // two players +100
        {4, 15, 2, 90, 376},     // 1.4 x 90 + 250
        {4, 15, 0, 420, 728},    // 1.4 x 420 + 140
        {0, 0, 0, 90, 1},        // 0.7 x 90 - 100 is below 1
        {0, 0, 2, 90, 3},        // 0.7 x 90 - 60
        {1, 7, 0, 40, 34},       // 0.85 x 40 + 0
        {3, 5, 1, 200, 220},     // player 1 alone plays as one: 1.2 x 200 - 20
    };
    SEnemyCreateParam record = enemykit::Record(0);
    CZakoBase* z = new CZakoBase(frame.ModeTask(), &record, nullptr);
    for (const Case& c : cases) {
        game->m_Difficulty = c.game;
        pConfigMgr->m_pEep->difficulty = static_cast<uint8_t>(c.system);
        players.now = c.now;
        EXPECT_FLOAT_EQ(c.plus, z->PlusHP(c.hp)) << "system " << c.system << " game " << c.game << " players "
                                                 << c.now;
    }
}
