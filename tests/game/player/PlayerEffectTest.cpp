// The shots' impacts under the player manager: the kind a wall hit makes by material
// and steepness, the placement turned to the surface with the mark lifted off it, the
// marks that do not pile up, the slot table when full, the trail along a missed shot,
// vanishing and the manager's reset, and the road from the attack scan's line request
// to an impact in a slot.
#include "tests/game/player/PlayerMgrKit.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/player/PlayerEffect.h"
#include "game/player/collision/AttackColliMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

KfVectorNNGL ImpV(float x, float y, float z, float w = 1.0f)
{
    KfVectorNNGL v;
    v.x = x, v.y = y, v.z = z, v.w = w;
    return v;
}

KfVectorNNGL ImpTranslation(const KfMatrixNNGL& m) { return ImpV(m.m[12], m.m[13], m.m[14]); }
KfVectorNNGL ImpAxisZ(const KfMatrixNNGL& m) { return ImpV(m.m[8], m.m[9], m.m[10], 0.0f); }

::testing::AssertionResult ImpNear(const KfVectorNNGL& a, const KfVectorNNGL& b, float tol)
{
    const float d = std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
    if (d <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is " << d << " from ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

KfVectorNNGL ImpUnit(const KfVectorNNGL& v)
{
    const float l = std::hypot(v.x, v.y, v.z);
    return ImpV(v.x / l, v.y / l, v.z / l, 0.0f);
}

int ImpOccupied(const CPlayerMgr* mgr)
{
    int n = 0;
    for (const CPlayerEffect* e : mgr->m_pImpact)
        n += e != nullptr;
    return n;
}

class PlayerEffectTest : public PlayerMgrRig {
protected:
    // Bank 60 with 24 effect trunks of `length` frames at item 2 (every effect number
    // the impacts start), its resources at item 5.
    int LoadImpactBank(float length = 30.0f)
    {
        std::vector<CkTrunk> trunks(24, EffectKitTrunk(length));
        return frame.LoadBank(PLMGR_BANK_EFFECT, EffectKitItems({{2, CkEffectDataItem(EffectKitData(trunks))},
                                                                 {5, CkEffectResourceItem(CkEffectResources{})}}));
    }
};

TEST_F(PlayerEffectTest, KindByMaterialAndSteepness)
{
    // Normals at the steepness boundary: |y| of 0.5 is steep, a hair more is flat.
    const float boundary = 0.5f, above = std::nextafter(0.5f, 1.0f);
    struct Case {
        int material;
        float y;
        int kind;
    } cases[] = {
        {0, boundary, 1}, {0, above, 2},    {0, -boundary, 1}, {0, -above, 2}, {0, 0.0f, 1},   {0, 1.0f, 2},
        {1, 0.0f, 3},     {1, 1.0f, 3},     {2, 0.0f, 5},      {2, 1.0f, 5},   {3, 0.0f, 6},   {3, 1.0f, 6},
        {4, 0.0f, 7},     {4, -1.0f, 7},    {5, boundary, 9},  {5, above, 8},  {5, -above, 8}, {5, 0.0f, 9},
        {6, 0.3f, 11},    {6, 0.9f, 11},    {7, 0.0f, 4},      {7, 1.0f, 4},   {11, 0.0f, 12}, {11, 1.0f, 12},
        {13, 0.0f, 13},   {13, 1.0f, 13},   {14, 0.0f, 14},    {14, 1.0f, 14},
        // Materials without an impact, and numbers outside the table.
        {8, 0.0f, -1},    {8, 1.0f, -1},    {9, 1.0f, -1},     {10, 0.0f, -1}, {12, 1.0f, -1}, {15, 0.0f, -1},
        {16, 1.0f, -1},   {-1, 1.0f, -1},   {255, 0.0f, -1},
    };
    for (const Case& c : cases) {
        const KfVectorNNGL n = ImpV(std::sqrt(1.0f - c.y * c.y), c.y, 0.0f, 0.0f);
        EXPECT_EQ(c.kind, PlayerEffect_GetKind(c.material, n)) << "material " << c.material << ", normal y " << c.y;
    }
}

// The generated bank 60 holds what the kinds ask for: the marks are the objects the
// checker confirms as models, and the players' set has a trunk for every effect.
TEST(PlayerEffectContent, TheGeneratedBankCoversEveryKind)
{
    std::vector<int> marks;
    for (const PlEffKindInfo& k : PlEffKindTable) {
        EXPECT_GE(k.effect, 0);
        EXPECT_LT(unsigned(k.effect), CK_EFFECT_BIG_SET_TRUNKS);
        if (k.markObject >= 0 && std::find(marks.begin(), marks.end(), k.markObject) == marks.end())
            marks.push_back(k.markObject);
    }
    EXPECT_EQ(std::vector<int>(std::begin(CK_BANK60_MARK_OBJECTS), std::end(CK_BANK60_MARK_OBJECTS)), marks);
    EXPECT_GT(std::size(CK_BANK60_MODELS), size_t(marks.back()));
}

TEST_F(PlayerEffectTest, PlacementFacesTheSurfaceAndLiftsTheMark)
{
    // Normals round every quadrant of the heading, near both horizontal axes and up
    // and down, some not of unit length: the placement's z axis follows them.
    const KfVectorNNGL normals[] = {
        ImpV(0, 0, 1, 0),       ImpV(0, 0, -1, 0),     ImpV(1, 0, 0, 0),        ImpV(-1, 0, 0, 0),
        ImpV(0, 1, 0, 0),       ImpV(0, -1, 0, 0),     ImpV(0.3f, 0.8f, -0.5f, 0), ImpV(-0.7f, -0.2f, 0.4f, 0),
        ImpV(0.9f, 0.3f, 0.1f, 0), ImpV(-0.2f, 0.6f, -0.9f, 0), ImpV(2, -1, 2, 0),  ImpV(-0.05f, 0.99f, 0.02f, 0),
    };
    const KfVectorNNGL at = ImpV(3, -2, 7);
    for (const KfVectorNNGL& n : normals) {
        SCOPED_TRACE(::testing::Message() << "normal " << n.x << ", " << n.y << ", " << n.z);
        KfMatrixNNGL m;
        PlayerEffect_Orient(&m, at, n);
        EXPECT_TRUE(ImpNear(ImpAxisZ(m), ImpUnit(n), 2e-3f));
        EXPECT_TRUE(ImpNear(ImpTranslation(m), at, 1e-5f));
        // A turn and no scale: the x and y axes are unit and square to z.
        const KfVectorNNGL x = ImpV(m.m[0], m.m[1], m.m[2], 0), y = ImpV(m.m[4], m.m[5], m.m[6], 0);
        EXPECT_NEAR(1.0f, std::hypot(x.x, x.y, x.z), 1e-4f);
        EXPECT_NEAR(1.0f, std::hypot(y.x, y.y, y.z), 1e-4f);
        EXPECT_NEAR(0.0f, x.x * n.x + x.y * n.y + x.z * n.z, 2e-3f * std::hypot(n.x, n.y, n.z));
        EXPECT_NEAR(0.0f, x.x * y.x + x.y * y.y + x.z * y.z, 1e-4f);
    }

    // Through the manager: kinds with a mark lift it 0.2 along the normal; kinds 6, 7,
    // 8, 9 and 14 play their effect unturned at the hit, the others turned.
    CPlayerMgr* mgr = Make();
    ASSERT_NE(nullptr, mgr);
    const KfVectorNNGL wall = ImpUnit(ImpV(0.6f, 0.0f, 0.8f, 0.0f));
    for (int kind = 1; kind < PLEFF_KIND_NUM; ++kind) {
        SCOPED_TRACE(::testing::Message() << "kind " << kind);
        // Far apart, so that no mark keeps another from being made.
        const KfVectorNNGL pos = ImpV(10.0f * float(kind), 1, -4);
        CPlayerEffect* e = PlayerEffect_Make(kind, pos, wall);
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(kind, e->m_EffKind);
        EXPECT_EQ(PLEFF_LIFE, e->m_Life);
        EXPECT_TRUE(ImpNear(ImpTranslation(e->m_Matrix), pos, 1e-5f));
        const bool bare = kind == 6 || kind == 7 || kind == 8 || kind == 9 || kind == 14;
        EXPECT_TRUE(ImpNear(ImpAxisZ(e->m_Matrix), bare ? ImpV(0, 0, 1, 0) : wall, 2e-3f));
        EXPECT_EQ(PlEffKindTable[kind].markObject >= 0 ? 1 : 0, e->m_bMark);
        if (e->m_bMark) {
            EXPECT_TRUE(ImpNear(ImpTranslation(e->m_MarkMatrix), pos + wall * PLEFF_MARK_LIFT, 1e-4f));
            EXPECT_TRUE(ImpNear(ImpAxisZ(e->m_MarkMatrix), wall, 2e-3f));
        }
        EXPECT_EQ(nullptr, e->m_pMarkObj) << "bank 60 holds no models here";
    }
}

TEST_F(PlayerEffectTest, MarksDoNotPileUp)
{
    ASSERT_EQ(1, LoadImpactBank());
    CPlayerMgr* mgr = Make();
    ASSERT_NE(nullptr, mgr);
    const KfVectorNNGL up = ImpV(0, 1, 0, 0), side = ImpV(1, 0, 0, 0);
    CPlayerEffect* first = PlayerEffect_Impact(0, ImpV(0, 0, 0), up);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1, first->m_bMark);
    struct Case {
        const char* what;
        int material;
        KfVectorNNGL pos, normal;
        int mark;
    } cases[] = {
        {"on the mark", 0, ImpV(0, 0, 0), up, 0},
        {"0.6 along the floor", 0, ImpV(0.6f, 0, 0), up, 0},
        {"another material within reach", 1, ImpV(0, 0.1f, 0.4f), side, 0},
        {"0.8 along the floor", 0, ImpV(0, 0, 0.8f), up, 1},
        // The last mark is now in the way too.
        {"0.3 from the newest mark", 2, ImpV(0, 0, 1.1f), up, 0},
        {"a kind without a mark", 5, ImpV(5, 0, 0), up, 0},
        {"within reach of the markless water only", 0, ImpV(5.3f, 0, 0), up, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlayerEffect* e = PlayerEffect_Impact(c.material, c.pos, c.normal);
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(c.mark, e->m_bMark);
        // The effect plays all the same, from its own number in the set.
        EXPECT_EQ(1, e->m_bPlay);
        ASSERT_NE(nullptr, e->m_pTrunk);
        EXPECT_EQ(uint32_t(PlEffKindTable[e->m_EffKind].effect), e->m_pTrunk->m_index);
    }
}

TEST_F(PlayerEffectTest, AFullTableGivesUpTheLeastLifeBelowTheLimit)
{
    CPlayerMgr* mgr = Make();
    ASSERT_NE(nullptr, mgr);
    const KfVectorNNGL up = ImpV(0, 1, 0, 0);
    // Water: no marks, so that every impact is alike.
    auto impact = [&](float x) { return PlayerEffect_Impact(5, ImpV(x, 0, 0), up); };
    for (int i = 0; i < PLMGR_IMPACT_SLOTS; ++i) {
        CPlayerEffect* e = impact(float(i));
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(&mgr->m_pImpact[i], e->m_ppSlot) << "the first empty slot";
    }
    // Every life at 3000, below the limit: the first of them goes.
    CPlayerEffect* firstOld = mgr->m_pImpact[0];
    CPlayerEffect* e = impact(200);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(e, mgr->m_pImpact[0]);
    EXPECT_TRUE(firstOld->IsKilled());
    EXPECT_EQ(nullptr, firstOld->m_ppSlot);

    // The least life wins, the first of equals.
    for (CPlayerEffect* s : mgr->m_pImpact)
        s->m_Life = 2000.0f;
    mgr->m_pImpact[90]->m_Life = 10.0f;
    mgr->m_pImpact[37]->m_Life = 9.0f;
    mgr->m_pImpact[64]->m_Life = 9.0f;
    CPlayerEffect* old37 = mgr->m_pImpact[37];
    e = impact(201);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(e, mgr->m_pImpact[37]);
    EXPECT_TRUE(old37->IsKilled());
    EXPECT_FALSE(mgr->m_pImpact[64]->IsKilled());

    // Lives of 3001 and more are kept: no impact, nothing vanishes.
    for (CPlayerEffect* s : mgr->m_pImpact)
        s->m_Life = 3001.0f;
    EXPECT_EQ(nullptr, impact(202));
    EXPECT_EQ(nullptr, PlayerEffect_ShotTrail(ImpV(0, 0, 0), ImpV(0, 0, -1, 0)));
    for (CPlayerEffect* s : mgr->m_pImpact)
        EXPECT_FALSE(s->IsKilled());
    // One just below takes it.
    mgr->m_pImpact[127]->m_Life = 3000.999f;
    e = impact(203);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(e, mgr->m_pImpact[127]);
    frame.Frame();
    EXPECT_EQ(PLMGR_IMPACT_SLOTS, ImpOccupied(mgr));
}

TEST_F(PlayerEffectTest, TheTrailFliesOnAlongTheShot)
{
    ASSERT_EQ(1, LoadImpactBank(2000.0f));
    CPlayerMgr* mgr = Make();
    ASSERT_NE(nullptr, mgr);
    struct Case {
        float step;
        int frames; // frames that show the trail
    } cases[] = {{1.0f, 120}, {2.0f, 60}, {4.0f, 30}, {3.0f, 40}};
    const KfVectorNNGL origin = ImpV(2, 1, 20);
    // Not of unit length: the placement takes only its way.
    const KfVectorNNGL way = ImpV(-1, -2, -20, 0), ahead = ImpUnit(way);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "step " << c.step);
        frame.SetStep(c.step);
        CPlayerEffect* e = PlayerEffect_ShotTrail(origin, way);
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(PLEFF_KIND_TRAIL, e->m_EffKind);
        EXPECT_EQ(PLEFF_TRAIL_LIFE, e->m_Life);
        EXPECT_EQ(0, e->m_bMark);
        // The turn is taken in 16-bit angle units: a unit or two of them off.
        constexpr float kAngleUnit = 6.2831853f / 65536.0f;
        EXPECT_TRUE(ImpNear(ImpTranslation(e->m_Matrix), origin + ahead * 100.0f, 100.0f * 2 * kAngleUnit));
        // Its z axis looks back at the shooter.
        EXPECT_TRUE(ImpNear(ImpAxisZ(e->m_Matrix), ahead * -1.0f, 2e-3f));
        ASSERT_NE(nullptr, e->m_pTrunk);
        EXPECT_EQ(23u, e->m_pTrunk->m_index);
        CPlayerEffect** slot = e->m_ppSlot;
        int shown = 0;
        KfVectorNNGL last = ImpTranslation(e->m_Matrix);
        while (*slot == e && shown < 1000) {
            frame.Frame();
            if (*slot != e)
                break;
            ++shown;
            const KfVectorNNGL now = ImpTranslation(e->m_Matrix);
            ASSERT_TRUE(ImpNear(now, last + ahead * (15.0f * c.step), 2e-3f)) << "frame " << shown;
            last = now;
        }
        EXPECT_EQ(c.frames, shown);
        EXPECT_TRUE(ImpNear(last, origin + ahead * 1900.0f, 1900.0f * 2 * kAngleUnit));
        EXPECT_EQ(nullptr, *slot);
    }
}

