// The stage-1 boss's effect holders on a test set in the boss manager's slot 0: the
// trunk and shape each starts, the timed lives, death when a trunk ends and at the
// fight's end, life without data, and the blood's turn against a double-precision
// model of its angles.
#include "tests/game/effect/EffectKit.h"

#include <cmath>
#include <functional>
#include <memory>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage1/Boss1Effect.h"
#include "tests/fixtures/FakeBossStage.h"
#include "utility/mistrel/AckTrunk.h"

namespace st1 {

constexpr int kHolderBank = 126;
// The set's trunk 5 (the water) ends after 10 frames; the others never end.
constexpr int kShortTrunk = ST1BOSSACR_TRUNK_WATER;

// The child list is searched by address and `task` itself is not dereferenced, so a test may ask
// about a holder that has already been deleted.
bool HolderAlive(const MlTask* parent, const MlTask* task)
{
    for (const MlTask* c = parent->GetChild(); c; c = c->GetNext())
        if (c == task)
            return true;
    return false;
}

class St1EffectTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        std::vector<CkTrunk> trunks;
        // Seventeen trunks give indices 0 to 16, and 16 is the highest that kHolders uses (the
        // blood's).
        for (int t = 0; t < 17; ++t)
            trunks.push_back(EffectKitTrunk(t == kShortTrunk ? 10.0f : -1.0f));
        ASSERT_EQ(1, frame.LoadBank(kHolderBank, {CkEffectDataItem(EffectKitData(trunks)),
                                                  CkEffectResourceItem(CkEffectResources{})}));
        // The manager is reached through pBossMgr from here on. It hangs under the mode task, so
        // TearDown's KillChild ends it too.
        new CBossMgr(frame.ModeTask());
        pBossMgr->SetDiamante(0, kHolderBank, 0, 1);
        // A slot without data would not stop a holder from being made, it would only leave it
        // without a trunk, so a failed set-up has to be caught here.
        ASSERT_NE(nullptr, BossMgr_GetDiamantePtr(0)->m_dataInst);
        // A bare task stands in as the holders' parent, and its child list is what the tests
        // search to see who is still alive.
        boss = new MlTask(frame.ModeTask());
        KfUnitMatrix(&modelMatrix);
    }
    void TearDown() override
    {
        // The holders go before the set they play.
        frame.ModeTask()->KillChild();
        // Kills are carried out by a frame, so one has to run before the base class takes the rest
        // down.
        frame.Frame();
        EffectTest::TearDown();
    }
    // Counts calls, not time: each call advances by the step last given to SetStep, so five calls
    // at step 4 make 20 frames of effect time.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame.Frame();
    }

    MlTask* boss = nullptr;
    // Model-bound holders keep this matrix's address, so it has to outlive them; TearDown ends
    // them while the fixture still exists.
    KfMatrixNNGL modelMatrix;
};

// MODEL_BOUND follows the caller's matrix and has a coordinate for its branches, FREE follows a
// matrix inside the holder and has no coordinate, and PLACED is a CAcrStandard, which is checked
// for its trunk alone.
enum HolderShape { MODEL_BOUND, FREE, PLACED };

// The two templates hide the differing third constructor argument, a null pointer or the number 0,
// so that one function pointer type fits every row of the table.
template <class T> MlTask* MakeBound(MlTask* parent, KfMatrixNNGL* m) { return new T(parent, m, nullptr); }
template <class T> MlTask* MakePlaced(MlTask* parent, KfMatrixNNGL* m) { return new T(parent, m, 0); }

struct HolderCase {
    const char* name;
    MlTask* (*make)(MlTask*, KfMatrixNNGL*);
    int trunk;
    HolderShape shape;
    // Compared directly with m_timed; 1 also means that a life of 300 is expected, and 0 a life of
    // 0.
    unsigned timed;
};

