// An enemy of the generated zako figure (bank 193) drawn in the game scene: its model
// shows where it stands and nowhere else, a hidden enemy draws nothing, and its draw
// fade and colour add reach what its model is drawn with, as a projectile's do.
#include <algorithm>
#include <array>

#include "game/enemy/Missile.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "graphics/HyLight.h"
#include "graphics/HyObject3D.h"
#include "tests/game/effect/EffectSceneDisplay.h"
#include "tests/game/enemy/EnemyKit.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/figure/CkFigure.h"

using namespace enemykit;

namespace {

constexpr int kZakoFigureBank = 193;
constexpr int kGameEnv = 5;

// The zako figure bank with its models lit by their diffuse colour and blending, as a
// figure made to fade and take a tint is: the stand-in figures fade, but their colour is
// all emission, which no light changes and a tint darkens only as far as a light reaches.
CkBank LitFigures(const CkFigureBankDesc& desc)
{
    CkBank bank = CkFigureBank(desc);
    for (size_t k = 0; k < desc.nodesPerModel.size(); ++k) {
        NnObjectDesc o = CkBoxFigure(CkFigureDesc{desc.nodesPerModel[k], {}, 0.6f});
        for (NnMaterialDesc& m : o.materials)
            m.flags &= ~NND_MATFLAG_UNLIT;
        for (NNS_MATERIAL_LOGIC& l : o.logics) {
            l.flags |= NND_LOGIC_BLEND;
            l.blendEquation = 0x8006; // GL_FUNC_ADD
        }
        NnImageBuilder b;
        NnWriteTexFileList(b, 1);
        NnWriteObject(b, o);
        bank.lists[0][k] = CkItem("HMDL", CkImageBytes(b));
    }
    return bank;
}

// A projectile on the figure's first model, drawn as every kind draws its model.
class FigureMissile : public CMissile {
public:
    explicit FigureMissile(MlTask* parent) : CMissile(parent, 1, 0, 0, kZakoFigureBank, 0, 1, 10.0f) {}
    void Move() override {}
    int DamagePl() override { return 0; }
    void Draw() override
    {
        DrawBefore();
        if (m_pTarget)
            m_pTarget->Draw();
        DrawAfter();
    }
};

// An enemy's draw fade and colour add.
struct Look {
    float fade = 0.0f;
    float add[3] = {0.0f, 0.0f, 0.0f};
};

class EnemyDrawDisplay : public EffectSceneDisplay {
protected:
    void SetUp() override
    {
        EffectSceneDisplay::SetUp();
        if (HasFatalFailure())
            return;
        EnemyNeighbours_Install(&mgr);
        const CkFigureBankDesc zako = CkResidentFigures()[0];
        ASSERT_EQ(kZakoFigureBank, zako.bank);
        // Through a flush, whose server pass finishes the texture uploads the load waits on.
        frame.data.Write(kZakoFigureBank, CkBankLists(LitFigures(zako), kZakoFigureBank));
        frame.data.Load(kZakoFigureBank);
        g_pJobMgr->Flush();
        ASSERT_EQ(1, DataMgr_IsLoadDataBank(kZakoFigureBank));
        // A light from behind the camera, so that the lit figure shows its diffuse colour.
        const KfColorNNGL white = {0.4f, 0.4f, 0.4f, 1.0f};
        KfVectorNNGL toward = At(0.0f, 0.0f, 1.0f);
        toward.w = 0.0f;
        light.SetLightParallel(&toward, &white);
        HyEnv* env = EnvMgr_GetEnvPtr(kGameEnv);
        ASSERT_NE(nullptr, env);
        env->_stackLight();
        env->GetLightPack()->_setLight(0, &light);
    }
    void TearDown() override
    {
        if (HyEnv* env = EnvMgr_GetEnvPtr(kGameEnv)) {
            env->_stackLight();
            env->GetLightPack()->_setLight(0, nullptr);
        }
        EffectSceneDisplay::TearDown();
        EnemyNeighbours_Install(nullptr);
    }
    // The game frame brings the camera manager.
    void OpenCameras() override { frame.Open(false); }
    void CloseCameras() override { frame.Close(); }

    // An enemy of the figure standing at (x, y, z), a few frames on, drawn.
    std::vector<uint8_t> Standing(float x, float y, float z, uint32_t flags = 0, const Look& look = {})
    {
        RecordingEnemy* e = new RecordingEnemy(frame.ModeTask(), Record(0, ZXALL_WAIT, flags), &log);
        KfVectorNNGL at = At(x, y, z);
        e->SetBasePosQuick(at);
        for (int i = 0; i < 3; ++i)
            frame.Frame();
        e->m_DrawFade = look.fade;
        for (int i = 0; i < 3; ++i)
            e->m_ColorAdd[i] = look.add[i];
        frame.Frame(true);
        ReadBodyAttributes();
        std::vector<uint8_t> px = Render();
        e->Kill();
        frame.Frame();
        return px;
    }

    // The attributes the game scene's model entries keep, which the renderer applies.
    void ReadBodyAttributes()
    {
        bodyAttributes.clear();
        const HyEnv* env = EnvMgr_GetEnvPtr(kGameEnv);
        for (int i = 0; i < env->m_main.used; ++i) {
            const HyEnvEntryWork* w = env->m_main.entries[i].work;
            if (w->callback == _hyEntryDrawModel && w->data)
                bodyAttributes.push_back(*static_cast<const HyEnvEntryModel*>(w->data)->attribute);
        }
    }

