// The light, fog and screen-effect commands against the real light, fog, glare and
// post-effect managers over the framework without a display: the light kinds with the
// direction they settle on, fog eased only when it is already on, glare and monochrome.
#include "tests/game/frame/render/light/SceneKit.h"

#include <cmath>
#include <string>
#include <vector>

#include "game/effect/PEffectMgr.h"
#include "game/frame/render/FogMgr.h"
#include "game/frame/render/GlareMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/stage/events/EvtMgr.h"
#include "tools/contentkit/events/CkEventScript.h"

namespace {

constexpr double kLightPi = 3.14159265358979323846;

Dir3 TurnX(int a, Dir3 v)
{
    const double r = a * 2.0 * kLightPi / 65536.0, c = std::cos(r), s = std::sin(r);
    return {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
}
Dir3 TurnY(int a, Dir3 v)
{
    const double r = a * 2.0 * kLightPi / 65536.0, c = std::cos(r), s = std::sin(r);
    return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}

class EvtLightTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        new_LightMgr(root);
        new_FogMgr(root);
        new_GlareMgr(root);
        new_PEffectMgr(root);
        ASSERT_NE(nullptr, pLightMgr);
        ASSERT_NE(nullptr, pFogMgr);
        ASSERT_NE(nullptr, GlareMgr_Instance());
        ASSERT_NE(nullptr, pEffectMgr);
        evt = new CEvtMgr(root);
    }
    int Run(const std::string& record)
    {
        CkEventScript s;
        std::string errors;
        EXPECT_TRUE(CkAssembleEventScript(record + "\nEND\n", s, errors, false)) << errors;
        words_.push_back(s.words);
        const EventRecord* r = reinterpret_cast<const EventRecord*>(words_.back().data());
        evt->m_pCurrent->record = r;
        return (evt->*CEvtMgr::Handler(r->code))(r->count, r->Args(), 0);
    }
    CLightMgr::LIGHT_INTER& Inter(int set, int light) { return pLightMgr->m_Scene[set - 1].inter[light]; }

    CEvtMgr* evt = nullptr;

private:
    std::vector<std::vector<int32_t>> words_;
};

// Parallel lights settle on the normalised direction, or on (0, 0, 1) turned by the
// unit matrix rotated about X and then about Y, both right-multiplied: the turn about
// Y acts on the vector first. 300 and 301 take 60 frames, 302 and 303 their own.
TEST_F(EvtLightTest, ParallelLightsSettleOnTheirDirection)
{
    struct {
        const char* record;
        int set, light;
        Dir3 dir;
        float frames;
    } cases[] = {
        {"LIGHTSET 300, 2, 0, 1.0, 0.5, 0.25, 0.0, -2.0, 0.0", 2, 0, {0, -1, 0}, 60.0f},
        {"LIGHTSET 301, 1, 1, 1.0, 1.0, 1.0, 8192, 16384", 1, 1, TurnX(8192, TurnY(16384, {0, 0, 1})), 60.0f},
        {"LIGHTSET 301, 3, 2, 1.0, 1.0, 1.0, -12000, 5000", 3, 2, TurnX(-12000, TurnY(5000, {0, 0, 1})), 60.0f},
        {"LIGHTSET 302, 2, 1, 1.0, 1.0, 1.0, 3.0, 0.0, 4.0, 20.0, -1, -1", 2, 1, {0.6, 0, 0.8}, 20.0f},
        {"LIGHTSET 303, 4, 3, 1.0, 1.0, 1.0, 4000, -9000, 45.0, -1, -1", 4, 3, TurnX(4000, TurnY(-9000, {0, 0, 1})), 45.0f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.record);
        EXPECT_EQ(1, Run(k.record));
        const CLightMgr::LIGHT_INTER& inter = Inter(k.set, k.light);
        EXPECT_TRUE(DirNear(inter.toDir, k.dir, 1e-4));
        EXPECT_EQ(k.frames, inter.duration);
        EXPECT_EQ(1, inter.active);
        EXPECT_EQ(1, pLightMgr->m_Scene[k.set - 1].light[k.light].on);
    }
    // The two orders differ: the other composition is not what the light took.
    EXPECT_FALSE(DirNear(Inter(1, 1).toDir, TurnY(16384, TurnX(8192, {0, 0, 1})), 1e-2));
    Run("LIGHTSET 299, 2, 0");
    EXPECT_EQ(0, pLightMgr->m_Scene[1].light[0].on);
    Run("LIGHTSET 306, 1, 0, 5, 0.5, 0.25, 2.0");
    EXPECT_EQ(5, pLightMgr->m_Scene[0].light[0].extraKind);
    Run("AMBIENTSET 3, 0.25, 0.5, 0.75");
    EXPECT_EQ(0, pLightMgr->m_Scene[2].ambientInter.active) << "at once";
    Run("LIGHTUNIFORM 309, 1.0, 2.0, 3.0, 4.0");
    EXPECT_EQ(4.0f, pLightMgr->m_Uniform2[3]);
    Run("LIGHTUNIFORM 308, 5.0, 6.0, 7.0");
    EXPECT_EQ(6.0f, pLightMgr->m_Uniform1[1]);
}

