// The crawler base: the stick ray turning the body onto floors, walls, ceilings and
// slopes (against double precision), keeping the first surface's orientation and
// leaving all alone on a miss, the special surface; the stick directions; the heading's
// stepwise turn; the wall push-out's band and speeds; the hit handling and part names.
#include "tests/game/zako/zs/CrawlerKit.h"

#include <cmath>

#include "game/enemy/EnemyHit.h"
#include "game/player/collision/CollisionFile.h"
#include "tools/contentkit/content/CkEnemyCollisionItems.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"

namespace crawler {

constexpr double kTwoPi = 6.283185307179586;

int Units(double radians) { return int(std::lround(radians / kTwoPi * 65536.0)) & 0xFFFF; }

// Angles equal within `tol` units, modulo a turn.
::testing::AssertionResult SameAngle(int want, int got, int tol = 2)
{
    const int d = (want - got) & 0xFFFF;
    if (d <= tol || d >= 0x10000 - tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "want 0x" << (want & 0xFFFF) << ", got 0x" << (got & 0xFFFF);
}

struct StickCase {
    const char* name;
    KfVectorNNGL root;     // where the crawler stands before the test
    KfVectorNNGL up;       // its up before the test (away from the surface)
    double n[3];           // the surface normal
    double point[3];       // a point of the surface
};

HitMsgParam ShotAt(int part)
{
    HitMsgParam m{};
    m.m_MsgKind = HITMSG_SHOT;
    m.m_Owner = 0;
    m.m_PartCode = part;
    m.m_Dir[2] = 1.0f;
    return m;
}

class CrawlerBaseTest : public CrawlerTest {
protected:
    static void Place(CEnemyBase* z, KfVectorNNGL at) { z->SetBasePosQuick(at); }
    // A crawler in an appearance, which leaves the stick test to the test.
    Recorded* Still(const KfVectorNNGL& at, const int (&rot)[3] = {0, 0, 0})
    {
        Recorded* z = Crawler(at, ZS01A_APPEAR_SHUTTER, 0.0f, 0.0f, rot);
        if (z)
            z->m_bFirstContact = 0;
        return z;
    }
};

// The first hit snaps the root to the surface and turns local up onto the normal: the
// stick rotation's angles are those of the normal (against double precision), and the
// up vector is the normal.
TEST_F(CrawlerBaseTest, TheFirstHitTurnsUpOntoTheSurface)
{
    const double r = std::sqrt(0.5);
    const StickCase cases[] = {
        {"wall", At(-38, 10, 100), KfDirection(1, 0, 0), {1, 0, 0}, {kWallX, 0, 0}},
        {"ceiling", At(0, 38, 100), KfDirection(0, -1, 0), {0, -1, 0}, {0, kCeilingY, 0}},
        {"slope", At(30, -8, 100), KfDirection(-0.7f, 0.7f, 0), {-r, r, 0}, {20, -20, 0}},
    };
    for (const StickCase& c : cases) {
        SCOPED_TRACE(c.name);
        Recorded* z = Still(c.root);
        ASSERT_NE(nullptr, z);
        z->m_UpVec = c.up;
        ASSERT_EQ(1, z->CheckStickCollision(8.0f));
        // The ray from 4 above the root along -up meets the plane here.
        const double o[3] = {c.root.x + 4.0 * c.up.x, c.root.y + 4.0 * c.up.y, c.root.z + 4.0 * c.up.z};
        const double d[3] = {-c.up.x, -c.up.y, -c.up.z};
        const double t = ((c.point[0] - o[0]) * c.n[0] + (c.point[1] - o[1]) * c.n[1] + (c.point[2] - o[2]) * c.n[2]) /
                         (d[0] * c.n[0] + d[1] * c.n[1] + d[2] * c.n[2]);
        EXPECT_NEAR(o[0] + t * d[0], z->m_Pos.x, 1e-3);
        EXPECT_NEAR(o[1] + t * d[1], z->m_Pos.y, 1e-3);
        EXPECT_NEAR(o[2] + t * d[2], z->m_Pos.z, 1e-3);
        // +z onto -n, then a quarter turn down about x.
        const double v[3] = {-c.n[0], -c.n[1], -c.n[2]};
        const double zr = std::atan2(v[1], v[0]);
        const double wx = std::cos(zr) * v[0] + std::sin(zr) * v[1];
        EXPECT_TRUE(SameAngle(Units(zr), z->m_StickRot.z));
        EXPECT_TRUE(SameAngle(Units(std::atan2(wx, v[2])), z->m_StickRot.y));
        EXPECT_TRUE(SameAngle(-0x4000, z->m_StickRot.x));
        EXPECT_NEAR(c.n[0], z->m_UpVec.x, 1e-3);
        EXPECT_NEAR(c.n[1], z->m_UpVec.y, 1e-3);
        EXPECT_NEAR(c.n[2], z->m_UpVec.z, 1e-3);
        EXPECT_EQ(1, z->m_bFirstContact);
        Delete(z);
    }
}

// On a flat floor the creation yaw stays and x and z go to 0, whatever they were.
TEST_F(CrawlerBaseTest, AFlatFloorKeepsTheCreationYaw)
{
    Recorded* z = Still(At(3, -18, 90), {0x0800, 0x1234, 0x0300});
    ASSERT_NE(nullptr, z);
    z->m_UpVec = KfDirection(0, 1, 0);
    ASSERT_EQ(1, z->CheckStickCollision(8.0f));
    EXPECT_EQ(0, z->m_StickRot.x);
    EXPECT_EQ(0x1234, z->m_StickRot.y);
    EXPECT_EQ(0, z->m_StickRot.z);
    EXPECT_FLOAT_EQ(kFloorY, z->m_Pos.y);
    EXPECT_NEAR(1.0, z->m_UpVec.y, 1e-5);
}

// A second hit, even on a surface of another slant, only moves the root; a miss moves
// nothing and keeps the first-contact flag as it was; so does an inactive crawler.
TEST_F(CrawlerBaseTest, OnlyTheFirstHitDecidesAndAMissChangesNothing)
{
    Recorded* z = Still(At(0, -18, 100));
    ASSERT_NE(nullptr, z);
    z->m_UpVec = KfDirection(0, 1, 0);
    ASSERT_EQ(1, z->CheckStickCollision(8.0f));
    const KfRotationWIN stick = z->m_StickRot;

    // Onto the slope: the root follows, the orientation stays.
    Place(z, At(30, -8, 100));
    z->m_UpVec = KfDirection(0, 1, 0);
    ASSERT_EQ(1, z->CheckStickCollision(8.0f));
    EXPECT_NEAR(-10.0, z->m_Pos.y, 1e-3) << "the slope under x = 30";
    EXPECT_EQ(stick.x, z->m_StickRot.x);
    EXPECT_EQ(stick.y, z->m_StickRot.y);
    EXPECT_EQ(stick.z, z->m_StickRot.z);

    // Far above anything the reach finds.
    for (int firstContact : {0, 1}) {
        SCOPED_TRACE(firstContact);
        Place(z, At(0, 10, 100));
        z->m_bFirstContact = firstContact;
        EXPECT_EQ(0, z->CheckStickCollision(8.0f));
        EXPECT_FLOAT_EQ(10.0f, z->m_Pos.y);
        EXPECT_EQ(firstContact, z->m_bFirstContact);
        EXPECT_EQ(stick.y, z->m_StickRot.y);
    }

    // Before its turn delay, or with a turn lock, the crawler does not stick; nor with
    // no up vector (the dead).
    Place(z, At(0, -18, 100));
    z->m_TurnDelay = z->m_LifeTimer + 1.0f;
    EXPECT_EQ(0, z->CheckStickCollision(8.0f));
    z->m_TurnDelay = 0.0f;
    z->m_bTurnLock = 1;
    EXPECT_EQ(0, z->CheckStickCollision(8.0f));
    z->m_bTurnLock = 0;
    z->m_UpVec = KfDirection(0, 0, 0);
    EXPECT_EQ(0, z->CheckStickCollision(8.0f));
    EXPECT_FLOAT_EQ(-18.0f, z->m_Pos.y);
}

// The special surface sees only the strip of material 5; the ordinary ray passes
// through it to the floor.
TEST_F(CrawlerBaseTest, TheSpecialSurfaceSeesOnlyItsMaterial)
{
    for (int special : {0, 1}) {
        Recorded* z = Still(At(0, -13, 210));
        ASSERT_NE(nullptr, z);
        z->m_bSpecialSurface = special;
        z->m_UpVec = KfDirection(0, 1, 0);
        ASSERT_EQ(1, z->CheckStickCollision(8.0f));
        EXPECT_FLOAT_EQ(special ? kStripY : kFloorY, z->m_Pos.y) << special;
        Delete(z);
    }
}

// The stick direction from the front and the surface: sideways on a wall 1 or 2 by
// the side vector's sign, up or down a wall 3, a floor 4 and a ceiling 3 whatever the
// heading.
TEST_F(CrawlerBaseTest, StickDirectionsByHeading)
{
    struct Surface {
        KfVectorNNGL root, up;
    } surfaces[] = {
        {At(-38, 10, 100), KfDirection(1, 0, 0)},
        {At(0, -18, 100), KfDirection(0, 1, 0)},
        {At(0, 38, 100), KfDirection(0, -1, 0)},
    };
    for (const Surface& s : surfaces) {
        Recorded* z = Still(s.root);
        ASSERT_NE(nullptr, z);
        z->m_UpVec = s.up;
        ASSERT_EQ(1, z->CheckStickCollision(8.0f));
        for (int heading = 0; heading < 0x10000; heading += 0x1000) {
            SCOPED_TRACE(heading);
            z->m_HeadRot.y = heading;
            z->UpdateFrontVector();
            z->UpdateUpVector();
            const KfVectorNNGL& f = z->m_FrontVec;
            ASSERT_NEAR(0.0, f.x * s.up.x + f.y * s.up.y + f.z * s.up.z, 1e-4) << "the front lies in the surface";
            z->CheckStickDirection();
            // side = front x normal; on the +x wall its y is front.z.
            int want;
            if (s.up.x > 0.5f)
                want = f.z > 0.5f ? 1 : f.z < -0.5f ? 2 : 3;
            else
                want = s.up.y > 0.0f ? 4 : 3;
            EXPECT_EQ(want, z->m_StickDir);
        }
        Delete(z);
    }
}

// Stepwise the heading moves 0x200 a call toward the goal and lands on it from within
// 0x200, either way round; at once it lands at once. Too close in the stick frame, or
// inactive without force, nothing turns.
TEST_F(CrawlerBaseTest, TurnToVectorSteps)
{
    Recorded* z = Still(At(0, -18, 100));
    ASSERT_NE(nullptr, z);
    z->m_UpVec = KfDirection(0, 1, 0);
    ASSERT_EQ(1, z->CheckStickCollision(8.0f));
    const KfVectorNNGL root = Root(z);
    auto toward = [&](int units) {
        const double a = units / 65536.0 * kTwoPi;
        return At(root.x + float(20.0 * std::sin(a)), root.y, root.z + float(20.0 * std::cos(a)));
    };
    struct Step {
        int goal;
        int from;
        std::vector<int> path;  // the heading after each call; the last call answers 1
    } steps[] = {
        {0x0300, 0x0000, {0x0200, 0x0300}},
        {0xFD80, 0x0300, {0x0100, 0xFF00, 0xFD80}},
        {0x8100, 0x0000, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.goal);
        z->m_HeadRot.y = s.from;
        if (s.path.empty()) {
            // Half a turn away: up while the way up is not longer.
            KfVectorNNGL t = toward(s.goal);
            EXPECT_EQ(0, z->TurnToVector(t, 1, nullptr, 0, 1));
            EXPECT_EQ(0x10000 - 0x200, z->m_HeadRot.y) << "0x8100 is nearer downward";
            continue;
        }
        for (size_t k = 0; k < s.path.size(); ++k) {
            KfVectorNNGL t = toward(s.goal);
            const int got = z->TurnToVector(t, 1, nullptr, 0, 1);
            EXPECT_TRUE(SameAngle(s.path[k], z->m_HeadRot.y, k + 1 == s.path.size() ? 2 : 0)) << k;
            EXPECT_EQ(k + 1 == s.path.size() ? 1 : 0, got) << k;
        }
    }
    // At once, into another rotation than the heading.
    KfRotationWIN other;
    other.Set(0, 0, 0);
    KfVectorNNGL t = toward(0x2000);
    EXPECT_EQ(1, z->TurnToVector(t, 1, &other, 0, 0));
    EXPECT_TRUE(SameAngle(0x2000, other.y));

    z->m_HeadRot.y = 0x1000;
    KfVectorNNGL close = At(root.x + 1.0f, root.y + 30.0f, root.z + 1.0f);
    EXPECT_EQ(0, z->TurnToVector(close, 0, nullptr, 0, 0)) << "within 2 on the surface";
    EXPECT_EQ(0x1000, z->m_HeadRot.y);
    z->m_bTurnLock = 1;
    t = toward(0x3000);
    EXPECT_EQ(0, z->TurnToVector(t, 1, nullptr, 0, 0));
    EXPECT_EQ(0x1000, z->m_HeadRot.y);
    t = toward(0x3000);
    EXPECT_EQ(1, z->TurnToVector(t, 1, nullptr, 1, 0)) << "forced";
    EXPECT_TRUE(SameAngle(0x3000, z->m_HeadRot.y));
}

// The wall push-out against walls leaning by their normal's rise: inside the band a
// wall (pushed out flat along the surface, the frame's minimum speed), outside it the
// surface itself (flag cleared, nothing moved). Falling bodies are pushed harder and
// only when moving into the wall.
TEST_F(CrawlerBaseTest, WallPushOutBandAndSpeeds)
{
    const float rises[] = {0.0f, 0.2f, 0.24f, 0.3f, -0.3f};
    std::vector<CkItem> items;
    for (float rise : rises)
        items.push_back(CkItem("HBCL", CkBgCollisionBytes(TiltedWall(rise))));
    ASSERT_EQ(1, frame.LoadBank(kTiltBank, items));
    const float step = FrameRateMgr_GetDiffByVcntf();
    struct Case {
        int wall;
        int mode;
        float moveX;   // the move direction's x
        float push;    // the expected push in x, 0 none
        int contact;   // the wall-contact flag after
    } cases[] = {
        {0, ENEMYMODE_Wait, 0.0f, 1.6f, 1},  {1, ENEMYMODE_Wait, 0.0f, 1.6f, 1},
        {2, ENEMYMODE_Wait, 0.0f, 1.6f, 1},  {3, ENEMYMODE_Wait, 0.0f, 0.0f, 0},
        {4, ENEMYMODE_Wait, 0.0f, 0.0f, 0},  {0, ENEMYMODE_Dead, -1.0f, 5.0f, 1},
        {0, ENEMYMODE_Dead, 1.0f, 0.0f, 1},  {0, ENEMYMODE_End, -1.0f, 5.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rise " << rises[c.wall] << " mode " << c.mode << " move " << c.moveX);
        CBgColliMgr::DestroyBgCollisionAll();
        const KfVectorNNGL origin = At(0, 0, 0);
        CBgColliMgr::CreateBgCollision(kTiltBank, c.wall, &origin);
        Recorded* z = Still(At(2, -20, 100));
        ASSERT_NE(nullptr, z);
        z->m_StickRot.Set(0, 0, 0);
        z->m_UpVec = KfDirection(0, 1, 0);
        z->m_bBgCollision = 1;  // the appearance had it off
        z->m_PrevPos = z->m_Pos;
        z->m_MoveDist = 0.0f;
        z->m_Mode = c.mode;
        z->m_MoveDir = KfDirection(c.moveX, 0, 0);
        z->m_bWallContact = 1 - c.contact;
        const int pushed = z->CheckBGCollision();
        EXPECT_EQ(c.contact, pushed);
        EXPECT_EQ(c.contact, z->m_bWallContact);
        EXPECT_NEAR(2.0f + c.push * step, z->m_Pos.x, 1e-4);
        EXPECT_FLOAT_EQ(-20.0f, z->m_Pos.y) << "the push lies in the surface";
        if (c.contact) {
            EXPECT_NEAR(rises[c.wall], z->m_WallNorm.y, 1e-3) << "the normal as reported";
            EXPECT_EQ(1, z->m_bPosPending) << "and stands as the frame's request";
        }
        // Switched off, nothing is tested.
        z->m_bBgCollision = 0;
        z->m_bWallContact = 7;
        EXPECT_EQ(0, z->CheckBGCollision());
        EXPECT_EQ(7, z->m_bWallContact);
        Delete(z);
    }
}

// The part names of the hit parts, the finish types and the blood of a killing shot.
TEST_F(CrawlerBaseTest, PartNamesFinishTypesAndBlood)
{
    Recorded* z = Still(At(0, -18, 100));
    ASSERT_NE(nullptr, z);
    const int names[][2] = {{3, 4},  {18, 4}, {19, 4}, {5, 5},  {6, 5}, {12, 6}, {13, 6}, {20, 3}, {24, 1},
                            {25, 1}, {27, 1}, {29, 0}, {31, 0}, {35, 2}, {36, 2}, {38, 2}, {-1, 7}, {0, 8},
                            {7, 8},  {39, 8}, {100, 8}};
    for (const auto& n : names)
        EXPECT_EQ(n[1], z->GetNodeName(n[0])) << n[0];
    const int finish[][2] = {{0, 2}, {7, 0}, {1, 1}, {8, 1}};
    for (const auto& f : finish)
        EXPECT_EQ(f[1], z->GetFinishDmgType(f[0])) << f[0];
    EXPECT_EQ(z->m_BloodLevel, z->GetBloodLevel(29));
    z->m_bKilledThisHit = 1;
    EXPECT_EQ(11, z->GetBloodLevel(29));
    EXPECT_EQ(9, z->GetBloodLevel(3));
    z->SetTerritorySize(99.0f);
    KfVectorNNGL t;
    z->GetTerritory(t);
    z->SetTerritory(t);
    EXPECT_EQ(0, z->IsInWater());
}

// The zako's hit shapes as written for the stages (every zako's, the crawlers' too) as
// the crawler names them: the head's, the body's, the waist's, the arms' and the
// legs' each ride a part its damage table rates.
TEST_F(CrawlerBaseTest, EveryLimbsShapeOfTheZakoDataRidesARatedPart)
{
    constexpr int kShapesBank = 112;
    Recorded* z = Still(At(0, -18, 100));
    ASSERT_NE(nullptr, z);
    ASSERT_EQ(1, frame.LoadBank(kShapesBank, {CkItem("HCCL", CkEnemyCollisionBytes(CkZakoCollision()))}));
    CCollisionFileManage::Create(kShapesBank, 0, z->m_Type);
    const std::vector<humankit::ShapePart> parts = humankit::ShapeParts(z, z->m_Type);
    EXPECT_EQ(7u, parts.size()) << "head, body, waist, two arms and two legs";
    for (const humankit::ShapePart& p : parts)
        EXPECT_GT(p.damage, 0.0f) << "node " << p.node << ", part row " << p.row;
    CCollisionFileManage::DestroyAll();
}

// A shot in the wait: damage mode only from the fifth frame of the state; the part's
// group counts it; a part outside the table counts for each group by a one-in-three
// draw of the integer stream (after the damage's and the hit sound's draws).
TEST_F(CrawlerBaseTest, ShotsCountPartsAndWakeTheWaitAfterFiveFrames)
{
    Recorded* z = Crawler(At(0, -18, 50), ZS01A_WAIT, 1000.0f);
    ASSERT_NE(nullptr, z);
    ASSERT_EQ(ZS01A_WAIT, z->m_State);
    z->m_Mode = ENEMYMODE_Wait;
    z->m_StateTimer = 4.9f;
    HitMsgParam shot = ShotAt(3);
    z->ColliHitMsg(&shot);
    EXPECT_EQ(STATELV_NONE, z->m_ReqLevel) << "too early in the state";
    EXPECT_EQ(3, z->m_LastHitPart);
    const int head = z->m_pPartsTable->m_pDamageParts[3];
    ASSERT_GE(head, 0);
    EXPECT_EQ(1, z->m_pPartHitCount[head]);
    z->m_StateTimer = 5.0f;
    z->ColliHitMsg(&shot);
    EXPECT_EQ(ZS01A_DAMAGE, z->m_ReqState);
    EXPECT_EQ(STATELV_2, z->m_ReqLevel);
    EXPECT_EQ(2, z->m_pPartHitCount[head]);

    std::vector<int> before(z->m_pPartHitCount, z->m_pPartHitCount + z->m_PartNum);
    ZellRandomSeedI(0x9abc);
    Stream s{0x9abc};
    s.Next();
    s.Next();
    HitMsgParam wide = ShotAt(100);
    z->ColliHitMsg(&wide);
    int counted = 0;
    for (int d = 0; d < z->m_PartNum; ++d) {
        const int want = before[size_t(d)] + (s.Rand(3) == 0 ? 1 : 0);
        EXPECT_EQ(want, z->m_pPartHitCount[d]) << d;
        counted += z->m_pPartHitCount[d] - before[size_t(d)];
    }
    EXPECT_GT(counted, 0);
    EXPECT_LT(counted, z->m_PartNum);
    EXPECT_EQ(100, z->m_LastHitPart);

    // Another kind of hit is the zako base's alone.
    HitMsgParam body = ShotAt(31);
    body.m_MsgKind = HITMSG_BODY;
    z->ColliHitMsg(&body);
    EXPECT_EQ(100, z->m_LastHitPart);
}

// Catch messages ask for catch failure; the next attack by the manager's grants.
TEST_F(CrawlerBaseTest, ReleaseAndNextAttack)
{
    Recorded* z = Crawler(At(0, -18, 50), ZS01A_WAIT, 1000.0f);
    ASSERT_NE(nullptr, z);
    z->ReleaseCatchMsg();
    EXPECT_EQ(ZS01A_CATCH_GOBACK, z->m_ReqState);
    z->m_ReqLevel = STATELV_NONE;
    z->m_Mode = ENEMYMODE_Wait;

    mgr->m_bAttackLock = 1;
    EXPECT_EQ(5, z->GetMyNextAttack()) << "everything refused";
    mgr->m_bAttackLock = 0;
    z->m_CatchRate = 2.0f;  // every draw grabs
    EXPECT_EQ(3, z->GetMyNextAttack());
    EXPECT_EQ(1, mgr->m_bDirectCatch);
    EXPECT_EQ(z, mgr->m_pDirectCatcher);
    mgr->CancelDirectCatch(z);
    // The attack is asked without force: a cooling crawler is refused what a ready
    // one gets.
    z->m_CatchRate = 0.0f;
    z->m_AttackCoolDown = 50.0f;
    EXPECT_EQ(5, z->GetMyNextAttack());
    z->m_AttackCoolDown = 0.0f;
    const int can = mgr->CanGetAttackPermission(z, 0, 0);
    EXPECT_EQ(can ? 4 : 5, z->GetMyNextAttack());
}

} // namespace crawler
