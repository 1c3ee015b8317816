// The stage-5 boss's waves on the real enemy manager, camera controller and boss
// manager (its effect set 0 holding the flying and break effects): launched from a
// hand, flown against a double-precision curve and camera, advanced by drawn frames,
// paused, reaching a player, shot down, and removed with every projectile.
#include "tests/game/enemy/MissileKit.h"

#include <cmath>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage5/St5BossWave.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "nnlib/nnMath.h"
#include "tests/game/bosses/stage5/St5WaveHands.h"

using missilekit::Near;
using missilekit::P;

namespace st5wave {

// SetUp loads the effect bank under this number and WithEffects passes the same number to the boss
// manager, so the two must stay equal.
constexpr int kSetBank = 187;
constexpr int kTrunks = 8;
// Length given to the break effect only. SetUp gives every other trunk 2000 frames, so the flying
// effect outlasts the longest flight here, 238 drawn frames, and a wave's end comes from its
// curve.
constexpr float kBreakFrames = 40.0f;

struct V3 {
    double x, y, z;
};

// The world-to-camera matrix inverted in double precision (Gauss-Jordan, column-major).
struct CameraModel {
    // Camera-to-world, column-major: row r, column c is inv[c * 4 + r], so the translation sits in
    // 12 to 14.
    double inv[16];

    // Reduces the 4x8 table [camera | identity] until its left half is the identity, which leaves
    // the inverse in the right half. The matrix must be invertible, since a zero pivot would
    // divide by zero.
    explicit CameraModel(const KfMatrixNNGL& camera)
    {
        double a[4][8];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                a[r][c] = camera.m[c * 4 + r];
                a[r][c + 4] = r == c ? 1.0 : 0.0;
            }
        for (int c = 0; c < 4; ++c) {
            // Takes the largest remaining value in the column as pivot, because a turned camera
            // can have a zero or tiny value on the diagonal.
            int pivot = c;
            for (int r = c + 1; r < 4; ++r)
                if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                    pivot = r;
            for (int k = 0; k < 8; ++k)
                std::swap(a[c][k], a[pivot][k]);
            // Copied out first: the loop sets a[c][c] itself to 1 when k reaches c, and the later
            // columns still need the old value.
            const double d = a[c][c];
            for (int k = 0; k < 8; ++k)
                a[c][k] /= d;
            for (int r = 0; r < 4; ++r)
                if (r != c) {
                    // Copied out for the same reason: at k == c the loop clears a[r][c], and the
                    // rest of the row would then be left unreduced.
                    const double f = a[r][c];
                    for (int k = 0; k < 8; ++k)
                        a[r][k] -= f * a[c][k];
                }
        }
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                inv[c * 4 + r] = a[r][c + 4];
    }
    V3 ToWorld(V3 p) const
    {
        // The point counts as w = 1, so the translation is added in full and nothing is divided
        // afterwards.
        return {inv[0] * p.x + inv[4] * p.y + inv[8] * p.z + inv[12],
                inv[1] * p.x + inv[5] * p.y + inv[9] * p.z + inv[13],
                inv[2] * p.x + inv[6] * p.y + inv[10] * p.z + inv[14]};
    }
};

// Cubic Bezier on one coordinate. t = 1 gives p[3] and t = 0 gives p[0], so a wave whose t falls
// from 1 starts at P3, the hand.
double Bezier(const float* p, double t)
{
    const double u = 1.0 - t;
    return p[0] * u * u * u + 3.0 * p[1] * t * u * u + 3.0 * p[2] * t * t * u + p[3] * t * t * t;
}

KfMatrixNNGL CameraMatrix()
{
    // Starts as the identity so that no element is read uninitialised, whatever the getter writes.
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    CamCtrlMgr_GetCamMatrix(&m);
    return m;
}

KfMatrixNNGL HandAt(double x, double y, double z)
{
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    missilekit::Place(&m, x, y, z);
    return m;
}

} // namespace st5wave

using st5wave::V3;