    // The mean colour, 0 to 255 per channel, over the pixels of `where`.
    static std::array<double, 3> Mean(const std::vector<uint8_t>& px, const std::vector<size_t>& where)
    {
        std::array<double, 3> sum{};
        for (size_t i : where)
            for (int c = 0; c < 3; ++c)
                sum[size_t(c)] += px[i * 4 + size_t(c)];
        for (double& v : sum)
            v /= double(std::max<size_t>(where.size(), 1));
        return sum;
    }

    FakeGameFrame frame;
    HyLight light;
    std::vector<HyAttribute> bodyAttributes;
    RecordingEnemyMgr mgr;
    std::vector<std::string> log;
};

} // namespace

TEST_F(EnemyDrawDisplay, TheModelShowsWhereTheEnemyStands)
{
    const struct {
        const char* what;
        float x;
        uint32_t flags;
        bool drawn;
    } rows[] = {
        {"in the middle", 0.0f, 0, true},
        {"to the left", -3.0f, 0, true},
        {"to the right", 3.0f, 0, true},
        {"hidden", 0.0f, 0x4, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const std::vector<uint8_t> px = Standing(r.x, -1.0f, -kDistance, r.flags);
        const Lit lit = LitArea(px);
        if (!r.drawn) {
            EXPECT_EQ(0, lit.count);
            continue;
        }
        ASSERT_GT(lit.count, 50) << "the model is on screen";
        int cx = 0, cy = 0;
        Project(r.x, 0.0f, &cx, &cy);
        EXPECT_LE(lit.x0, cx);
        EXPECT_GE(lit.x1, cx);
        // Narrower than the distance between two places, so it is where it stands only.
        EXPECT_LT(lit.x1 - lit.x0, int(3.0f * UnitPixelsAcross()));
        EXPECT_LT(lit.x1, kWidth - 1);
        EXPECT_GT(lit.x0, 0);
    }
}

// A fading enemy's body is drawn with the fade's alpha, gone at the end of the fade,
// and a colour add changes the body's channel alone: all only if the reset after the
// body was queued does not reach the attribute the body's entries keep.
TEST_F(EnemyDrawDisplay, ItsFadeAndColourAddReachTheBody)
{
    const std::vector<uint8_t> plain = Standing(0.0f, -1.0f, -kDistance);
    ASSERT_FALSE(bodyAttributes.empty());
    for (const HyAttribute& a : bodyAttributes)
        EXPECT_EQ(0u, a.control & HY_ATTR_ALPHA_MULTIPLY);
    std::vector<size_t> body;
    for (size_t i = 0; i < plain.size() / 4; ++i)
        if (plain[i * 4] + plain[i * 4 + 1] + plain[i * 4 + 2] > 24)
            body.push_back(i);
    ASSERT_GT(body.size(), 50u) << "the model is on screen";
    const std::array<double, 3> was = Mean(plain, body);

    // Half way, read where the renderer takes it: the figure's boxes lie over one
    // another many deep, so half a fade shows little on screen.
    Look half;
    half.fade = -0.5f;
    Standing(0.0f, -1.0f, -kDistance, 0, half);
    ASSERT_FALSE(bodyAttributes.empty());
    for (const HyAttribute& a : bodyAttributes) {
        EXPECT_EQ(HY_ATTR_ALPHA_MULTIPLY | HY_ATTR_DIFFUSE_ADD,
                  a.control & (HY_ATTR_ALPHA_MULTIPLY | HY_ATTR_DIFFUSE_ADD));
        EXPECT_FLOAT_EQ(0.5f, a.alpha);
    }
    // Faded out: the black behind shows where the body stood.
    Look gone;
    gone.fade = -1.0f;
    const std::array<double, 3> faded = Mean(Standing(0.0f, -1.0f, -kDistance, 0, gone), body);
    for (size_t c = 0; c < 3; ++c)
        EXPECT_LT(faded[c], 0.1 * was[c] + 2.0) << c;

    // A darkening add, on the channel the figure's picture has most of.
    const size_t high = size_t(std::max_element(was.begin(), was.end()) - was.begin());
    ASSERT_GT(was[high], 80.0) << "room for the add to show";
    Look tint;
    tint.add[high] = -0.5f;
    const std::array<double, 3> tinted = Mean(Standing(0.0f, -1.0f, -kDistance, 0, tint), body);
    for (size_t c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        if (c == high)
            EXPECT_LT(tinted[c], was[c] - 30.0);
        else
            EXPECT_NEAR(was[c], tinted[c], 4.0);
    }
}

// A projectile's fade and colour offset reach the model it queues, as an enemy's do.
TEST_F(EnemyDrawDisplay, AProjectilesFadeAndColourOffsetReachItsModel)
{
    FigureMissile* m = new FigureMissile(frame.ModeTask());
    m->m_Pos = At(0.0f, -1.0f, -kDistance);
    m->m_Fade = -0.25f;
    const float offset[3] = {0.5f, 0.0f, -0.5f};
    std::copy(offset, offset + 3, m->m_ColorOffset);
    frame.Frame(true);
    ReadBodyAttributes();
    Render();
    m->Kill();
    frame.Frame();
    ASSERT_FALSE(bodyAttributes.empty());
    for (const HyAttribute& a : bodyAttributes) {
        EXPECT_EQ(HY_ATTR_ALPHA_MULTIPLY | HY_ATTR_DIFFUSE_ADD,
                  a.control & (HY_ATTR_ALPHA_MULTIPLY | HY_ATTR_DIFFUSE_ADD));
        EXPECT_FLOAT_EQ(0.75f, a.alpha);
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(offset[c], a.color[c]) << c;
    }
}