TEST_F(PlayerEffectTest, LifeVanishPauseAndTheManagersReset)
{
    ASSERT_EQ(1, LoadImpactBank(10.0f));
    CPlayerMgr* mgr = Make();
    ASSERT_NE(nullptr, mgr);
    const KfVectorNNGL up = ImpV(0, 1, 0, 0);
    CPlayerEffect* e = PlayerEffect_Impact(0, ImpV(0, 0, 0), up);
    ASSERT_NE(nullptr, e);
    ASSERT_NE(nullptr, e->m_pTrunk);
    // Paused: nothing moves on.
    frame.SetPause(1);
    Frames(3);
    EXPECT_EQ(PLEFF_LIFE, e->m_Life);
    frame.SetPause(0);
    // The effect ends long before the impact, whose mark stays.
    frame.SetStep(4.0f);
    for (int i = 0; i < 5; ++i)
        frame.Frame();
    EXPECT_EQ(nullptr, e->m_pTrunk);
    EXPECT_EQ(1, e->m_bPlay);
    EXPECT_EQ(1, e->m_bMark);
    EXPECT_EQ(PLEFF_LIFE - 20.0f, e->m_Life);
    // 3000 frame units in all, then the slot is empty.
    e->m_Life = 4.0f;
    frame.Frame();
    EXPECT_EQ(e, mgr->m_pImpact[0]) << "a life of exactly 0 still shows";
    frame.Frame();
    EXPECT_EQ(nullptr, mgr->m_pImpact[0]);

    // Vanish empties the slot and kills at once.
    CPlayerEffect* a = PlayerEffect_Impact(1, ImpV(5, 0, 0), ImpV(1, 0, 0, 0));
    ASSERT_NE(nullptr, a);
    CPlayerEffect** slot = a->m_ppSlot;
    a->Vanish();
    EXPECT_EQ(nullptr, *slot);
    EXPECT_TRUE(a->IsKilled());
    EXPECT_EQ(nullptr, a->m_pTrunk);
    frame.Frame();

    // The manager's reset lets every impact go.
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(nullptr, PlayerEffect_Impact(2, ImpV(float(i), 0, 0), up));
    EXPECT_EQ(5, ImpOccupied(mgr));
    PlMgr_Init();
    EXPECT_EQ(0, ImpOccupied(mgr));
    frame.Frame();
    for (MlTask* t = mgr->GetChild(); t; t = t->GetNext())
        EXPECT_EQ(nullptr, dynamic_cast<CPlayerEffect*>(t)) << "every impact deleted";
}