class St5BossWaveTest : public MissileTest {
protected:
    void SetUp() override
    {
        MissileTest::SetUp();
        std::vector<CkTrunk> trunks;
        for (int i = 0; i < st5wave::kTrunks; ++i)
            trunks.push_back(EffectKitTrunk(i == ST5WAVE_BREAK_EFFECT ? st5wave::kBreakFrames : 2000.0f));
        ASSERT_EQ(1, frame.LoadBank(st5wave::kSetBank, {CkEffectDataItem(EffectKitData(trunks)),
                                                        CkEffectResourceItem(EffectKitVirtual({}))}));
        PoseCamera(P(10, 20, -30), P(40, 10, 100));
        Frames(1);
        // Two players far from every curve unless a case places them.
        side.now = 2;
        side.p0 = P(5000, 0, 0);
        side.p1 = P(-5000, 0, 0);
        // A launch writes its hand into a shared curve set that outlives the wave, so Keep is
        // paired with PutBack in TearDown to stop one case affecting the next.
        saved_.Keep();
    }
    void TearDown() override
    {
        saved_.PutBack();
        frame.Close();
        MissileTest::TearDown();
    }
    // Kept out of SetUp because one case needs waves without effect data. The new manager is
    // reached through the global pBossMgr, so it has to be constructed before SetDiamante is
    // called.
    void WithEffects()
    {
        new CBossMgr(frame.ModeTask());
        pBossMgr->SetDiamante(0, st5wave::kSetBank, 0, 1);
    }
    // Compares addresses only and never reads through w, so it may be called after the wave is
    // deleted. Ask before launching again, since a new projectile could reuse the address.
    bool Gone(const CMissileWave* w) const
    {
        for (CMissile* m : mgr->m_pMissile)
            if (m == w)
                return false;
        return true;
    }
    int InFlight() const
    {
        int n = 0;
        for (CMissile* m : mgr->m_pMissile)
            n += m != nullptr;
        return n;
    }
    // The wave's world point at t as the double-precision model has it.
    static V3 Expected(const CMissileWave* w, double t)
    {
        // Uses the wave's own control values and the camera as it is at the call, so a later
        // launch into the same set does not alter the result.
        const st5wave::CameraModel cam(st5wave::CameraMatrix());
        return cam.ToWorld({st5wave::Bezier(w->m_fCtrlX, t), st5wave::Bezier(w->m_fCtrlY, t),
                            st5wave::Bezier(w->m_fCtrlZ, t)});
    }

private:
    St5WaveHands saved_;
};

TEST_F(St5BossWaveTest, LaunchStartsAtTheHandWithItsNumbers)
{
    WithEffects();
    const KfMatrixNNGL hand = st5wave::HandAt(30, 40, 150);
    CMissileWave* w = St5Wave_Launch(frame.ModeTask(), hand, 7, ST5WAVE_STEP);
    EXPECT_EQ(std::vector<std::string>{"se 12 2"}, side.Take());

    // P3 of the set is the hand in the camera's frame, and the wave copied the set.
    const KfMatrixNNGL cam = st5wave::CameraMatrix();
    // The hand's world point through the world-to-camera matrix, each line taking one row of the
    // column-major array.
    const double hx = cam.m[0] * 30 + cam.m[4] * 40 + cam.m[8] * 150 + cam.m[12];
    const double hy = cam.m[1] * 30 + cam.m[5] * 40 + cam.m[9] * 150 + cam.m[13];
    const double hz = cam.m[2] * 30 + cam.m[6] * 40 + cam.m[10] * 150 + cam.m[14];
    const SSt5WaveSet& set = St5Wave_Set(7);
    EXPECT_NEAR(hx, set.x[3], 1e-3);
    EXPECT_NEAR(hy, set.y[3], 1e-3);
    EXPECT_NEAR(hz, set.z[3], 1e-3);
    // Rows are x, y and z, columns P0 to P2: here P0 is (0, 0, 0), P1 (-30, 0, -200) and P2 (140,
    // -50, -200). With P0 at the origin of the camera's frame, the curve ends at the camera.
    const float want[3][3] = {{0, -30, 140}, {0, 0, -50}, {0, -200, -200}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(want[0][i], w->m_fCtrlX[i]) << i;
        EXPECT_EQ(want[1][i], w->m_fCtrlY[i]) << i;
        EXPECT_EQ(want[2][i], w->m_fCtrlZ[i]) << i;
    }
    EXPECT_EQ(set.x[3], w->m_fCtrlX[3]);

    EXPECT_EQ(1.0f, w->m_HitPoint);
    EXPECT_EQ(0, w->m_Score);
    EXPECT_EQ(MISSILE_FLYING, w->m_State);
    EXPECT_EQ(0u, w->m_bHeld);
    EXPECT_EQ(1, w->m_AttachNode);
    EXPECT_EQ(12.0f, w->m_Reach);
    EXPECT_EQ(MISSILE_MATRIX_OWN, w->m_MatrixMode);
    EXPECT_TRUE(Near(w->m_LocalA, 2.5, 0.1, 0));
    EXPECT_TRUE(Near(w->m_LocalB, -2.5, -0.1, 0));
    EXPECT_EQ(3.0f, w->m_LocalRadius);
    EXPECT_EQ(1.0f, w->m_fT);
    EXPECT_EQ(ST5WAVE_FLY_EFFECT, TrunkIndex(w->m_pWaveEffect));
    EXPECT_EQ(nullptr, w->m_pBreakEffect);
    // At t = 1 the wave is at the hand.
    EXPECT_TRUE(Near(w->m_Pos, 30, 40, 150, 2e-3));
}