// Fog set at once, or eased over 30 frames when the keyword is on (the default) and
// fog is already on.
TEST_F(EvtLightTest, FogIsEasedOnlyWhenAlreadyOn)
{
    struct {
        bool on;
        const char* record;
        int eased;
    } cases[] = {
        {false, "FOGSET 1.0, 0.0, 0.0, 10.0, 100.0", 0},
        {true, "FOGSET 1.0, 0.0, 0.0, 10.0, 100.0", 1},
        {true, "FOGSET 1.0, 0.0, 0.0, 10.0, 100.0, on", 1},
        {true, "FOGSET 1.0, 0.0, 0.0, 10.0, 100.0, off", 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.record << (k.on ? ", fog on" : ", fog off"));
        Run("FOGOFF");
        EXPECT_EQ(0, pFogMgr->GetFogEnable());
        if (k.on)
            pFogMgr->FogSet(0.0f, 0.0f, 1.0f, 50.0f, 60.0f, 0, 0.0f);
        Run(k.record);
        EXPECT_EQ(1, pFogMgr->GetFogEnable());
        EXPECT_EQ(k.eased, pFogMgr->m_Active);
    }
}

// Glare on with spread a1, threshold a2, intensity a3; off clears its parameters; the
// eased forms start from the current parameters. Monochrome: selected, its rate set,
// a running fade stopped and post effects on; the eased forms fade the rate.
TEST_F(EvtLightTest, GlareAndMonochrome)
{
    GlareParam p{};
    Run("SCREENEFFECTON 310, 2.0, 0.5, 0.75");
    EXPECT_EQ(1, GlareMgr_Instance()->m_On);
    GlareMgr_GetParam(&p);
    EXPECT_EQ(2.0f, p.spread);
    EXPECT_EQ(0.5f, p.threshold);
    EXPECT_EQ(0.75f, p.intensity);
    Run("SCREENEFFECTOFFINTER 310, 30.0");
    EXPECT_EQ(1, GlareMgr_Instance()->m_Changing);
    EXPECT_EQ(30.0f, GlareMgr_Instance()->m_ChangeDuration);
    Run("SCREENEFFECTOFF 310");
    EXPECT_EQ(0, GlareMgr_Instance()->m_On);
    GlareMgr_GetParam(&p);
    EXPECT_EQ(0.0f, p.intensity);
    EXPECT_EQ(0.0f, p.threshold);
    Run("SCREENEFFECTONINTER 310, 1.0, 0.25, 0.5, 20.0");
    EXPECT_EQ(1, GlareMgr_Instance()->m_On);
    EXPECT_EQ(1, GlareMgr_Instance()->m_Changing);

    PEffectMgr_SetMonoParamFade(0.0f, 1.0f, 60);
    ASSERT_EQ(1, pEffectMgr->fading);
    pEffectMgr->selected = POSTEFFECT_EFFECT_SEPIA;
    pEffectMgr->on = 0;
    Run("SCREENEFFECTON 311, 0.5");
    EXPECT_EQ(0, pEffectMgr->fading);
    EXPECT_EQ(POSTEFFECT_EFFECT_MONOCHROME, pEffectMgr->selected);
    EXPECT_EQ(1, pEffectMgr->on);
    Run("SCREENEFFECTOFFINTER 311, 0.5, 40");
    EXPECT_EQ(1, pEffectMgr->fading);
    EXPECT_EQ(0.5f, pEffectMgr->fadeFrom);
    EXPECT_EQ(0.0f, pEffectMgr->fadeTo);
    EXPECT_EQ(40u, pEffectMgr->fadeFrames);
    Run("SCREENEFFECTOFF 311");
    EXPECT_EQ(0, pEffectMgr->on);
    Run("SCREENEFFECTONINTER 311, 0.25, 1.0, 10");
    EXPECT_EQ(0.25f, pEffectMgr->fadeFrom);
    EXPECT_EQ(1.0f, pEffectMgr->fadeTo);
    Run("EFFECTOFF");
    EXPECT_EQ(0, pEffectMgr->on);
    EXPECT_EQ(0, GlareMgr_Instance()->m_On);
}

} // namespace
