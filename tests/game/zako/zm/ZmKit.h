// What the small animals' tests stand on: the human zako's rig (the fake game frame,
// the camera at the origin looking down -z, the real enemy manager, a floor at y 0 and
// a wall at x -10, bank 60's shadow) with the animals' banks as the tree writes them
// (less their pictures), the animals' sounds, shakes and effects recorded, the players'
// and the camera target's places scripted, a lift whose matrix a test moves, and the
// manager's jump-attack question answered by the animals themselves.
#pragma once

#include "tests/game/enemy/ZakoHumanKit.h"

#include <cmath>
#include <string>
#include <vector>

#include "game/frame/data/DataMgr.h"
#include "game/zako/zm/ZM01A.h"
#include "game/zako/zm/ZM02A.h"
#include "game/zako/zm/ZM03A.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"

namespace zm {

// The lift's floor material: the only one a lift animal's tests (order 5) see.
constexpr int kLiftMaterial = 9;
constexpr int kPlaneBank = 111;

// The sounds, shakes and places of the animals' neighbours.
class Neighbours : public CZakoMiniNeighbours {
public:
    void SePlay(int id) override { log.push_back(emgrkit::Fmt("Se %g", id)); }
    void Shake(float y, float duration) override { log.push_back(emgrkit::Fmt("Shake %g %g", y, duration)); }
    int PlayerPosition(int player, float scale, KfVectorNNGL* out) override
    {
        *out = player == 2 ? camera : side[player & 1];
        scales.push_back(scale);
        return 1;
    }
    int CamTarget(KfVectorNNGL* out) override
    {
        *out = target;
        return 1;
    }
    // The camera's mode as the animals see it: the rig's controller stays fixed, its
    // camera looking down -z, and the manager's damage takes no fall-back into account.
    int CamMode() override { return camMode; }
    void ElevatorMatrix(KfMatrixNNGL* out) override { *out = lift; }
    void ElevatorToWorld(KfVectorNNGL* v) override
    {
        KfVectorNNGL p = *v;
        p.w = 1.0f;
        KfCalcPoint(v, &lift, &p);
    }
    void ElevatorToLift(KfVectorNNGL* v) override
    {
        KfMatrixNNGL inverse;
        nnInvertMatrix(&inverse, &lift);
        KfVectorNNGL p = *v;
        p.w = 1.0f;
        KfCalcPoint(v, &inverse, &p);
    }
    // The lift carried to (x, y, z) and turned by `yaw` about y.
    void MoveLift(float x, float y, float z, int yaw)
    {
        KfUnitMatrix(&lift);
        const KfVectorNNGL at = humankit::At(x, y, z);
        KfTranslateMatrix(&lift, &lift, &at);
        KfRotateMatrixY(&lift, &lift, yaw);
    }

    std::vector<std::string> log;
    std::vector<float> scales;
    int camMode = CAMCTRL_MODE_FIX;
    KfVectorNNGL camera = humankit::At(0, 0, 0);
    KfVectorNNGL side[2] = {humankit::At(-2, 0, 0), humankit::At(2, 0, 0)};
    KfVectorNNGL target = humankit::At(0, 0, 100);
    KfMatrixNNGL lift = [] {
        KfMatrixNNGL m;
        KfUnitMatrix(&m);
        return m;
    }();
};

// The manager's neighbours of the rig, the jump-attack question left to the animals.
class AskingMgrNeighbours : public RecordingEnemyMgrNeighbours {
public:
    int IsJumpAttack(CZakoBase* z, KfVectorNNGL* out) override { return CEnemyMgrNeighbours::IsJumpAttack(z, out); }
};

class Effects : public CZakoEffects {
public:
    MlTask* CreateEffect(int set, int trunk, KfMatrixNNGL*, int flags) override
    {
        log->push_back(emgrkit::Fmt("Effect %g %g %g", set, trunk, flags));
        return nullptr;
    }
    std::vector<std::string>* log = nullptr;
};

// A plane through `at` facing `normal` (made unit), `half` wide each way, of a material.
inline CkBgcPart Plane(const KfVectorNNGL& at, KfVectorNNGL normal, float half, int material = 0)
{
    normal.w = 0.0f;
    KfNormalizeVector(&normal, &normal);
    // Two directions along the plane, b x a = normal (the strip's winding faces it).
    KfVectorNNGL helper = std::fabs(normal.y) < 0.9f ? humankit::At(0, 1, 0) : humankit::At(1, 0, 0);
    helper.w = 0.0f;
    KfVectorNNGL a, b;
    KfOuterProduct(&a, &normal, &helper);
    KfNormalizeVector(&a, &a);
    KfOuterProduct(&b, &a, &normal);
    a = a * half;
    b = b * half;
    auto corner = [&](float sa, float sb) {
        const KfVectorNNGL c = at + a * sa + b * sb;
        return CkBgcPoint{c.x, c.y, c.z};
    };
    CkBgcPart part;
    part.material = material;
    part.strips.push_back(CkBgcPlainStrip({corner(-1, 1), corner(1, 1), corner(-1, -1), corner(1, -1)}));
    return part;
}

// The tree's state between frames, the way the machine enters a state.
inline void Enter(CEnemyBase* z, int state, int mode)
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

inline int Count(const std::vector<std::string>& log, const std::string& prefix)
{
    return humankit::Count(log, prefix);
}

// Death cries in a log.
inline int Cries(const std::vector<std::string>& log)
{
    int n = 0;
    for (int k = 0; k < ZM_DEATH_CRIES; ++k)
        n += Count(log, emgrkit::Fmt("Se %g", ZM_DEATH_CRY + k));
    return n;
}

} // namespace zm

