// What the carrier tests stand on: the props' fixture (article, background collision
// and attack collision managers, the stage effect set, recent sounds) with the carriers'
// banks written from kit figures and motions, a recorder of the props' hit reports, and
// a rider that uses the mount interface the way the enemies' riding code does.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "game/player/collision/AttackColliMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/articles/base/ArticleMount.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "tests/fixtures/DoubleVec.h"
#include "tests/game/stage/articles/PropKit.h"
#include "tests/game/stage/articles/TriggerKit.h"

namespace carrierkit {

// A 4 x 4 matrix in double precision, column-major as the game's.
struct D44 {
    double m[16];
    static D44 Of(const KfMatrixNNGL& k)
    {
        D44 d;
        for (int i = 0; i < 16; ++i)
            d.m[i] = k.m[i];
        return d;
    }
    static D44 Unit()
    {
        D44 d{};
        d.m[0] = d.m[5] = d.m[10] = d.m[15] = 1.0;
        return d;
    }
    static D44 Translation(double x, double y, double z)
    {
        D44 d = Unit();
        d.m[12] = x, d.m[13] = y, d.m[14] = z;
        return d;
    }
    static D44 Scale(double x, double y, double z)
    {
        D44 d = Unit();
        d.m[0] = x, d.m[5] = y, d.m[10] = z;
        return d;
    }
    // Rotation about one axis by 16-bit angle units.
    static D44 Rotation(int axis, int units)
    {
        const double a = units * M_PI / 32768.0, c = std::cos(a), s = std::sin(a);
        D44 d = Unit();
        const int i = (axis + 1) % 3, j = (axis + 2) % 3;
        d.m[i * 4 + i] = c, d.m[j * 4 + j] = c;
        d.m[i * 4 + j] = s, d.m[j * 4 + i] = -s;
        return d;
    }
    D44 operator*(const D44& b) const
    {
        D44 r{};
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row)
                for (int k = 0; k < 4; ++k)
                    r.m[c * 4 + row] += m[k * 4 + row] * b.m[c * 4 + k];
        return r;
    }
    D3 Apply(const D3& p) const
    {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
};

// T(position) R(x, y, z) S(scale) of a record, in double precision.
inline D44 Placement(const SArticleCreateParam& r, bool scale = true)
{
    D44 m = D44::Translation(r.pos[0], r.pos[1], r.pos[2]) * D44::Rotation(0, r.rot[0]) * D44::Rotation(1, r.rot[1]) *
            D44::Rotation(2, r.rot[2]);
    return scale ? m * D44::Scale(r.scale[0], r.scale[1], r.scale[2]) : m;
}

// Within tol, and 1e-4 of the value besides: the game's sines come from a table.
inline void ExpectMatrixNear(const D44& want, const KfMatrixNNGL& got, double tol = 1e-3)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(want.m[i], got.m[i], tol + (tol > 0 ? 1e-4 * std::fabs(want.m[i]) : 0.0)) << "element " << i;
}

// A node's matrix of a model at its current pose.
inline D44 Node(HyObject3D* model, int node)
{
    KfMatrixNNGL m;
    EXPECT_NE(nullptr, model);
    EXPECT_EQ(1, model->GetNodeMatrix(&m, node)) << node;
    return D44::Of(m);
}

// A rider as the enemies' riding code is one: it looks its carrier up by number, turns
// its request into a mount point, counts itself on, keeps its place relative to the
// mount point's matrix, and every frame takes its world place from it and asks whether
// it has reached its stop and whether the carrier's run has ended.
struct Rider {
    int id = 0;
    int mount = -1;
    D3 local{};
    D3 world{};
    bool riding = false;
    bool reached = false;
    float endTime = 0.0f;

    int Board(int carrier, int request, const D3& at)
    {
        CIArticle_Mount* m = ArticleMgr_GetMountObject(carrier);
        if (!m)
            return 0;
        id = carrier;
        mount = m->GetMountNo(request);
        m->RideOn();
        KfMatrixNNGL seat, inverse;
        m->GetMountMatrix(mount, &seat);
        nnInvertMatrix(&inverse, &seat);
        local = D44::Of(inverse).Apply(at);
        world = at;
        riding = true;
        return 1;
    }
    void Step(float step = 1.0f)
    {
        CIArticle_Mount* m = riding ? ArticleMgr_GetMountObject(id) : nullptr;
        if (!m) {
            riding = false;
            return;
        }
        KfMatrixNNGL seat;
        m->GetMountMatrix(mount, &seat);
        world = D44::Of(seat).Apply(local);
        if (m->IsEnd()) {
            endTime += step;
            return;
        }
        if (m->IsReach(mount))
            reached = true;
    }
};

// An article of an id whose parameter word the test sets (the train's door).
class WordArticle : public CArticleBase {
public:
    using CArticleBase::CArticleBase;
};

class CarrierFixture : public propkit::PropFixture {
protected:
    void SetUp() override
    {
        PropFixture::SetUp();
        new_AttackColliMgr(frame.ModeTask());
        TriggerNeighbours_Install(&reports);
    }
    void TearDown() override
    {
        TriggerNeighbours_Install(nullptr);
        PropFixture::TearDown();
    }
    template <class T> T* Make(SArticleCreateParam r, int modelBank, int modelItem)
    {
        r.modelBank = modelBank;
        r.modelItem = modelItem;
        return PropFixture::Make<T>(r);
    }
    CArticleBase* Word(int id, int param)
    {
        SArticleCreateParam r = articlekit::Record(0, id, 0, param);
        for (CArticleBase*& slot : mgr->m_pArticle)
            if (!slot)
                return slot = new WordArticle(mgr, &r, &slot);
        return nullptr;
    }
    static std::vector<CAttackRequest>& Requests() { return g_pCAttackColliMgr->m_Request; }

    RecordingTriggerNeighbours reports;
};

} // namespace carrierkit