const HolderCase kHolders[] = {
    {"BREATH01", MakeBound<CST1BOSSACR_BREATH01>, 1, MODEL_BOUND, 0},
    {"BREATH02", MakeBound<CST1BOSSACR_BREATH02>, 2, MODEL_BOUND, 0},
    {"DROPKICK", MakeBound<CST1BOSSACR_DROPKICK>, 3, MODEL_BOUND, 1},
    {"SLAVER", MakeBound<CST1BOSSACR_SLAVER>, 4, MODEL_BOUND, 0},
    {"WATER", MakeBound<CST1BOSSACR_WATER>, 5, MODEL_BOUND, 0},
    {"FOOTSTAMP", MakePlaced<CST1BOSSACR_FOOTSTAMP>, 10, PLACED, 1},
    {"FOOTSTEPWATER", MakeBound<CST1BOSSACR_FOOTSTEPWATER>, 11, FREE, 0},
    {"AREA01_SPLASH", MakePlaced<CST1BOSSACR_AREA01_SPLASH>, 12, PLACED, 0},
    {"AREA04_SPLASH", MakePlaced<CST1BOSSACR_AREA04_SPLASH>, 14, PLACED, 0},
    {"SLOPESPLASH", MakePlaced<CST1BOSSACR_SLOPESPLASH>, 15, PLACED, 0},
    {"BLOOD",
     [](MlTask* parent, KfMatrixNNGL*) -> MlTask* {
         // The blood takes a point and a normal in place of the matrix. A normal along +z gives
         // yaw 0 and pitch 0.
         KfVectorNNGL at{}, normal{};
         at.Set(1.0f, 2.0f, 3.0f);
         normal.z = 1.0f;
         return new CST1BOSSACR_BLOOD(parent, &at, &normal);
     },
     16, FREE, 0},
};

TEST_F(St1EffectTest, EachHolderStartsItsTrunkInItsShape)
{
    KfMatrixNNGL foot;
    KfUnitMatrix(&foot);
    foot.m[12] = 7.0f;
    for (const HolderCase& c : kHolders) {
        SCOPED_TRACE(c.name);
        MlTask* h = c.make(boss, c.shape == MODEL_BOUND ? &modelMatrix : &foot);
        ASSERT_NE(nullptr, h);
        EXPECT_EQ(boss, h->GetParent());
        const auto* base = dynamic_cast<CAcrBase*>(h);
        ASSERT_NE(nullptr, base);
        EXPECT_EQ(c.timed, base->m_timed);
        EXPECT_EQ(c.timed ? 300.0f : 0.0f, base->m_life);
        if (c.shape == PLACED) {
            const auto* s = dynamic_cast<CAcrStandard*>(h);
            ASSERT_NE(nullptr, s);
            ASSERT_NE(nullptr, s->m_trunk);
            EXPECT_EQ(unsigned(c.trunk), s->m_trunk->m_index);
            // Placed holders are not looked at as CAcrCoordinate, so the checks below are for the
            // other two shapes.
            continue;
        }
        const auto* k = dynamic_cast<CAcrCoordinate*>(h);
        ASSERT_NE(nullptr, k);
        ASSERT_NE(nullptr, k->m_trunk);
        EXPECT_EQ(unsigned(c.trunk), k->m_trunk->m_index);
        EXPECT_EQ(0, k->m_colorOverride);
        if (c.shape == MODEL_BOUND) {
            EXPECT_EQ(&modelMatrix, k->m_followed);
            EXPECT_NE(nullptr, k->m_coordinate) << "its branches follow the model's nodes";
        } else {
            const auto* f = dynamic_cast<const CST1BossAcrFree*>(h);
            ASSERT_NE(nullptr, f);
            EXPECT_EQ(&f->m_Matrix, k->m_followed) << "a matrix of its own";
            EXPECT_EQ(nullptr, k->m_coordinate);
        }
    }
    // The footstep's matrix is a copy: the foot may move on.
    auto* water = new CST1BOSSACR_FOOTSTEPWATER(boss, &foot, nullptr);
    foot.m[12] = 0.0f;
    EXPECT_EQ(7.0f, water->m_Matrix.m[12]);
}