TEST_F(St5BossWaveTest, FlightFollowsTheCurveOneStepPerDrawnFrame)
{
    WithEffects();
    // The frame step does not change the advance; frames not drawn do not advance it.
    struct Case {
        float step;
        bool draw;
        int set;
    };
    // The second case's larger step must still cost 1/240 per frame, and the third is never drawn,
    // so its t must stay at 1 for all 200 frames.
    for (const Case c : {Case{1.0f, true, 0}, Case{2.5f, true, 20}, Case{1.0f, false, 13}}) {
        SCOPED_TRACE(c.set);
        frame.SetStep(c.step);
        CMissileWave* w = St5Wave_Launch(frame.ModeTask(), st5wave::HandAt(-20, 35, 180), c.set, ST5WAVE_STEP);
        for (int f = 1; f <= 200; ++f) {
            frame.Frame(c.draw);
            // At f = 200 a drawn wave is at t = 0.167, far from the end of its curve, so it lives
            // through the whole loop.
            const double t = c.draw ? 1.0 - f / 240.0 : 1.0;
            ASSERT_NEAR(t, w->m_fT, 1e-4) << f;
            // Move ran in the frame step before this frame's draw lowered t.
            const double moved = c.draw ? t + 1.0 / 240.0 : 1.0;
            // For f = 1 the draw has lowered t to 239/240, but the position still belongs to t =
            // 1, the hand.
            const V3 p = Expected(w, moved);
            ASSERT_TRUE(Near(w->m_Pos, p.x, p.y, p.z, 2e-3)) << f;
            // The wave's z axis points along its travel, from t towards t - 0.01.
            const V3 a = Expected(w, moved), b = Expected(w, moved - 0.01);
            V3 d{b.x - a.x, b.y - a.y, b.z - a.z};
            const double n = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            // Elements 8 to 10 are the matrix's third column, its z axis, compared with the travel
            // direction scaled to length 1.
            ASSERT_NEAR(d.x / n, w->m_Matrix.m[8], 2e-3) << f;
            ASSERT_NEAR(d.y / n, w->m_Matrix.m[9], 2e-3) << f;
            ASSERT_NEAR(d.z / n, w->m_Matrix.m[10], 2e-3) << f;
        }
        w->Kill();
        Frames(1);
    }
    frame.SetStep(1.0f);
}

TEST_F(St5BossWaveTest, AWaveOutOfCurveGoesSilentlyAndPauseHoldsIt)
{
    WithEffects();
    CMissileWave* w = St5Wave_Launch(frame.ModeTask(), st5wave::HandAt(0, 30, 200), 2, ST5WAVE_STEP);
    // Empties the log of the launch sound, so the check at the end sees only what the flight
    // itself reports.
    side.Take();
    Frames(100);
    const float t = w->m_fT;
    const KfVectorNNGL at = w->m_Pos;
    const float effectFrame = w->m_pWaveEffect->m_elapsed;
    frame.SetPause(1);
    Frames(10);
    EXPECT_EQ(t, w->m_fT);
    EXPECT_TRUE(Near(w->m_Pos, at.x, at.y, at.z, 0));
    EXPECT_EQ(effectFrame, w->m_pWaveEffect->m_elapsed);
    frame.SetPause(0);
    // 238 drawn frames in all bring t to 0.01 or less.
    Frames(137);
    // 100 + 137 drawn frames give t = 1 - 237/240 = 0.0125, still above 0.01. The next one gives
    // 0.0083 and removes the wave, which also shows that the ten paused frames did not count.
    EXPECT_FALSE(Gone(w));
    Frames(1);
    EXPECT_TRUE(Gone(w));
    EXPECT_TRUE(side.Take().empty()) << "no damage, no break sound";
}

