// What the projectile tests stand on: the effect kit's frame (spangle layer, module
// servers, "data+" banks) with the real enemy manager, camera controller and attack
// collision manager under the mode task; the projectiles' banks written by the kit (a
// small 3-node figure at every model place, walk and break motions at the motion
// places); one effect data set of nine trunks, trunk i lasting 10 + 5i frames, loaded
// as the enemy manager's sets 8, 11, 20, 21 and 29; and the players' side scripted,
// with every message, sound, blood effect, blast and shake recorded.
#pragma once

#include "tests/game/effect/EffectKit.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/ZakoMissiles.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "kf_varn/KfMath.h"
#include "utility/mistrel/AckTrunk.h"

namespace missilekit {

constexpr int kSetBank = kEffectBank;
constexpr int kSetData = 0, kSetResources = 1;
constexpr int kSets[] = {8, 11, 20, 21, 29};
constexpr int kTrunks = 9;
inline float TrunkLength(int trunk) { return 10.0f + 5.0f * float(trunk); }

// The projectiles' banks: models at 0..models-1, motions at their items.
struct BankDesc {
    int number;
    int models;
    std::vector<std::pair<int, int>> motions; // item, frames
};
// The walk a carried projectile plays (node 1 along +z).
constexpr int kWalkItem = 40;
constexpr float kWalkSpeed = 0.05f;
constexpr int kBrokenFrames[] = {24, 36};
inline std::vector<BankDesc> Banks()
{
    return {
        {201, 2, {{kWalkItem, 60}}},
        {204, 4, {{kWalkItem, 60}}},
        {226, 3, {{kWalkItem, 60}}},
        {229, 3, {{31, kBrokenFrames[0]}, {kWalkItem, 60}}},
        {230, 9, {{12, kBrokenFrames[1]}, {24, kBrokenFrames[0]}, {kWalkItem, 60}}},
    };
}

inline std::vector<CkItem> BankItems(const BankDesc& d)
{
    const CkFigureDesc figure{3, {-1, 0, 1}, 0.6f};
    std::vector<std::pair<int, CkItem>> placed;
    for (int i = 0; i < d.models; ++i)
        placed.push_back({i, CkItem("HMDL", CkModelImage(figure))});
    for (auto [item, frames] : d.motions)
        placed.push_back({item, item == kWalkItem
                                    ? CkItem("HMOT", CkWalkMotionImage(3, frames, kWalkSpeed, NN_MOTION_PLAY_CLAMP))
                                    : CkItem("HMOT", CkMotionImage(3, 1, frames))});
    return EffectKitItems(placed);
}

inline KfVectorNNGL P(double x, double y, double z)
{
    KfVectorNNGL v;
    v.Set(float(x), float(y), float(z));
    v.w = 1.0f;
    return v;
}

inline KfVectorNNGL D(double x, double y, double z)
{
    KfVectorNNGL v = P(x, y, z);
    v.w = 0.0f;
    return v;
}

inline std::string Fmt(const char* format, double a = 0, double b = 0, double c = 0, double d = 0)
{
    char line[160];
    std::snprintf(line, sizeof line, format, a, b, c, d);
    return line;
}

// The game's float stream as the projectiles draw from it, in double precision.
struct FloatStream {
    uint64_t state;
    double Next()
    {
        state = state * 0x5851F42D4C957F2DULL + 1u;
        return double(uint32_t(state >> 32) & 0x7FFFFFFFu) * std::ldexp(1.0, -31);
    }
};

inline void Place(KfMatrixNNGL* m, double x, double y, double z)
{
    const KfVectorNNGL at = P(x, y, z);
    KfSetMatrixTranslation(m, &at);
}

inline KfVectorNNGL Translation(const KfMatrixNNGL& m) { return P(m.m[12], m.m[13], m.m[14]); }

inline ::testing::AssertionResult Near(const KfVectorNNGL& got, double x, double y, double z, double tol = 1e-3)
{
    if (std::fabs(got.x - x) <= tol && std::fabs(got.y - y) <= tol && std::fabs(got.z - z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") want (" << x << ", "
                                         << y << ", " << z << ")";
}

} // namespace missilekit

// The players' side of the projectiles, scripted and recorded.
class RecordingMissileSide : public CMissileNeighbours {
public:
    int NowPlayer() override { return now; }
    int PlayerPosition(int player, KfVectorNNGL* out) override
    {
        if (now < 0)
            return 0;
        *out = player == 0 ? p0 : p1;
        return 1;
    }
    void SendMessage(int player, int type, int index, int value) override
    {
        log.push_back(missilekit::Fmt("msg %g %g %g %g", player, type, index, value));
    }
    void PlaySe(int package, int cue) override { log.push_back(missilekit::Fmt("se %g %g", package, cue)); }
    void Blood(int kind, const KfVectorNNGL& pos, const KfVectorNNGL& normal, float scale) override
    {
        log.push_back(missilekit::Fmt("blood %g at %g %g %g", kind, pos.x, pos.y, pos.z) +
                      missilekit::Fmt(" scale %g", scale));
        CMissileNeighbours::Blood(kind, pos, normal, scale);
    }
    void AttackAfterLoop(int player, const IzCollisionSphere& sphere) override
    {
        log.push_back(missilekit::Fmt("blast %g at %g %g %g", player, sphere.center.x, sphere.center.y,
                                      sphere.center.z) +
                      missilekit::Fmt(" radius %g", sphere.radius));
        CMissileNeighbours::AttackAfterLoop(player, sphere);
    }
    void Shake(const KfVectorNNGL& amplitude, float frames, int type) override
    {
        log.push_back(missilekit::Fmt("shake %g %g %g", amplitude.x, amplitude.y, amplitude.z) +
                      missilekit::Fmt(" %g frames type %g", frames, type));
    }
    int IsReflect0() override { return 0; }

    // Lines starting with the prefix, taken out of the log.
    std::vector<std::string> Take(const std::string& prefix = "")
    {
        std::vector<std::string> got, rest;
        for (std::string& l : log)
            (l.rfind(prefix, 0) == 0 ? got : rest).push_back(l);
        log = rest;
        return got;
    }

    int now = 0;
    KfVectorNNGL p0 = missilekit::P(-5, 0, 0), p1 = missilekit::P(5, 0, 0);
    std::vector<std::string> log;
};

// The enemy manager's players' side: the same players, damage recorded.
class MissileEnemySide : public CEnemyMgrNeighbours {
public:
    explicit MissileEnemySide(RecordingMissileSide& side) : side_(side) {}
    int NowPlayer() override { return side_.now; }
    void PlayerPosition(int player, KfVectorNNGL* out) override { *out = player == 0 ? side_.p0 : side_.p1; }
    int DamagePlayer(int player, int kind) override
    {
        side_.log.push_back(missilekit::Fmt("damage %g kind %g", player, kind));
        return hurt;
    }
    int hurt = 1;

private:
    RecordingMissileSide& side_;
};

class MissileTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        for (const missilekit::BankDesc& d : missilekit::Banks())
            ASSERT_EQ(1, frame.LoadBank(d.number, missilekit::BankItems(d))) << d.number;
        std::vector<CkTrunk> trunks;
        for (int i = 0; i < missilekit::kTrunks; ++i)
            trunks.push_back(EffectKitTrunk(missilekit::TrunkLength(i)));
        ASSERT_EQ(1, frame.LoadBank(missilekit::kSetBank,
                                    {CkEffectDataItem(EffectKitData(trunks)), CkEffectResourceItem(EffectKitVirtual({}))}));
        new_CamCtrlMgr(frame.ModeTask());
        PoseCamera(missilekit::P(0, 0, 0), missilekit::P(0, 0, 100));
        mgr = new CEnemyMgr(frame.ModeTask());
        attack = new CAttackColliMgr(frame.ModeTask());
        EffectNeighbours_Install(nullptr); // the sets through the enemy manager
        for (int set : missilekit::kSets)
            ASSERT_EQ(1, EnemyMgr_SetDiamante(set, missilekit::kSetBank, missilekit::kSetData,
                                              missilekit::kSetResources));
        MissileNeighbours_Install(&side);
        EnemyMgrNeighbours_Install(&enemySide);
        savedSeed = ZellRandomSeed(0x1234567ULL);
    }
    void TearDown() override
    {
        frame.Close();
        MissileNeighbours_Install(nullptr);
        EnemyMgrNeighbours_Install(nullptr);
        ZellRandomSeed(savedSeed);
        EffectTest::TearDown();
    }