TEST_F(St1EffectTest, HoldersDieByTheirLifeTheirTrunkOrTheFightsEnd)
{
    // Kept in the order of kHolders, so index i names the same holder in both. After a death the
    // pointer may dangle and is only compared.
    std::vector<MlTask*> made;
    for (const HolderCase& c : kHolders)
        made.push_back(c.make(boss, &modelMatrix));
    frame.SetStep(4.0f);
    Frames(5); // 20 frames: the 10-frame trunk has ended
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(kHolders[i].trunk != kShortTrunk, HolderAlive(boss, made[i])) << kHolders[i].name;
    // 74 calls at step 4 make 296, one step short of the timed holders' life of 300.
    Frames(69); // 296 frames
    for (size_t i = 0; i < made.size(); ++i) {
        if (kHolders[i].trunk != kShortTrunk) {
            EXPECT_TRUE(HolderAlive(boss, made[i])) << kHolders[i].name;
        }
    }
    // The 75th call lands exactly on 300, so a timed holder must die on reaching its life, not
    // only on passing it.
    Frames(1); // 300
    for (size_t i = 0; i < made.size(); ++i) {
        if (kHolders[i].trunk != kShortTrunk) {
            EXPECT_EQ(!kHolders[i].timed, HolderAlive(boss, made[i])) << kHolders[i].name << " at 300";
        }
    }

    // The fight's end takes the rest.
    FakeBossFight fight;
    ASSERT_NE(nullptr, fight.Start(frame.ModeTask()));
    frame.Frame();
    // Holders outlast the start of a fight, so the empty list below is the work of
    // BossMgr_BossStageEnd.
    EXPECT_NE(nullptr, boss->GetChild());
    BossMgr_BossStageEnd();
    frame.Frame();
    EXPECT_EQ(nullptr, boss->GetChild());
}

TEST_F(St1EffectTest, WithoutDataAHolderLivesOnWithoutATrunk)
{
    pBossMgr->InitDiamante();
    // The first pass runs with the manager present but its slot emptied, and ends by killing the
    // manager; the second pass then runs with pBossMgr null.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "empty slot" : "no boss manager");
        std::vector<MlTask*> made;
        for (const HolderCase& c : kHolders)
            made.push_back(c.make(boss, &modelMatrix));
        Frames(3);
        for (size_t i = 0; i < made.size(); ++i) {
            ASSERT_TRUE(HolderAlive(boss, made[i])) << kHolders[i].name;
            const auto* k = dynamic_cast<CAcrCoordinate*>(made[i]);
            const auto* s = dynamic_cast<CAcrStandard*>(made[i]);
            // Each holder is one of the two types, so `s` is valid whenever `k` is null. The casts
            // give both branches one pointer type.
            EXPECT_EQ(nullptr, k ? static_cast<void*>(k->m_trunk) : static_cast<void*>(s->m_trunk));
        }
        boss->KillChild();
        frame.Frame();
        if (pBossMgr)
            pBossMgr->Kill();
        frame.Frame();
        ASSERT_EQ(nullptr, pBossMgr);
    }
}

// The blood's angles in double precision: the yaw of the normal in the ground plane,
// then the pitch measured against whichever of z and x the yaw is nearer, flipped
// half a turn when that axis points back.
struct BloodModel {
    int yaw, pitch;
};

// A full turn is 65536 units and a half turn 0x8000, so a quarter turn (pi/2) becomes 16384.
int Units(double radians) { return int(std::lround(radians * 32768.0 / M_PI)); }