TEST_F(St5BossWaveTest, ReachHurtsTheNearerPlayerWithoutABreak)
{
    WithEffects();
    struct Row {
        double d0, d1;
        const char* damage;
    };
    // Both distances are inside the reach of 12, so both players could be hurt. Swapping them
    // shows that the choice goes by distance and not by player order.
    for (const Row r : {Row{4, 9, "damage 0 kind 36"}, Row{9, 4, "damage 1 kind 36"}}) {
        CMissileWave* w = St5Wave_Launch(frame.ModeTask(), st5wave::HandAt(0, 30, 200), 1, ST5WAVE_STEP);
        Frames(1);
        side.Take();
        // Where the next frame's move puts it.
        const V3 next = Expected(w, w->m_fT);
        side.p0 = P(next.x + r.d0, next.y, next.z);
        side.p1 = P(next.x, next.y - r.d1, next.z);
        Frames(1);
        // Comparing the whole log also proves that the other player was not hurt and no break
        // sound was played.
        EXPECT_EQ(std::vector<std::string>{r.damage}, side.Take());
        EXPECT_TRUE(Gone(w));
        // Sends the players away again, or the next row's wave, launched from the same hand, could
        // hit them in its first frame.
        side.p0 = P(5000, 0, 0);
        side.p1 = P(-5000, 0, 0);
    }
}

TEST_F(St5BossWaveTest, OneShotBreaksItWithSoundAndEffectUntilTheEffectEnds)
{
    WithEffects();
    CMissileWave* w = St5Wave_Launch(frame.ModeTask(), st5wave::HandAt(0, 30, 200), 4, ST5WAVE_STEP);
    Frames(3);
    side.Take();
    const KfVectorNNGL at = w->m_Pos;
    Hit(w, Shot(1));
    EXPECT_EQ((std::vector<std::string>{"msg 1 9 0 0", "se 12 3"}), side.Take());
    EXPECT_EQ(MISSILE_DEAD, w->m_State);
    EXPECT_EQ(nullptr, w->m_pWaveEffect);
    EXPECT_EQ(ST5WAVE_BREAK_EFFECT, TrunkIndex(w->m_pBreakEffect));
    const float t = w->m_fT;
    // With the 40-frame break effect, the wave must still be there after 38 frames and gone after
    // 41, which leaves a small margin on both sides of the effect's end.
    Frames(int(st5wave::kBreakFrames) - 2);
    EXPECT_FALSE(Gone(w));
    EXPECT_EQ(t, w->m_fT) << "a broken wave stays where it broke";
    EXPECT_TRUE(Near(w->m_Pos, at.x, at.y, at.z, 0));
    Frames(3);
    EXPECT_TRUE(Gone(w));
    EXPECT_TRUE(side.Take().empty());
}

TEST_F(St5BossWaveTest, WithoutEffectDataAWaveStaysAtTheHand)
{
    // No boss manager, then a boss manager without its set.
    for (int withMgr = 0; withMgr < 2; ++withMgr) {
        if (withMgr)
            new CBossMgr(frame.ModeTask());
        CMissileWave* w = St5Wave_Launch(frame.ModeTask(), st5wave::HandAt(0, 30, 200), 0, ST5WAVE_STEP);
        // With its flying effect a wave would be at t = 1 - 50/240 = 0.79 by now; without one, t
        // does not move.
        Frames(50);
        EXPECT_EQ(1.0f, w->m_fT);
        EXPECT_EQ(nullptr, w->m_pWaveEffect);
        EXPECT_TRUE(Near(w->m_Pos, 0, 30, 200, 2e-3));
        Hit(w, Shot(0));
        EXPECT_EQ(MISSILE_DEAD, w->m_State);
        EXPECT_EQ(nullptr, w->m_pBreakEffect);
        EXPECT_FALSE(Gone(w)) << "nothing ends it but the removal of every projectile";
        EnemyMgr_KillMissileAll();
        Frames(1);
        EXPECT_TRUE(Gone(w));
    }
}