    // The controller holds the camera where its work says every frame: the pose goes
    // into its work too.
    void PoseCamera(const KfVectorNNGL& at, const KfVectorNNGL& target)
    {
        frame.PoseCamera(5, at, target);
        CCamCtrlMgr::CamCtrlWork* w = pCamCtrlMgr->m_Work;
        pCamCtrlMgr->GetCamPosAndQuaternion(&w->savedPos, &w->savedRot);
    }

    // Frames of the tree, drawn (the fire ball counts its death in its draw).
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame.Frame(true);
    }

    static HitMsgParam Shot(int player, int part = 3, bool point = true)
    {
        HitMsgParam m{};
        m.m_MsgKind = HITMSG_SHOT;
        m.m_Owner = player;
        m.m_PartCode = part;
        m.m_bNoPoint = point ? 0 : 1;
        m.m_Pos[0] = 1.0f, m.m_Pos[1] = 2.0f, m.m_Pos[2] = 3.0f;
        return m;
    }
    static void Hit(CMissile* m, HitMsgParam msg, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            m->ColliHitMsg(&msg);
    }

    static int TrunkIndex(const CTrunk* t) { return t ? int(t->m_index) : -1; }

    CEnemyMgr* mgr = nullptr;
    CAttackColliMgr* attack = nullptr;
    RecordingMissileSide side;
    MissileEnemySide enemySide{side};
    uint64_t savedSeed = 0;
};
