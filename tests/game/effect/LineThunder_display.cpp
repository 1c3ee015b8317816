// The line emitter and the thunder on a real display: each on a hidden primitive leaf
// textured plain white, queued in render environment 5 with the camera at the origin
// looking down -z and the leaf 10 units ahead. A thunder bolt shows its ramped
// colours at its points; a line ribbon in a leaf turned on its side still faces the
// camera, so it covers its width on screen.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "game/frame/CamMgr.h"
#include "game/frame/ConfigMgr.h"
#include "game/frame/Corvenna.h"
#include "game/frame/EnvMgr.h"
#include "game/frame/Resolution.h"
#include "graphics/HyCamera.h"
#include "graphics/HyDraw.h"
#include "graphics/HyEnv.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tests/utility/mistrel/AckKit.h"
#include "tests/utility/mistrel/momentum/AcmLineKit.h"
#include "tools/contentkit/CkLabel.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

// llvmpipe's "linear" fast path crashes under qemu-i386; the general path is taken.
const int kGeneralPath = setenv("LP_PERF", "no_linear", 0);

constexpr int kWidth = 320, kHeight = 240;
constexpr float kDistance = 10.0f;

CkPicture White()
{
    CkPicture p;
    p.width = p.height = 8;
    p.texels.assign(64, CkRgba{255, 255, 255, 255});
    return p;
}

class LineThunderDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        (void)kGeneralPath;
        ConfigMgr_Init(1024, 768);
        SetResolutionType(0);
        GameScreenWidth = kWidth;
        ASSERT_TRUE(window_.Open(kWidth));
        InitCorvenna();
        EnvMgrInit();
        CamMgrInit();
        ASSERT_NE(g_EnvMgr, nullptr);
        opened_ = true;
        g_CamMgr->SetCam(EnvMgr_GetEnvPtr(5), 5);
        g_EnvMgr->InitGameScreenMag();
        camera_ = CamMgr_GetCameraPtr(5);
        camera_->SetPosition(0, 0, 0);
        camera_->SetTarget(0, 0, -1);
        camera_->SetUpVector(0, 1, 0);
        g_EnvMgr->SetSpkCamera(5);
        modules_ = new AckMomServer;
        ASSERT_NE(nullptr, modules_);
        ASSERT_EQ(1, AcmAttachLineModules(modules_));
        ASSERT_EQ(1, AckOpenLibrary());
        resources_.resources = {{CkResourceChunk("DDS ", CkDdsArgb(White())), 0}};
    }
    void TearDown() override
    {
        AckCloseLibrary();
        Stop();
        delete modules_;
        if (opened_) {
            CamMgrExit();
            EnvMgrExit();
            ExitCorvenna();
        }
        window_.Close();
        ConfigMgr_Finish();
        eCurrentResolution = RESOLUTION_INITIAL_TYPE;
        GameScreenWidth = 800;
        bIsChangeScreenMode = 0;
    }

    // One module on a hidden primitive leaf at (0, 0, -10), the leaf turned by `turnX`
    // about the x axis.
    void Play(uint32_t id, CkBlockPtr block, int turnX = 0)
    {
        CkMomentum m;
        m.id = id;
        m.params = std::move(block);
        CkMomentumList list;
        list.momentums = {m};
        CkLeafControl leaf;
        leaf.flags = 0x002;
        leaf.drawMode = 3;
        leaf.lists[0] = {0};
        leaf.momentumLists = {list};
        CkBranch branch;
        branch.leaves = {leaf};
        CkTrunk t;
        t.length = -1;
        t.branches = {branch};
        CkEffectData d;
        d.trunks = {CkTrunkSlot{t, 0}};
        chunk_ = std::make_unique<AckHeldChunk>(CkWriteEffectData(d));
        abrs_ = std::make_unique<AckHeldChunk>(CkWriteEffectResources(resources_));
        inst_ = new AckDataInst(chunk_->Chunk(), chunk_->Size());
        ASSERT_GT(inst_->AttachResource(abrs_->Chunk(), abrs_->Size()), 0u);
        trunk_ = new CTrunk;
        ASSERT_EQ(1, trunk_->Start(inst_, 0, nullptr, modules_, nullptr));
        SpkMatrixTranslateXYZ(&trunk_->m_trunkStatus.root, 0, 0, -kDistance);
        SpkMatrixRotateX(&trunk_->m_trunkStatus.root, turnX);
    }
    void Stop()
    {
        delete trunk_;
        delete inst_;
        trunk_ = nullptr;
        inst_ = nullptr;
    }

    // Steps frames without drawing, then one drawn frame read back.
    std::vector<uint8_t> Frame(int steps = 0)
    {
        for (int i = 0; i < steps; ++i) {
            trunk_->ServerExec(1.0f);
            trunk_->ServerPostExec();
        }
        trunk_->ServerExec(1.0f);
        EnvMgr_SetEnv(5);
        HyMistrelDraw(trunk_, nullptr, 0);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g_EnvMgr->RenderEnv(-1);
        glFinish();
        for (int i = 0; i < ENVMGR_ENV_COUNT; ++i) EnvMgr_GetEnvPtr(i)->_cleanupEntry();
        trunk_->ServerPostExec();
        std::vector<uint8_t> px(size_t(kWidth) * kHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }
    // Window pixels of one world unit at the leaf's depth, up and across.
    float UnitPixels() const
    {
        const float t = std::tan(float(camera_->GetNNFovy()) * 3.14159265f / 65536.0f);
        return 0.5f * kHeight / (kDistance * t);
    }
    float UnitPixelsAcross() const { return UnitPixels() * kWidth / (kHeight * camera_->GetNNAspect()); }
    // The pixel of world point (x, y) at the leaf's depth (read-back rows count up).
    const uint8_t* At(const std::vector<uint8_t>& px, double x, double y) const
    {
        const int col = int(std::lround(kWidth / 2.0 + x * UnitPixelsAcross()));
        const int row = int(std::lround(kHeight / 2.0 + y * UnitPixels()));
        return &px[(size_t(row) * kWidth + size_t(col)) * 4];
    }
    // The scene's back colour, as the bottom-left pixel shows it.
    static void ExpectBack(const std::vector<uint8_t>& px, const uint8_t* p)
    {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(px[size_t(c)], p[c], 2);
    }
    static void ExpectColour(const uint8_t* p, double r, double g, double b, int tolerance = 8)
    {
        EXPECT_NEAR(r * 255, p[0], tolerance);
        EXPECT_NEAR(g * 255, p[1], tolerance);
        EXPECT_NEAR(b * 255, p[2], tolerance);
    }

    HyWindowFramework window_;
    bool opened_ = false;
    HyCamera* camera_ = nullptr;
    AckMomServer* modules_ = nullptr;
    CkEffectResources resources_;
    std::unique_ptr<AckHeldChunk> abrs_, chunk_;
    AckDataInst* inst_ = nullptr;
    AckTrunk* trunk_ = nullptr;
};