TEST_F(PlayerEffectTest, WithoutEffectDataOnlyTheMarkAndWithoutManagerNothing)
{
    const KfVectorNNGL up = ImpV(0, 1, 0, 0);
    EXPECT_EQ(nullptr, PlayerEffect_Impact(0, ImpV(0, 0, 0), up)) << "no player manager";
    EXPECT_EQ(nullptr, PlayerEffect_ShotTrail(ImpV(0, 0, 0), ImpV(0, 0, -1, 0)));
    CPlayerMgr* mgr = Make(); // bank 60 not loaded
    ASSERT_NE(nullptr, mgr);
    CPlayerEffect* e = PlayerEffect_Impact(0, ImpV(0, 0, 0), up);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(0, e->m_bPlay);
    EXPECT_EQ(nullptr, e->m_pTrunk);
    EXPECT_EQ(1, e->m_bMark);
    frame.Frame(true);
    EXPECT_EQ(PLEFF_LIFE - 1.0f, e->m_Life);
}

// The road from a queued line request to an impact: a wall hit by its material, a
// miss as a trail from the shot's origin; nothing once the player manager is gone.
TEST_F(PlayerEffectTest, TheAttackScanLeavesImpactsInTheManagersSlots)
{
    CBgColliMgr::DestroyBgCollisionAll();
    new_AttackColliMgr(frame.ModeTask());
    new_BgColliMgr(frame.ModeTask());
    ASSERT_NE(nullptr, g_pCAttackColliMgr);
    ASSERT_EQ(1, LoadImpactBank());
    CPlayerMgr* mgr = Make();
    ASSERT_NE(nullptr, mgr);
    frame.PoseCamera(5, ImpV(0, 1, 20), ImpV(0, 1, 0));
    // A floor (material 0, facing up) and a wall across z = -5 of material 3, quads
    // that stand for one frame.
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    const IzVectorXYZ floor[4] = {{-10, 0, 10}, {10, 0, 10}, {-10, 0, -10}, {10, 0, -10}};
    const IzVectorXYZ wall[4] = {{-10, 0, -5}, {10, 0, -5}, {-10, 10, -5}, {10, 10, -5}};

    auto fire = [&](KfVectorNNGL from, KfVectorNNGL to) {
        QuadCollisionAdd(&unit, &floor[0], &floor[1], &floor[2], &floor[3], eMATBG(0), nullptr);
        QuadCollisionAdd(&unit, &wall[0], &wall[1], &wall[2], &wall[3], eMATBG(3), nullptr);
        IzCollisionLine line;
        line.origin = from;
        line.direction = ImpUnit(to - from);
        CAttackRequest r(0, &line);
        g_pCAttackColliMgr->ReqAttack(&r);
        frame.Frame();
    };
    // Down at the floor.
    fire(ImpV(1, 5, 5), ImpV(2, 0, 4));
    ASSERT_EQ(1, ImpOccupied(mgr));
    CPlayerEffect* e = mgr->m_pImpact[0];
    EXPECT_EQ(2, e->m_EffKind);
    EXPECT_TRUE(ImpNear(ImpTranslation(e->m_Matrix), ImpV(2, 0, 4), 1e-3f));
    EXPECT_TRUE(ImpNear(ImpTranslation(e->m_MarkMatrix), ImpV(2, 0.2f, 4), 1e-3f));
    // At the wall: kind 6 keeps its effect unturned.
    fire(ImpV(0, 3, 10), ImpV(-3, 4, -5));
    ASSERT_EQ(2, ImpOccupied(mgr));
    e = mgr->m_pImpact[1];
    EXPECT_EQ(6, e->m_EffKind);
    EXPECT_TRUE(ImpNear(ImpTranslation(e->m_Matrix), ImpV(-3, 4, -5), 1e-3f));
    EXPECT_TRUE(ImpNear(ImpTranslation(e->m_MarkMatrix), ImpV(-3, 4, -4.8f), 1e-3f));
    // Up past everything: a trail 100 units on from the origin.
    fire(ImpV(0, 3, 10), ImpV(0, 13, 10));
    ASSERT_EQ(3, ImpOccupied(mgr));
    e = mgr->m_pImpact[2];
    EXPECT_EQ(PLEFF_KIND_TRAIL, e->m_EffKind);
    // Made in the scan's pass, it moves on from the next frame.
    EXPECT_TRUE(ImpNear(ImpTranslation(e->m_Matrix), ImpV(0, 103, 10), 1e-3f));
    frame.Frame();
    EXPECT_TRUE(ImpNear(ImpTranslation(e->m_Matrix), ImpV(0, 118, 10), 1e-3f));

    // Without the manager the scan shows nothing and goes on.
    delete mgr;
    ASSERT_EQ(nullptr, pPlayerMgr);
    fire(ImpV(1, 5, 5), ImpV(2, 0, 4));
    fire(ImpV(0, 3, 10), ImpV(0, 13, 10));
    CBgColliMgr::DestroyBgCollisionAll();
}

} // namespace
