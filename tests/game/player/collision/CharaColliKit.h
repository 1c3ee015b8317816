// What the character collision tests share: the game frame with the camera controller
// (camera 5 posed by the test), the attack, body and background collision managers under
// the mode task, the zako figure's 52 nodes posed by set node matrices,
// bank 110 with its enemy collision item, receivers that log every message in order,
// and double-precision references.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/fixtures/FakePlayerEffects.h"
#include "tests/game/player/collision/BgColliKit.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkEnemyCollisionItems.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"

// One message as heard, with who heard it.
struct Heard {
    std::string who;
    HitMsgParam msg;
};

inline std::vector<Heard>& HeardLog()
{
    static std::vector<Heard> log;
    return log;
}

// A collision whose owner logs what it hears.
class LoggingCollision : public CCharaCollision {
public:
    LoggingCollision(std::string name, const KfMatrixNNGL* m, const IzCollisionCapsule* c, HyObject3D** model,
                     HyNnMatrixShot** shot, int kind)
        : CCharaCollision(m, c, model, shot, kind), name_(std::move(name))
    {
    }
    LoggingCollision(std::string name, const IzCollisionCapsule* c, int kind)
        : CCharaCollision(c, kind), name_(std::move(name))
    {
    }
    LoggingCollision(std::string name, const KfVectorNNGL* a, const KfVectorNNGL* b, const KfVectorNNGL* c)
        : CCharaCollision(a, b, c), name_(std::move(name))
    {
    }
    void ColliHitMsg(HitMsgParam* m) override { HeardLog().push_back({name_, *m}); }

private:
    std::string name_;
};

// A background receiver (a door, a stage part) that logs too.
class LoggingReceiver : public CColliHitMsg {
public:
    explicit LoggingReceiver(std::string name) : name_(std::move(name)) {}
    void ColliHitMsg(HitMsgParam* m) override { HeardLog().push_back({name_, *m}); }

private:
    std::string name_;
};

inline KfMatrixNNGL Translation(float x, float y, float z)
{
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    m.m[12] = x, m.m[13] = y, m.m[14] = z;
    return m;
}

inline IzCollisionCapsule Cap(KfVectorNNGL a, KfVectorNNGL b, float r)
{
    IzCollisionCapsule c;
    c.p0 = a, c.p1 = b, c.radius = r;
    return c;
}

inline ::testing::AssertionResult NearD(const D3& a, const D3& b, double tol)
{
    if ((a - b).Len() <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}
// A matrix applied to a point in double precision (column-major, translation 12-14).
inline D3 Apply(const KfMatrixNNGL& m, const D3& p)
{
    return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12], m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
            m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}
// The first crossing of the ray o + t d (t >= 0 not required) with a sphere: t, or NaN.
inline double RaySphere(const D3& o, const D3& d, const D3& c, double r)
{
    const D3 oc = o - c;
    const double a = d.Dot(d), b = 2 * oc.Dot(d), e = oc.Dot(oc) - r * r, disc = b * b - 4 * a * e;
    return disc < 0 ? NAN : (-b - std::sqrt(disc)) / (2 * a);
}

class CharaColliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeardLog().clear();
        frame.Open();
        CBgColliMgr::DestroyBgCollisionAll();
        CCollisionFileManage::DestroyAll();
        new_CamCtrlMgr(frame.ModeTask());
        new_AttackColliMgr(frame.ModeTask());
        new_BodyColliMgr(frame.ModeTask());
        new_BgColliMgr(frame.ModeTask());
        attack = g_pCAttackColliMgr;
        body = g_pCBodyColliMgr;
        ASSERT_NE(nullptr, attack);
        ASSERT_NE(nullptr, body);
        SetCamera(V(0, 1, 20));
    }
    void TearDown() override
    {
        if (figure)
            figure->Destroy();
        figure = nullptr;
        frame.Close();
        EXPECT_EQ(nullptr, g_pCAttackColliMgr);
        EXPECT_EQ(nullptr, g_pCBodyColliMgr);
        EXPECT_TRUE(CAttackColliMgr::m_DMSList.empty());
        CCollisionFileManage::DestroyAll();
    }
    void SetCamera(KfVectorNNGL at) { frame.PoseCamera(5, at, V(0, 1, 0)); }
    KfVectorNNGL Camera() const
    {
        KfVectorNNGL c;
        EXPECT_EQ(1, CamCtrlMgr_GetCamPosition(&c));
        return c;
    }

    // Bank 110 as generated (its model items left out: a bank of models needs a display),
    // with the type-0 data cached under `number`.
    void LoadZako(int number = 0)
    {
        CkBank bank = CkStage01Bank();
        for (int i = 0; i < ST1SCENERY_MESH; ++i)
            bank.lists[0][size_t(i)] = CkEmptyItem();
        ASSERT_EQ(1, frame.LoadBank(bank));
        CCollisionFileManage::Create(ST1SCENERY_BANK, ST1SCENERY_ZAKO_COLLISION, number);
        ASSERT_NE(nullptr, CCollisionFileManage::GetEntry(number));
    }
    // The zako figure's pose: a matrix shot of its 52 nodes, each placed by `place`
    // (node -> matrix), and a model object (without model data, so its node 0 is the
    // origin) that stands for the figure's.
    template <class F>
    HyObject3D* PoseFigure(F place)
    {
        if (!figure)
            figure = new HyObject3D;
        nodes.resize(CK_ZAKO_FIGURE_NODES);
        for (int n = 0; n < CK_ZAKO_FIGURE_NODES; ++n)
            nodes[size_t(n)] = place(n);
        shotRecord = HyNnMatrixShot{CK_ZAKO_FIGURE_NODES, 0, nodes.data(), nullptr, nullptr, nullptr};
        figureShot = &shotRecord;
        return figure;
    }
    // The standing pose: the body up round y = 1 (its node off by the capsule's offset,
    // so the capsule stands round (0, 1, 0) as it would on the node), head (31) at 2,
    // arms at x = -+0.6, legs at x = -+0.25, the triangle (40) in front of the chest and
    // the rectangle (45) at the back; every other node at the origin.
    static KfMatrixNNGL Standing(int n)
    {
        static const CkEncShape body = CkZakoCollision().shapes[0];
        switch (n) {
        case CK_ZAKO_BODY_NODE:
            return Translation(-body.offset[0], 1 - body.offset[1], -body.offset[2]);
        case CK_ZAKO_HEAD_NODE:
            return Translation(0, 2, 0);
        case CK_ZAKO_ARM_NODES[0]:
            return Translation(-0.6f, 1.2f, 0);
        case CK_ZAKO_ARM_NODES[1]:
            return Translation(0.6f, 1.2f, 0);
        case CK_ZAKO_LEG_NODES[0]:
            return Translation(-0.25f, 0.4f, 0);
        case CK_ZAKO_LEG_NODES[1]:
            return Translation(0.25f, 0.4f, 0);
        case 40:
            return Translation(0, 1.3f, 0.5f);
        case 45:
            return Translation(0, 1, -1);
        default:
            return Translation(0, 0, 0);
        }
    }
    // Loads bank 110 and poses the standing figure (once a test).
    void StandingZako()
    {
        LoadZako();
        PoseFigure(Standing);
    }

    // A zako at `where` in the standing pose: body capsule around its middle.
    struct Zako {
        KfMatrixNNGL matrix;
        IzCollisionCapsule capsule;
        HyObject3D* model;
        HyNnMatrixShot* shot;
        std::unique_ptr<LoggingCollision> collision;
    };
    std::unique_ptr<Zako> MakeZako(const std::string& name, float x, float z, int kind = 0)
    {
        auto zako = std::make_unique<Zako>();
        zako->matrix = Translation(x, 0, z);
        zako->capsule = Cap(V(x, 0.3f, z), V(x, 1.8f, z), 0.5f);
        zako->model = figure;
        zako->shot = figureShot;
        zako->collision = std::make_unique<LoggingCollision>(name, &zako->matrix, &zako->capsule, &zako->model,
                                                             &zako->shot, kind);
        return zako;
    }

    // A shot from the camera towards `at` (a unit direction, as the players make them).
    struct Shot {
        IzCollisionLine line;
    };
    Shot ShotAt(KfVectorNNGL at) const
    {
        Shot s;
        s.line.origin = Camera();
        KfVectorNNGL d = at - s.line.origin;
        KfNormalizeVector(&d, &d);
        d.w = 0.0f;
        s.line.direction = d;
        return s;
    }

    FakeGameFrame frame;
    FakePlayerEffects players;
    CAttackColliMgr* attack = nullptr;
    CBodyColliMgr* body = nullptr;
    HyObject3D* figure = nullptr;
    HyNnMatrixShot* figureShot = nullptr;
    std::vector<KfMatrixNNGL> nodes;
    HyNnMatrixShot shotRecord{};
};