// A straight bolt of 11 points from x = -5 to 5 (head 3, tail 3): red ramping to
// green over points 0-2, green to point 7, then on towards blue. At each point's place
// the strip shows that point's colour; above the strip's width, the scene's back colour.
TEST_F(LineThunderDisplay, ThunderShowsItsRampedColours)
{
    CkThunder t;
    t.segments = 10;
    t.sections = 2;
    t.width = 0.4f;
    t.headPoints = t.tailPoints = 3;
    const float colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    CkThunderPoint* records[3] = {&t.first, &t.middle, &t.last};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) records[r]->color[c][0] = colours[r][c];
    }
    CkThunderPathPoint a, b;
    a.position[0][0] = -5;
    b.time = 1;
    b.position[0][0] = 5;
    t.path = {a, b};
    Play(600, CkThunderBlock(t));
    if (HasFatalFailure()) return;
    const std::vector<uint8_t> px = Frame();
    struct Want {
        int point;
        double r, g, b;
    } wants[] = {{1, 2.0 / 3, 1.0 / 3, 0}, {2, 1.0 / 3, 2.0 / 3, 0}, {5, 0, 1, 0}, {8, 0, 2.0 / 3, 1.0 / 3},
                 {9, 0, 1.0 / 3, 2.0 / 3}};
    for (const Want& w : wants) {
        SCOPED_TRACE(w.point);
        ExpectColour(At(px, w.point - 5.0, 0), w.r, w.g, w.b);
    }
    ExpectBack(px, At(px, 0, 0.8));
}

// A line heading along the leaf's x at 1 a frame in a leaf turned a quarter about x:
// its ribbon (width 1) still turns its flat side to the camera, so after four frames
// it covers x 1 to 4 and y -0.5 to 0.5 on screen in the colour of its key.
TEST_F(LineThunderDisplay, LineRibbonFacesTheCamera)
{
    CkLineEmitter l;
    l.shape = 2;
    l.interval = 1000;
    l.life = 1000;
    l.width = 1.0f;
    l.velocity[0][0] = l.velocity[0][1] = 1.0f;
    l.colorKeys = {{0, 1, 0.5f, 0, 1}};
    Play(102, CkLineEmitterBlock(l), 0x4000);
    if (HasFatalFailure()) return;
    const std::vector<uint8_t> px = Frame(3);
    for (double x : {1.5, 2.5, 3.5}) {
        SCOPED_TRACE(x);
        ExpectColour(At(px, x, 0.0), 1, 0.5, 0);
        ExpectColour(At(px, x, 0.35), 1, 0.5, 0);
        ExpectColour(At(px, x, -0.35), 1, 0.5, 0);
        ExpectBack(px, At(px, x, 0.8));
    }
    ExpectBack(px, At(px, 4.6, 0.0));
}

} // namespace
