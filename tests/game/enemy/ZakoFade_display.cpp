// A zako of the zako figure bank the game loads (193, read from the data tree the build
// writes) in front of a backdrop: living, it covers the backdrop with its pictures'
// colours whatever the light; dying, it fades into the backdrop.
#include "tests/game/frame/render/light/SceneDisplayKit.h"

#include <array>
#include <cmath>

#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "graphics/HyLight.h"
#include "graphics/HyTextureSystem.h"
#include "tests/game/enemy/ZakoKit.h"
#include "tests/fixtures/SceneBanks.h"

namespace {

using namespace scene_display;

constexpr int kSceneEnv = 5;
// Frames of the death fade (its draw fade falls 1/40 a frame) at which the body is read.
constexpr int kHalfFade = 20, kNearlyGone = 36;

struct Backdrop {
    uint32_t argb;
    std::array<int, 3> rgb;
};
constexpr Backdrop kBlue = {0xFF2060F0u, {0x20, 0x60, 0xF0}};
constexpr Backdrop kRed = {0xFFE03010u, {0xE0, 0x30, 0x10}};

class ZakoFadeDisplay : public SceneDisplay {
protected:
    void SetUp() override
    {
        SceneDisplay::SetUp();
        if (HasFatalFailure())
            return;
        EnemyNeighbours_Install(&mgr);
        SceneBanksLoad(VARN_FS_DIR "/test/", {zakokit::kZakoBank});
        if (HasFatalFailure())
            return;
        HyCamera* camera = CamMgr_GetCameraPtr(kSceneEnv);
        camera->SetPosition(0, 0, 0);
        camera->SetTarget(0, 0, -1);
        camera->SetUpVector(0, 1, 0);
    }
    void TearDown() override
    {
        Light(false);
        delete tasks; // the zako lets its models go before the bank does
        tasks = nullptr;
        SceneBanksFree();
        EnemyNeighbours_Install(nullptr);
        SceneDisplay::TearDown();
    }

    // An unhurt zako of type 0 (bank 193's whole-body figure) standing in the middle
    // of the view.
    TestZako* Make()
    {
        SEnemyCreateParam r = enemykit::Record(0, ZXALL_WAIT, ENEMY_CF_NO_SHADOW);
        r.m_Pos[1] = -2.5f;
        r.m_Pos[2] = -10.0f;
        auto* z = new TestZako(root, &r, &slot);
        z->bgColi = 0;
        return z;
    }
    // A white light from behind the camera in the game scene, or none.
    void Light(bool on)
    {
        HyEnv* env = EnvMgr_GetEnvPtr(kSceneEnv);
        if (!env)
            return;
        const KfColorNNGL white = {0.8f, 0.8f, 0.8f, 1.0f};
        KfVectorNNGL toward;
        toward.Set(0.0f, 0.0f, -1.0f);
        toward.w = 0.0f;
        light.SetLightParallel(&toward, &white);
        env->_stackLight();
        env->GetLightPack()->_setLight(0, on ? &light : nullptr);
    }
    // One frame over the backdrop, read back.
    std::vector<uint8_t> Shot(const Backdrop& backdrop = kBlue)
    {
        Square(kSceneEnv, 0, 0, kWidth, kHeight, backdrop.argb, -900.0f);
        return Frame();
    }

    // The pixels that differ from the backdrop.
    static std::vector<size_t> Body(const std::vector<uint8_t>& px, const Backdrop& backdrop)
    {
        std::vector<size_t> body;
        for (size_t i = 0; i < px.size() / 4; ++i) {
            int d = 0;
            for (size_t c = 0; c < 3; ++c)
                d += std::abs(px[i * 4 + c] - backdrop.rgb[c]);
            if (d > 30)
                body.push_back(i);
        }
        return body;
    }
    // How far the body's pixels have gone from the living body's toward the backdrop,
    // 0 (as living) to 1 (the backdrop), on average; pixels whose colour lies near the
    // backdrop's tell nothing and are left out.
    static double Mixed(const std::vector<uint8_t>& living, const std::vector<uint8_t>& px,
                        const std::vector<size_t>& body)
    {
        double sum = 0.0;
        int counted = 0;
        for (size_t i : body) {
            double along = 0.0, length = 0.0;
            for (size_t c = 0; c < 3; ++c) {
                const double toward = kBlue.rgb[c] - living[i * 4 + c];
                along += (px[i * 4 + c] - living[i * 4 + c]) * toward;
                length += toward * toward;
            }
            if (length < 60.0 * 60.0)
                continue;
            sum += along / length;
            ++counted;
        }
        return counted ? sum / counted : -1.0;
    }

    RecordingEnemyMgr mgr;
    CZakoBase* slot = nullptr;
    HyLight light;
};

} // namespace

// Living, the body's pixels are its pictures' own, the same over another backdrop and
// under a light; killed, it mixes into the backdrop as its draw fade says: half way at
// half the fade, almost all backdrop near its end.
TEST_F(ZakoFadeDisplay, ADyingZakoFadesIntoWhatLiesBehindIt)
{
    TestZako* z = Make();
    for (int i = 0; i < 3; ++i)
        Shot();
    const std::vector<uint8_t> living = Shot();
    const std::vector<size_t> body = Body(living, kBlue);
    ASSERT_GT(body.size(), 5000u) << "the figure fills much of the view";
    // Another backdrop, then a light: not a body pixel changes.
    const std::vector<uint8_t> overRed = Shot(kRed);
    Light(true);
    const std::vector<uint8_t> lit = Shot();
    Light(false);
    int changed = 0, lightChanged = 0;
    for (size_t i : body)
        for (size_t c = 0; c < 3; ++c) {
            changed += std::abs(overRed[i * 4 + c] - living[i * 4 + c]) > 1;
            lightChanged += std::abs(lit[i * 4 + c] - living[i * 4 + c]) > 1;
        }
    EXPECT_EQ(0, changed) << "nothing of the backdrop shows through a living zako";
    EXPECT_EQ(0, lightChanged) << "a light leaves its colours as they are";

    z->m_HP = 0.0f;
    z->m_bDeadFade = 1;
    std::vector<uint8_t> half, late;
    for (int f = 1; f <= kNearlyGone; ++f) {
        std::vector<uint8_t> px = Shot();
        if (f == kHalfFade) {
            EXPECT_NEAR(-0.5f, z->m_DrawFade, 1e-5f);
            half = std::move(px);
        } else if (f == kNearlyGone) {
            EXPECT_NEAR(-0.9f, z->m_DrawFade, 1e-5f);
            late = std::move(px);
        }
    }
    EXPECT_NEAR(0.5, Mixed(living, half, body), 0.08) << "half way to the backdrop at half the fade";
    EXPECT_NEAR(0.9, Mixed(living, late, body), 0.05) << "almost the backdrop near its end";
    z->Kill();
    Shot();
}