class ZmTest : public ZakoHumanTest {
protected:
    void SetUp() override
    {
        ZakoHumanTest::SetUp();
        EnemyMgrNeighbours_Install(&asking);
        mgr->m_AttackerDist = 1e6f;  // no attacker has fallen back out of reach
        ZakoMiniNeighbours_Install(&mini);
        effects.log = &mini.log;
        ZakoEffects_Install(&effects);
        for (const CkFigureBankDesc& d : CkZmClassFigures())
            ASSERT_EQ(1, frame.LoadBank(humankit::FigureBankOf(d)));
        Frames(1);  // the camera controller takes the camera
    }
    void TearDown() override
    {
        ZakoEffects_Install(nullptr);
        ZakoMiniNeighbours_Install(nullptr);
        ZakoHumanTest::TearDown();
    }

    // An animal of a type through the manager.
    CZakoSmallAnimal* Animal(int type, const KfVectorNNGL& at, int state, uint32_t flags = 0, float extraWait = 0.0f,
                             int yaw = 0)
    {
        SEnemyCreateParam r = emgrkit::Record(type, flags, 7);
        r.m_InitState = state;
        r.m_AppearDelay = extraWait;
        r.m_Pos[0] = at.x;
        r.m_Pos[1] = at.y;
        r.m_Pos[2] = at.z;
        r.m_Rot[1] = yaw;
        int slot = 0;
        while (slot < ENEMYMGR_ZAKO_MAX && mgr->m_pZako[slot])
            ++slot;
        if (!mgr->CreateZako(&r))
            return nullptr;
        return dynamic_cast<CZakoSmallAnimal*>(mgr->m_pZako[slot]);
    }
    // Background planes of their own, made a collision at the origin.
    void Planes(const std::vector<CkBgcPart>& parts)
    {
        CkBgcItem item;
        item.groups = {parts};
        CkBgcFitBounds(item);
        ASSERT_EQ(1, frame.LoadBank(zm::kPlaneBank, {CkItem("HBCL", CkBgCollisionBytes(item))}));
        const KfVectorNNGL origin = humankit::At(0, 0, 0);
        CBgColliMgr::CreateBgCollision(zm::kPlaneBank, 0, &origin);
    }
    // The rig's floor and wall gone, only these planes left.
    void OnlyPlanes(const std::vector<CkBgcPart>& parts)
    {
        CBgColliMgr::DestroyBgCollisionAll();
        Planes(parts);
    }
    std::vector<std::string> MiniLog()
    {
        std::vector<std::string> got;
        got.swap(mini.log);
        return got;
    }
    // The attack kinds the players were hurt with, taken.
    std::vector<std::string> Damage()
    {
        std::vector<std::string> got;
        for (const std::string& line : asking.log)
            if (line.rfind("DamagePlayer ", 0) == 0)
                got.push_back(line.substr(line.rfind(' ') + 1));
        asking.log.clear();
        return got;
    }

    zm::Neighbours mini;
    zm::AskingMgrNeighbours asking;
    zm::Effects effects;
};