BloodModel BloodOf(double x, double y, double z)
{
    const double yaw = std::atan2(x, z);
    const int yawUnits = Units(yaw);
    // Adding an eighth of a turn makes bit 0x4000 tell the quarters apart: yaw 0 gives 0x2000, bit
    // clear, so z; yaw 0x4000 gives 0x6000, bit set, so x. The exact diagonal 0x2000 gives 0x4000
    // and counts as x.
    const bool nearZ = ((yawUnits + 0x2000) & 0x4000) == 0;
    const double s = nearZ ? std::cos(yaw) : std::sin(yaw);
    // The chosen axis equals the ground length times s, so scaling y by s as well leaves the slope
    // unchanged. A negative s turns both arguments round and puts the result half a turn off. For
    // (0, 0.5, -1), s is -1 and the pitch comes out as 27932; taking off 0x8000 gives -4836, the
    // same as for (0, 0.5, 1).
    int pitch = Units(std::atan2(-y * s, nearZ ? z : x));
    if (s < 0.0)
        pitch = int16_t(uint16_t(pitch - 0x8000));
    return {yawUnits, pitch};
}

// The difference wraps to 16 bits, so angles on either side of the half turn count as close: 32767
// and -32768 are 1 apart, not 65535.
int AngleGap(int a, int b) { return std::abs(int(int16_t(uint16_t(a - b)))); }

TEST_F(St1EffectTest, BloodFacesAlongTheHitsNormal)
{
    const struct {
        const char* what;
        float x, y, z;
    } normals[] = {
        {"+z", 0.0f, 0.0f, 1.0f},      {"+z, up", 0.0f, 0.5f, 1.0f},   {"+x, up", 1.0f, 0.5f, 0.0f},
        {"diagonal", 1.0f, -0.5f, 1.0f}, {"-z: s negative", 0.0f, 0.5f, -1.0f},
        {"-x: s negative", -1.0f, 0.5f, 0.0f}, {"back diagonal", -0.7f, -0.8f, -0.3f},
        {"steep", 0.1f, -3.0f, 0.2f},
    };
    for (const auto& n : normals) {
        SCOPED_TRACE(n.what);
        KfVectorNNGL normal{};
        normal.Set(n.x, n.y, n.z);
        const St1BloodAngles got = St1BossAcr_BloodAngles(&normal);
        const BloodModel want = BloodOf(n.x, n.y, n.z);
        // Two units are about 0.011 degrees, room for single-precision rounding against the
        // double-precision model.
        EXPECT_LE(AngleGap(want.yaw, got.yaw), 2) << want.yaw << " " << got.yaw;
        EXPECT_LE(AngleGap(want.pitch, got.pitch), 2) << want.pitch << " " << got.pitch;
        // AngleGap would accept a pitch a whole turn out, so its signed 16-bit range is checked
        // separately.
        EXPECT_LE(-0x8000, got.pitch);
        EXPECT_GE(0x7FFF, got.pitch);
    }
    const St1BloodAngles none = St1BossAcr_BloodAngles(nullptr);
    EXPECT_EQ(0, none.yaw);
    EXPECT_EQ(0, none.pitch);

    // The holder stands at the hit, turned by those angles; without a position at the
    // origin.
    KfVectorNNGL at{}, normal{};
    at.Set(4.0f, 5.0f, 6.0f);
    normal.Set(1.0f, 0.0f, 0.0f);
    auto* blood = new CST1BOSSACR_BLOOD(boss, &at, &normal);
    EXPECT_FLOAT_EQ(4.0f, blood->m_Matrix.m[12]);
    EXPECT_FLOAT_EQ(6.0f, blood->m_Matrix.m[14]);
    // A quarter turn about y: its own z axis lies along world x.
    EXPECT_NEAR(1.0f, std::fabs(blood->m_Matrix.m[8]), 1e-4f);
    auto* bare = new CST1BOSSACR_BLOOD(boss, nullptr, nullptr);
    EXPECT_EQ(0.0f, bare->m_Matrix.m[12]);
    // Ones at m[0] and m[10] mean that the matrix has no turn about y, matching the zero angles of
    // a null normal.
    EXPECT_EQ(1.0f, bare->m_Matrix.m[0]);
    EXPECT_EQ(1.0f, bare->m_Matrix.m[10]);
}

} // namespace st1
