// Bank 110's picture against its collision mesh: model 0 drawn by the model renderer with
// its labelled texture from a camera above the room, and through every pixel a shot from
// the eye against mesh 6; a pixel shows the scenery exactly where its shot meets the
// mesh (silhouette pixels, whose neighbours disagree, aside).
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>

#include "graphics/HyModel.h"
#include "graphics/HyTexture.h"
#include "graphics/HyTextureSystem.h"
#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/Node/nnNode.h"
#include "nnlib/System/nnSystem.h"
#include "tests/fixtures/DoubleVec.h"
#include "nnlib/nnMath.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tests/game/player/collision/BgColliKit.h"
#include "tests/tools/resident/ReadBank.h"
#include "tools/contentkit/content/CkResident.h"

namespace {

// Renders one textured model into a small window, reads the pixels back, and asks the collision
// manager the same question for every pixel with a line from the same eye. Textures must be
// uploaded before the draw, and the mesh must be registered in the manager's shared list before
// the shots. The two halves meet in the arrays shown and met, which share one index, y * 64 + x.
// They can be compared only because the view matrix, the projection angle and the shot directions
// come from the same eye, frame and 45 degree angle.
constexpr int kStageSide = 64;

TEST(BgColliStageDisplay, ThePictureShowsTheSceneryWhereShotsMeetItsMesh)
{
    HyWindowFramework window;
    ASSERT_TRUE(window.Open(kStageSide));
    const CkBank bank = CkStage01Bank();
    ReadBank read(bank, bank.number);
    ASSERT_TRUE(read.ok());
    const std::vector<IzChunk*> items = read.Items();
    IzChunk* modelItem = items[ST1SCENERY_MODEL];
    IzChunk* archive = items[ST1SCENERY_ARCHIVE];
    IzChunk* table = items[ST1SCENERY_ARCHIVE + 1];
    ASSERT_EQ("HMDL", ItemTag(modelItem));
    ASSERT_EQ("HBCL", ItemTag(items[ST1SCENERY_MESH]));
    auto* base = new HyTexture(ItemData(archive), 0, archive->dataSize);
    auto* list = new HyTexture(table, base, nullptr, 0, size_t(table->Extent()));
    auto* model = new HyModel(ItemData(modelItem), 1, modelItem->dataSize);
    ASSERT_FALSE(base->IsFailed() || list->IsFailed() || model->IsFailed());
    list->_setup(1);
    HyTextureSystemLoadBackGroundFlush();
    // The first call's result is left unchecked; the textures count as ready only when this second
    // call, made after the flush, returns 1.
    ASSERT_EQ(1, list->_setup(1));

    // The mesh, built from the same bank's collision item.
    auto owned = std::make_unique<CBgColliSub>();
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    const char* why = "";
    ASSERT_EQ(1, owned->rrrDrawObjectInitialPose(ItemData(items[ST1SCENERY_MESH]),
                                                 items[ST1SCENERY_MESH]->dataSize, &unit, &why))
        << why;
    CBgColliMgr::DestroyBgCollisionAll();
    // The list was emptied just before, so this mesh alone can answer the shots. The move leaves
    // owned null.
    CBgColliMgr::ms_pList[BgColliItemKey(ST1SCENERY_BANK, ST1SCENERY_MESH)] = std::move(owned);

    // The eye above and behind the room, looking down at its far half; 45 degrees of view.
    const D3 eye{10, 60, 45}, target{0, 0, -30}, up{0, 1, 0};
    const D3 f = Unit(target - eye), s = Unit(Cross(f, up)), u = Cross(s, f);
    NNS_MATRIX view;
    // Column-major: the rows are s, u and -f, and the last four values move the eye to the origin.
    // The target, about 96.6 units from the eye, lands near (0, 0, -96.6), since eye space looks
    // down -z.
    const float v[16] = {float(s.x), float(u.x), float(-f.x), 0, float(s.y), float(u.y), float(-f.y), 0,
                         float(s.z), float(u.z), float(-f.z), 0, float(-Dot(s, eye)), float(-Dot(u, eye)),
                         float(Dot(f, eye)), 1};
    memcpy(view.m, v, sizeof v);
    NNS_MATRIX projection;
    // 0x2000 of 0x10000 units is 45 degrees. Changing this angle or the square aspect without
    // changing half below would send the shots through other points than the drawn pixels.
    nnMakePerspectiveMatrix(&projection, 0x2000, 1.0f, 1.0f, 400.0f);
    nnSetProjection(&projection, 0);
    nnSetClipZ(1.0f, 400.0f);
    glClearColor(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1);
    glClearDepth(1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    std::vector<NNS_MATRIX> nodes(size_t(model->GetNnObject()->nodeCount));
    nnCalcMatrixList(nodes.data(), model->GetNnObject(), &view);
    nnDrawObject(model->GetNnObject(), nodes.data(), nullptr, NND_SUBOBJ_ALL, 0, 0);
    std::vector<uint8_t> px(size_t(kStageSide * kStageSide * 4));
    glFinish();
    glReadPixels(0, 0, kStageSide, kStageSide, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glDisable(GL_TEXTURE_2D);

    // Shown: the pixel is not the clear colour. Met: the shot through the pixel's centre.
    std::vector<int> shown(kStageSide * kStageSide), met(kStageSide * kStageSide);
    const double half = std::tan(M_PI / 8); // half of 45 degrees
    for (int y = 0; y < kStageSide; ++y)
        for (int x = 0; x < kStageSide; ++x) {
            const uint8_t* p = &px[size_t(y * kStageSide + x) * 4];
            // A channel must differ from the clear grey by more than 6, so (134, 128, 128) is
            // background and (135, 128, 128) is scenery.
            shown[size_t(y * kStageSide + x)] = std::abs(p[0] - 128) > 6 || std::abs(p[1] - 128) > 6 || std::abs(p[2] - 128) > 6;
            // Pixel centres run from -0.984 to +0.984 of half. GL's row 0 is the bottom one, so ny
            // grows upward with y and no flip is needed.
            const double nx = ((x + 0.5) / kStageSide * 2 - 1) * half, ny = ((y + 0.5) / kStageSide * 2 - 1) * half;
            const D3 dir{s.x * nx + u.x * ny + f.x, s.y * nx + u.y * ny + f.y, s.z * nx + u.z * ny + f.z};
            // dir has a forward part of exactly 1, so multiplying by 300 ends each shot 300 units
            // deep along f, whatever its pixel.
            IzCollisionLine shot = Segment(V(float(eye.x), float(eye.y), float(eye.z)),
                                           V(float(eye.x + dir.x * 300), float(eye.y + dir.y * 300),
                                             float(eye.z + dir.z * 300)));
            // The result is later compared with shown for equality and summed, so it has to be
            // exactly 0 or 1.
            met[size_t(y * kStageSide + x)] = CBgColliMgr::CheckCollision(&shot, 1, COLORDER_03, 1);
        }
    int inner = 0, agree = 0, metCount = 0, missCount = 0;
    // The border is skipped so that all four neighbours exist, leaving 62 x 62 pixels to consider.
    for (int y = 1; y + 1 < kStageSide; ++y)
        for (int x = 1; x + 1 < kStageSide; ++x) {
            const size_t i = size_t(y * kStageSide + x);
            // Edges are judged from met alone; a lone wrong pixel in the picture is therefore
            // still counted.
            const bool edge = met[i] != met[i - 1] || met[i] != met[i + 1] || met[i] != met[i - kStageSide] ||
                              met[i] != met[i + kStageSide];
            if (edge)
                continue;
            ++inner;
            agree += shown[i] == met[i];
            metCount += met[i];
            missCount += !met[i];
        }
    // Without these two lower limits an empty picture and an empty mesh would agree everywhere and
    // pass.
    EXPECT_GT(metCount, 500) << "the room fills much of the view";
    EXPECT_GT(missCount, 100) << "and the background shows around it";
    EXPECT_EQ(inner, agree) << "pixels whose picture and mesh disagree";
    CBgColliMgr::DestroyBgCollisionAll();
    // Reverse order of creation, since the list was built over base, and before the window closes.
    for (HyContainer* c : {static_cast<HyContainer*>(model), static_cast<HyContainer*>(list),
                           static_cast<HyContainer*>(base)}) {
        c->Destroy();
        _hyObjectManagerServer();
    }
    window.Close();
}

} // namespace