TEST_F(St5BossWaveTest, SetsOutOfRangeTakeSetThreeAndLaterLaunchesLeaveFlyingWavesAlone)
{
    WithEffects();
    // Covers the first index past the range, its neighbour, a far one and a negative one. The
    // hand's x follows the index, so each launch brings its own P3 instead of repeating the last.
    for (int index : {26, 27, 1000, -1}) {
        SCOPED_TRACE(index);
        CMissileWave* w = St5Wave_Launch(frame.ModeTask(), st5wave::HandAt(index, 30, 200), index, ST5WAVE_STEP);
        EXPECT_EQ(-36.0f, w->m_fCtrlX[1]);
        EXPECT_EQ(44.0f, w->m_fCtrlY[2]);
        EXPECT_EQ(St5Wave_Set(3).x[3], w->m_fCtrlX[3]);
        EXPECT_EQ(w->m_fCtrlX[3], St5Wave_Set(index).x[3]);
        w->Kill();
    }
    CMissileWave* first = St5Wave_Launch(frame.ModeTask(), st5wave::HandAt(-40, 30, 200), 5, ST5WAVE_STEP);
    // Copied before the second launch, which overwrites P3 in the shared set 5 while the first
    // wave must keep its own.
    const float p3[3] = {first->m_fCtrlX[3], first->m_fCtrlY[3], first->m_fCtrlZ[3]};
    Frames(5);
    St5Wave_Launch(frame.ModeTask(), st5wave::HandAt(60, 10, 120), 5, ST5WAVE_STEP);
    EXPECT_NE(p3[0], St5Wave_Set(5).x[3]);
    EXPECT_EQ(p3[0], first->m_fCtrlX[3]);
    EXPECT_EQ(p3[1], first->m_fCtrlY[3]);
    EXPECT_EQ(p3[2], first->m_fCtrlZ[3]);
    EXPECT_NEAR(1.0 - 5.0 / 240.0, first->m_fT, 1e-4);
}

TEST_F(St5BossWaveTest, EqualCurvePointsKeepTheTurnInsteadOfNaN)
{
    WithEffects();
    CMissileWave* w = St5Wave_Launch(frame.ModeTask(), st5wave::HandAt(0, 30, 200), 20, ST5WAVE_STEP);
    Frames(10);
    // A copy, since the matrix keeps being written during the frames below.
    const KfMatrixNNGL turned = w->m_Matrix;
    // An unturned matrix has m[0] = 1, and keeping that would not show that the turn was
    // preserved.
    ASSERT_LT(turned.m[0], 0.99f) << "the case needs a turned wave";
    // Every control value at one point: no direction of travel anywhere on the curve.
    for (float* c : {w->m_fCtrlX, w->m_fCtrlY, w->m_fCtrlZ})
        c[0] = c[1] = c[2] = c[3];
    Frames(3);
    // Only the three axis columns must stay. The translation in 12 to 14 does change, because the
    // collapsed curve puts the wave back at the hand.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(turned.m[i], w->m_Matrix.m[i]) << i;
    for (int i = 0; i < 16; ++i)
        ASSERT_FALSE(std::isnan(w->m_Matrix.m[i])) << i;
    EXPECT_TRUE(Near(w->m_Pos, 0, 30, 200, 2e-3));
}

TEST_F(St5BossWaveTest, RemovingEveryProjectileTakesEveryWave)
{
    WithEffects();
    for (int i = 0; i < 18; ++i)
        St5Wave_Launch(frame.ModeTask(), st5wave::HandAt(i, 30, 200), i, ST5WAVE_STEP);
    Frames(2);
    // One wave from each of sets 0 to 17, all in flight at once after two frames, so the zero
    // below cannot come from waves that were never held.
    EXPECT_EQ(18, InFlight());
    EnemyMgr_KillMissileAll();
    Frames(1);
    EXPECT_EQ(0, InFlight());
}
