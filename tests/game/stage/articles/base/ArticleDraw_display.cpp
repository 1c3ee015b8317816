// Articles drawn in the game scene over the primitive bank the content kit writes
// (its 3D object 5, the markers' box, shows "69/5" on a colour of its own): the
// markers and the multi-instance prop read back where they stand, an article of the
// outgoing scene queues into environment 4 through every base draw, the article
// texture bias brackets each draw, the props draw again for the reflections that take
// them, a cut-scene figure's held model goes to its hand node, and the stage-1 crowds
// show the kit's labelled zako figures where their instances stand.
#include <algorithm>
#include <functional>
#include <map>

#include "tests/game/frame/render/light/SceneDisplayKit.h"

#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/stage/articles/base/ArticleCharacter.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/articles/base/ArticlePut.h"
#include "game/stage/articles/carriers/Train.h"
#include "game/stage/articles/doors/Door.h"
#include "game/stage/articles/scenery/Crowd.h"
#include "graphics/HyAttribute.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "graphics/HyScreen.h"
#include "graphics/HyTextureSystem.h"
#include "kf_varn/KfMath.h"
#include "nnlib/Math/nnMotion.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkPropFigures.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkSceneryFigures.h"
#include "tools/contentkit/events/CkEventScript.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/writers/CkIzca.h"
#include "tests/fixtures/SceneBanks.h"

namespace {

using namespace scene_display;

constexpr int kMotionBank = 111;
// How far in front of the camera the articles stand.
constexpr float kDistance = 10.0f;

struct ArticleRgb {
    int r, g, b;
};

class ArticleDisplay : public SceneDisplay {
protected:
    void SetUp() override
    {
        SceneDisplay::SetUp();
        if (HasFatalFailure())
            return;
        NnMotionDesc still{NN_MOTION_KIND_NODE | NN_MOTION_PLAY_CLAMP, 0, 30, {}};
        NnImageBuilder b;
        NnWriteMotion(b, "NLMO", still);
        const CkBank motions{kMotionBank, {{CkItem("HMOT", CkImageBytes(b))}}, {}};
        for (const CkBank& bank : {CkPrimitiveBank(), motions})
            data_.Write(std::string(DataBankTypeTable[bank.number].name) + ".bnk",
                        CkWriteBank(CkBankLists(bank, bank.number)));
        SceneBanksLoad(data_.path() + "/", {CK_PRIMITIVE_BANK, kMotionBank});
        if (HasFatalFailure())
            return;
        HyCamera* camera = CamMgr_GetCameraPtr(ARTICLE_ENV_SCENE);
        camera->SetPosition(0, 0, 0);
        camera->SetTarget(0, 0, -1);
        camera->SetUpVector(0, 1, 0);
        mgr = new CArticleMgr(root);
    }
    void TearDown() override
    {
        delete tasks; // the articles let their models go before the banks do
        tasks = nullptr;
        SceneBanksFree();
        SceneDisplay::TearDown();
    }

    SArticleCreateParam At(int kind, float x, float y, float z = -kDistance)
    {
        SArticleCreateParam r{};
        r.id = 1;
        r.kind = kind;
        r.pos[0] = x, r.pos[1] = y, r.pos[2] = z;
        r.scale[0] = r.scale[1] = r.scale[2] = 1.0f;
        r.modelBank = CK_PRIMITIVE_BANK;
        r.modelItem = CK_PRIMITIVE_MARKER_OBJECT;
        r.motionBank = r.motionItem = -1;
        r.startFrame = -1.0f;
        return r;
    }
    CArticleBase* Make(SArticleCreateParam r)
    {
        EXPECT_EQ(1, mgr->CreateArticle(&r));
        CArticleBase* last = nullptr;
        for (CArticleBase* a : mgr->m_pArticle)
            if (a)
                last = a;
        return last;
    }
    // Screen pixel (y down) of a point at depth kDistance in front of the camera.
    static void Project(float x, float y, int* px, int* py)
    {
        EnvMgr_SetEnv(ARTICLE_ENV_SCENE);
        KfVectorNNGL p;
        p.Set(x, y, -kDistance);
        p.w = 1.0f;
        float sx = 0, sy = 0;
        CamMgr_GetCameraPtr(ARTICLE_ENV_SCENE)->CalculateProjection(nullptr, &p, &sx, &sy, nullptr);
        *px = int(sx), *py = int(sy);
    }
    // The share of pixels in a square of half side r around (cx, cy) near the colour.
    static float Share(const std::vector<uint8_t>& px, int cx, int cy, int r, ArticleRgb c, int tolerance)
    {
        int near = 0, all = 0;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
                    continue;
                const uint8_t* p = SceneDisplay::At(px, x, y);
                ++all;
                near += std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance &&
                        std::abs(p[2] - c.b) <= tolerance;
            }
        return all ? float(near) / float(all) : 0.0f;
    }
    static ArticleRgb BoxColour(int object)
    {
        const CkRgba c = CkPrimitiveBoxColour(object);
        return ArticleRgb{c.r, c.g, c.b};
    }
    // Entries queued into environment `env` since the environments were last emptied.
    static int Queued(int env) { return EnvMgr_GetEnvPtr(env)->m_main.used; }
    static void Clear()
    {
        for (int i = 0; i < ENVMGR_ENV_COUNT; ++i)
            EnvMgr_GetEnvPtr(i)->_cleanupEntry();
    }

    void LoadBank(int number, std::vector<CkItem> items)
    {
        const CkBank bank{number, {std::move(items)}, {}};
        data_.Write(std::string(DataBankTypeTable[number].name) + ".bnk", CkWriteBank(CkBankLists(bank, number)));
        g_pJobMgr->ReqEntryDataBank(number, 0, unsigned(DataMgr_GetDataBankBind(number)));
        g_pJobMgr->Flush();
        ASSERT_EQ(1, DataMgr_IsLoadDataBank(number)) << number;
    }

    // The door scene's figures (bank 121 as the props manifest writes it, pictures and
    // the doors' motions 10 and 11 included): every box of model k shows "121/k" and
    // the model's name on a colour of the model.
    void LoadSceneFigures()
    {
        for (const CkBank& bank : CkPropBanks())
            if (bank.number == CK_SCENE_FIGURE_BANK)
                LoadBank(bank.number, bank.lists[0]);
        HyTextureSystemLoadBackGroundFlush();
    }
    // A model of that bank placed where the camera sees it, `kind` and door type
    // `variant` in state `state`.
    SArticleCreateParam Figure(int kind, int variant, int state, int item, float x, float y, float z = -kDistance)
    {
        SArticleCreateParam r = At(kind, x, y, z);
        r.variant = variant;
        r.param = state;
        r.modelBank = CK_SCENE_FIGURE_BANK;
        r.modelItem = item;
        return r;
    }
    // The paper of a model's labelled picture: its commonest texel.
    static ArticleRgb Paper(int bank, int item)
    {
        const CkPicture picture = CkPropModelPicture(bank, item);
        std::map<uint32_t, int> count;
        for (const CkRgba& t : picture.texels)
            ++count[uint32_t(t.r) << 16 | uint32_t(t.g) << 8 | t.b];
        const auto most = std::max_element(count.begin(), count.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        return ArticleRgb{int(most->first >> 16), int(most->first >> 8 & 0xFF), int(most->first & 0xFF)};
    }
    // The share of the model's paper around where a point at `depth` falls.
    float PaperAt(const std::vector<uint8_t>& px, ArticleRgb paper, float x, float y, float depth = kDistance,
                  int r = 2)
    {
        const float s = kDistance / depth;
        int cx = 0, cy = 0;
        Project(x * s, y * s, &cx, &cy);
        return Share(px, cx, cy, r, paper, 24);
    }

    CArticleMgr* mgr = nullptr;
    TempDir data_;
};

} // namespace

TEST_F(ArticleDisplay, TheMarkersShowTheirBoxWhereTheyStandWhateverTheirOwnModel)
{
    SArticleCreateParam put = At(ARTICLE_KIND_PUT01, -2.0f, 0.0f);
    put.modelBank = kMotionBank; // no model there: the marker is drawn all the same
    Make(put);
    CArticleBase* prim = Make(At(ARTICLE_KIND_PRIMITIVEPUT, 2.0f, 0.0f));
    prim->m_status &= ~IZ_STATUS_DONE; // nor does the done bit matter
    prim->m_bCurrentScene = 0;         // nor the scene
    const std::vector<uint8_t> px = Frame();
    for (float x : {-2.0f, 2.0f}) {
        SCOPED_TRACE(x);
        int cx = 0, cy = 0;
        Project(x, 0.0f, &cx, &cy);
        EXPECT_GT(Share(px, cx, cy, 2, BoxColour(CK_PRIMITIVE_MARKER_OBJECT), 24), 0.5f) << "the 69/5 box";
        EXPECT_LT(Share(px, cx, cy, 2, BoxColour(0), 24), 0.1f) << "not object 0";
    }
    int cx = 0, cy = 0;
    Project(0.0f, 0.0f, &cx, &cy);
    EXPECT_LT(Share(px, cx, cy, 3, BoxColour(CK_PRIMITIVE_MARKER_OBJECT), 24), 0.1f) << "nothing between";
}

TEST_F(ArticleDisplay, TheMultiInstancePropDrawsEveryInstanceInOneEntry)
{
    // Three entry records as the script assembler writes them.
    std::string source;
    for (const char* x : {"-3.0", "0.0", "3.0"})
        source += std::string("ARTICLEMULTIENTRY 0, 0, ") + x + ", 1.5, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, " +
                  std::to_string(kMotionBank) + ", 0, 0\n";
    CkEventScript script;
    std::string errors;
    ASSERT_TRUE(CkAssembleEventScript(source, script, errors, false)) << errors;
    std::vector<int32_t>& words = script.words;
    SArticleCreateParam r = At(ARTICLE_KIND_MOT00_M, 0.0f, -1.5f);
    r.instanceNum = 3;
    r.instances = words.data();
    CArticleBase* prop = Make(r);
    ASSERT_EQ(3, static_cast<CMOT00_M*>(prop)->m_InstNum);
    Frame(); // the first frame builds the model's buffers
    Clear();
    prop->Draw();
    EXPECT_EQ(1, Queued(ARTICLE_ENV_SCENE)) << "one entry";
    Clear();
    const std::vector<uint8_t> px = Frame();
    for (float x : {-3.0f, 0.0f, 3.0f}) {
        SCOPED_TRACE(x);
        int cx = 0, cy = 0;
        Project(x, 0.0f, &cx, &cy);
        EXPECT_GT(Share(px, cx, cy, 2, BoxColour(CK_PRIMITIVE_MARKER_OBJECT), 24), 0.5f);
    }
    int cx = 0, cy = 0;
    Project(1.5f, 0.0f, &cx, &cy);
    EXPECT_LT(Share(px, cx, cy, 2, BoxColour(CK_PRIMITIVE_MARKER_OBJECT), 24), 0.1f) << "between the instances";
}

TEST_F(ArticleDisplay, AnArticleOfTheOutgoingSceneQueuesIntoEnvironment4)
{
    CArticleBase* a = Make(At(ARTICLE_KIND_MOT00, 0.0f, 0.0f));
    ASSERT_NE(nullptr, a->m_pObj);
    const HyMotion* motions[1] = {DataMgr_GetMotion(kMotionBank, 0)};
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    float frames[1] = {0.0f};
    struct Step {
        const char* what;
        std::function<void()> draw;
        int requested;
    };
    const Step steps[] = {
        {"Draw", [&] { a->CArticleBase::Draw(); }, ARTICLE_ENV_SCENE},
        {"DrawCore 5", [&] { a->DrawCore(ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE); }, ARTICLE_ENV_SCENE},
        {"DrawCore 6", [&] { a->DrawCore(a->m_pObj, ARTICLE_LIGHT_SCENE_PROP, 6); }, 6},
        {"DrawMultiMotion", [&] { a->DrawMultiMotion(a->m_pObj, &unit, 1, motions, frames, 0, 0); }, ARTICLE_ENV_SCENE},
    };
    for (int scene : {1, 0}) {
        if (scene == 0)
            ArticleMgr_StartCrossFade();
        ASSERT_EQ(scene, a->m_bCurrentScene);
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(s.what) + " scene " + std::to_string(scene));
            Clear();
            s.draw();
            const int env = scene ? s.requested : ARTICLE_ENV_FADING;
            for (int other : {ARTICLE_ENV_FADING, ARTICLE_ENV_SCENE, 6})
                EXPECT_EQ(other == env ? 1 : 0, Queued(other)) << other;
        }
    }
    // Without the done bit none of them draws.
    a->m_status &= ~IZ_STATUS_DONE;
    Clear();
    for (const Step& s : steps)
        s.draw();
    for (int env : {ARTICLE_ENV_FADING, ARTICLE_ENV_SCENE, 6})
        EXPECT_EQ(0, Queued(env));
    Clear();
}

TEST_F(ArticleDisplay, TheArticleBiasBracketsADrawAndPutsTheEnvironmentsBiasBack)
{
    HyEnv* env = EnvMgr_SetEnv(ARTICLE_ENV_SCENE);
    ASSERT_NE(nullptr, env);
    env->_stackAttribute();
    env->GetAttribute()->textureLODBias = 0.25f;
    mgr->SetArticleTextureLODBias(1);
    EXPECT_FLOAT_EQ(ARTICLEMGR_TEXTURE_LOD_BIAS, env->GetAttribute()->textureLODBias);
    EXPECT_FLOAT_EQ(0.25f, mgr->m_SavedTextureLODBias);
    mgr->SetArticleTextureLODBias(0);
    EXPECT_FLOAT_EQ(0.25f, env->GetAttribute()->textureLODBias);

    CArticleBase* a = Make(At(ARTICLE_KIND_MOT00, 0.0f, 0.0f));
    a->DrawCore(ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE);
    EXPECT_FLOAT_EQ(0.25f, env->GetAttribute()->textureLODBias) << "as it was after the draw";
    EXPECT_FLOAT_EQ(0.25f, mgr->m_SavedTextureLODBias);
    Clear();
}

TEST_F(ArticleDisplay, ARenderTextureArticleSetsUpItsEnvironmentsAndLetsThemGo)
{
    SArticleCreateParam r = At(ARTICLE_KIND_MOT00, 0.0f, 0.0f);
    CArticleBase* slot = nullptr;
    auto* monitor = new CArticleRenderTex(root, &r, &slot, 512, 512, 256, 128, 1.3333334f, 0, 1, -1);
    for (int env : {0, 1}) {
        SCOPED_TRACE(env);
        HyScreen* screen = EnvMgr_GetEnvPtr(env)->m_screen;
        ASSERT_NE(nullptr, screen);
        float x0, y0, x1, y1, cx, cy;
        screen->GetRect(&x0, &y0, &x1, &y1);
        EXPECT_EQ((std::vector<float>{0, 0, 512, 512}), (std::vector<float>{x0, y0, x1, y1}));
        screen->GetCenter(&cx, &cy);
        EXPECT_FLOAT_EQ(256.0f, cx);
        EXPECT_FLOAT_EQ(256.0f, cy);
        screen->GetCenter2D(&cx, &cy);
        EXPECT_FLOAT_EQ(256.0f, cx);
        HyCamera* camera = CamMgr_GetCameraPtr(env);
        KfVectorNNGL eye, target;
        camera->GetPosition(&eye);
        camera->GetTarget(&target);
        EXPECT_FLOAT_EQ(200.0f, eye.z);
        EXPECT_FLOAT_EQ(0.0f, target.z);
        EXPECT_FLOAT_EQ(1.3333334f, camera->GetNNAspect());
        HyTextureSurface* surface = EnvMgr_GetRenderTex(env);
        ASSERT_NE(nullptr, surface);
    }
    EXPECT_EQ(nullptr, EnvMgr_GetRenderTex(2)) << "the third environment is none";
    delete monitor;
    EXPECT_EQ(nullptr, EnvMgr_GetRenderTex(0));
    EXPECT_EQ(nullptr, EnvMgr_GetRenderTex(1));
}

// Reflections by their flag word: bit value 2 takes the doors and the day and night
// prop, drawn into the reflection's own environment; bit value 4 takes the
// multi-instance prop, whose second entry goes to the scene's environment as every
// multi-instance entry does. A reflection not drawn this frame takes nothing.
TEST_F(ArticleDisplay, PropsDrawAgainForTheReflectionsThatTakeThem)
{
    auto* reflect = new CReflectMgr(root);
    struct Slot {
        int env, flags, draw;
    };
    const Slot slots[REFLECTMGR_SLOT_COUNT] = {{6, 2, 1}, {7, 4, 1}, {8, 6, 0}};
    for (int i = 0; i < REFLECTMGR_SLOT_COUNT; ++i) {
        CReflectMgr::REFLECT_WORK& w = reflect->m_Work[i];
        w.active = 1, w.draw = slots[i].draw, w.env = slots[i].env, w.aspectCamera = slots[i].flags;
    }
    CkEventScript script;
    std::string errors;
    ASSERT_TRUE(CkAssembleEventScript("ARTICLEMULTIENTRY 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, " +
                                          std::to_string(kMotionBank) + ", 0, 0",
                                      script, errors, false))
        << errors;
    SArticleCreateParam multi = At(ARTICLE_KIND_MOT00_M, 0.0f, 0.0f);
    multi.instanceNum = 1;
    multi.instances = script.words.data();
    struct Case {
        const char* what;
        SArticleCreateParam record;
        int scene, reflection6, reflection7;
    };
    const Case cases[] = {
        {"motion door", At(ARTICLE_KIND_MOTDOOR00, 0.0f, 0.0f), 1, 1, 0},
        {"day and night prop", At(ARTICLE_KIND_MOTBG0001, 0.0f, 0.0f), 1, 1, 0},
        {"multi-instance prop", multi, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CArticleBase* prop = Make(c.record);
        Clear();
        prop->Draw();
        EXPECT_EQ(c.scene, Queued(ARTICLE_ENV_SCENE));
        EXPECT_EQ(c.reflection6, Queued(6));
        EXPECT_EQ(c.reflection7, Queued(7));
        EXPECT_EQ(0, Queued(8));
        prop->Kill();
    }
    for (CReflectMgr::REFLECT_WORK& w : reflect->m_Work)
        w = CReflectMgr::REFLECT_WORK{};
    delete reflect;
    Clear();
}

TEST_F(ArticleDisplay, TheInertDoorNeverDraws)
{
    CArticleBase* door = Make(At(ARTICLE_KIND_DOOR00, 0.0f, 0.0f));
    ASSERT_NE(nullptr, door->m_pObj) << "it has a model";
    EXPECT_EQ(door->m_pObj, door->GetObj(7));
    EXPECT_EQ(1, door->GetNumObjs());
    Clear();
    door->Draw();
    EXPECT_EQ(0, Queued(ARTICLE_ENV_SCENE));
}

// A cut-scene figure holds bank 221's item 3 (selector 1) or item 1 (selector 2) at
// its node 40: placed by the figure's position and turn, not its scale, and not
// placed twice over the figure's own draw.
TEST_F(ArticleDisplay, TheFigureHoldsBank221sModelAtItsHandNode)
{
    constexpr int kFigureBank = 117, kHeldBank = 221, kHandNode = 40;
    LoadBank(kFigureBank, {CkItem("HMDL", CkModelImage(CkFigureDesc{kHandNode + 1, {}, 0.6f}))});
    std::vector<CkItem> held;
    for (int nodes = 1; nodes <= 4; ++nodes)
        held.push_back(CkItem("HMDL", CkModelImage(CkFigureDesc{nodes, {}, 0.6f})));
    LoadBank(kHeldBank, held);
    if (HasFatalFailure())
        return;
    SArticleCreateParam r = At(ARTICLE_KIND_MOT00, 1.0f, -0.5f);
    r.modelBank = kFigureBank;
    r.modelItem = 0;
    r.motionBank = kMotionBank;
    r.motionItem = 0;
    r.rot[1] = 16384;
    r.scale[0] = r.scale[1] = r.scale[2] = 2.0f;
    CArticleBase** slot = std::find(std::begin(mgr->m_pArticle), std::end(mgr->m_pArticle), nullptr);
    auto* figure = new CArticleCharacter(mgr, &r, slot);
    *slot = figure;
    figure->Main(); // poses the figure into its matrix shot
    KfMatrixNNGL* hand = HyMatrixShotGetMatrix(figure->m_pMatrixShot, kHandNode);
    ASSERT_NE(nullptr, hand);
    // Where the held model's origin and its x axis must go: position, turn, the hand
    // node, the hold's offset and its turn (a quarter about x, a half about y).
    KfMatrixNNGL place, at;
    KfUnitMatrix(&place);
    KfTranslateMatrix(&place, &place, &figure->m_Pos);
    KfRotateMatrixXYZ(&place, &place, 0, 16384, 0);
    nnMultiplyMatrix(&at, &place, hand);
    KfVectorNNGL origin, xAxis;
    origin.Set(0.9318f, 0.0f, 0.1141f);
    origin.w = 1.0f;
    KfCalcPoint(&origin, &at, &origin);
    xAxis.Set(-1.0f, 0.0f, 0.0f);
    xAxis.w = 0.0f;
    KfCalcVector(&xAxis, &at, &xAxis);

    struct Case {
        int selector, item; // -1: no held model
    };
    for (const Case& c : {Case{0, -1}, Case{1, 3}, Case{2, 1}, Case{3, -1}}) {
        SCOPED_TRACE(c.selector);
        figure->Message(ARTICLE_MSG_HELD_MODEL, c.selector);
        Clear();
        figure->Draw(ARTICLE_ENV_SCENE);
        const HyEnvQueue& q = EnvMgr_GetEnvPtr(ARTICLE_ENV_SCENE)->m_main;
        ASSERT_EQ(c.item < 0 ? 1 : 2, q.used);
        if (c.item < 0)
            continue;
        const HyEnvEntry& e = q.entries[1];
        EXPECT_EQ(DataMgr_GetObject3D(kHeldBank, c.item)->m_model,
                  static_cast<const HyEnvEntryModel*>(e.work->data)->model);
        const KfMatrixNNGL& m = e.matrix->model;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR((&origin.x)[i], m.m[12 + i], 1e-4f) << "origin " << i;
            EXPECT_NEAR((&xAxis.x)[i], m.m[i], 1e-4f) << "x axis " << i;
        }
    }
    Clear();
}

// Both crowds of stage 1 over the kit's bank 202 (objects 4 and 6, each a zako figure
// with a labelled picture of its own colour): every instance's lowest box shows its
// crowd's colour where the instance stands, and nothing stands between them.
TEST_F(ArticleDisplay, TheCrowdsShowTheirLabelledFiguresWhereTheirInstancesStand)
{
    const CkBank crowdBank = CkFigureBank(CkCrowdFigures());
    LoadBank(CK_CROWD_BANK, crowdBank.lists[0]);
    NnMotionDesc still{NN_MOTION_KIND_NODE | NN_MOTION_PLAY_CLAMP, 0, 60, {}};
    NnImageBuilder b;
    NnWriteMotion(b, "NLMO", still);
    std::vector<CkItem> motions;
    while (motions.size() <= 228)
        motions.push_back(CkEmptyItem());
    motions[7] = motions[228] = CkItem("HMOT", CkImageBytes(b)); // travelling and standing variants 28 and 2
    LoadBank(CROWD_MOTION_BANK, motions);
    if (HasFatalFailure())
        return;
    // The standing crowd low and far, the travelling one higher and nearer, in front of
    // the standing figures' upper rows.
    struct Crowd {
        int kind, object, variant;
        float y, depth;
    };
    const Crowd crowds[] = {{ARTICLE_KIND_ZOMBIE00_M, CK_CROWD_STANDING_OBJECT, 2, -2.5f, kDistance},
                            {ARTICLE_KIND_ZOMBIE01_M, CK_CROWD_TRAVELLING_OBJECT, 28, 1.0f, 8.0f}};
    std::vector<CkEventScript> scripts(2);
    for (int c = 0; c < 2; ++c) {
        std::string source;
        for (const char* x : {"-3.0", "3.0"})
            source += "ARTICLEMULTIENTRY " + std::to_string(crowds[c].variant) + ", 0, " + x + ", " +
                      std::to_string(crowds[c].y) + ", 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0\n";
        std::string errors;
        ASSERT_TRUE(CkAssembleEventScript(source, scripts[size_t(c)], errors, false)) << errors;
        SArticleCreateParam r = At(crowds[c].kind, 0.0f, 0.0f, -crowds[c].depth);
        r.modelBank = CK_CROWD_BANK;
        r.modelItem = crowds[c].object;
        r.instanceNum = 2;
        r.instances = scripts[size_t(c)].words.data();
        Make(r);
    }
    Frame(); // the first frame builds the models' buffers
    const std::vector<uint8_t> px = Frame();
    for (const Crowd& c : crowds) {
        SCOPED_TRACE(c.object);
        const CkRgba paper = CkBankColour(CK_CROWD_BANK, c.object);
        // Where a point at the crowd's depth falls, by the one at kDistance on its ray.
        const float s = kDistance / c.depth;
        for (float x : {-3.0f, 3.0f}) {
            int cx = 0, cy = 0;
            Project(x * s, c.y * s, &cx, &cy);
            EXPECT_GT(Share(px, cx, cy, 2, ArticleRgb{paper.r, paper.g, paper.b}, 24), 0.3f) << x;
        }
        int cx = 0, cy = 0;
        Project(0.0f, c.y * s, &cx, &cy);
        EXPECT_LT(Share(px, cx, cy, 1, ArticleRgb{paper.r, paper.g, paper.b}, 24), 0.1f) << "between the instances";
    }
}

// The four-car train: its own model and its four cars (the last one the last-car model)
// go into the scene's environment, the cars under the article bias, which the draw puts
// back as it found it.
TEST_F(ArticleDisplay, TheTrainQueuesItsModelAndFourCarsAndPutsTheBiasBack)
{
    std::vector<CkItem> cars;
    for (int object = 0; object <= TRAIN_CAR_ITEM; ++object)
        cars.push_back(CkPropModelItem(1));
    LoadBank(TRAIN_CAR_BANK, cars);
    if (HasFatalFailure())
        return;
    SArticleCreateParam r = At(ARTICLE_KIND_TRAIN01, 0.0f, -1.0f);
    r.id = 181;
    auto* train = dynamic_cast<CTRAIN01*>(Make(r));
    ASSERT_NE(nullptr, train);
    ASSERT_NE(nullptr, train->m_pCar);
    ASSERT_NE(nullptr, train->m_pLastCar);
    HyEnv* env = EnvMgr_SetEnv(ARTICLE_ENV_SCENE);
    ASSERT_NE(nullptr, env);
    env->_stackAttribute();
    env->GetAttribute()->textureLODBias = 0.25f;
    Clear();
    train->Draw();
    EXPECT_EQ(5, Queued(ARTICLE_ENV_SCENE));
    EXPECT_FLOAT_EQ(0.25f, env->GetAttribute()->textureLODBias) << "as it was after the draw";
    Clear();
}

// A door of the scene's figures (its leaf on node 0, boxes at the root, one unit up
// and 2.1 left and 1.6 up, each showing "121/1 door" on its front and back and a plain
// edge of the picture on its sides): it shows where it stands while closed, swings its
// boxes a quarter turn about the root as its open motion plays (the far box comes
// round in front, every box side on), and stays hidden where its row or its trigger
// type says.
TEST_F(ArticleDisplay, ADoorShowsItsLabelledModelPosedByItsStateAndHidesAsItsRowSays)
{
    LoadSceneFigures();
    if (HasFatalFailure())
        return;
    const ArticleRgb paper = Paper(CK_SCENE_FIGURE_BANK, CK_SCENE_DOOR);
    // Where the root box and the far box stand, the door's origin at (0, -1); where the
    // far box stands turned, 2.1 nearer the camera.
    constexpr float kRootX = 0.0f, kRootY = -1.0f, kFarX = -2.1f, kFarY = 0.6f, kTurnedDepth = kDistance - 2.1f;
    SetStep(20.0f); // the open motion's 120 frames in six
    enum Shows { kNothing, kSideOn, kLabel };
    // Something drawn (side on: no label) or nothing, around a point at `depth`.
    auto drawn = [&](const std::vector<uint8_t>& px, float x, float y, float depth) {
        return PaperAt(px, ArticleRgb{0, 0, 0}, x, y, depth) < 0.1f;
    };
    auto check = [&](const std::vector<uint8_t>& px, Shows want, float x, float y, float depth, const char* what) {
        SCOPED_TRACE(what);
        if (want == kLabel)
            EXPECT_GT(PaperAt(px, paper, x, y, depth), 0.3f);
        else
            EXPECT_LT(PaperAt(px, paper, x, y, depth), 0.1f);
        EXPECT_EQ(want != kNothing, drawn(px, x, y, depth));
    };
    struct Case {
        const char* what;
        int kind, type, state;
        bool open; // sent message 1 and played to its end
        Shows root, far, turned;
    };
    const Case cases[] = {
        {"closed", ARTICLE_KIND_DOOR01, 8, DOOR_STATE_CLOSED, false, kLabel, kLabel, kNothing},
        {"opened", ARTICLE_KIND_DOOR01, 8, DOOR_STATE_CLOSED, true, kSideOn, kNothing, kSideOn},
        {"hidden while closed", ARTICLE_KIND_DOOR01, 43, DOOR_STATE_CLOSED, false, kNothing, kNothing, kNothing},
        // Drawn; its motion is in no bank here, so its boxes stand unposed at the root.
        {"the same row open", ARTICLE_KIND_DOOR01, 43, DOOR_STATE_OPEN, false, kLabel, kNothing, kNothing},
        {"a trigger door", ARTICLE_KIND_TRIGDOOR01, 44, DOOR_STATE_CLOSED, false, kLabel, kLabel, kNothing},
        {"the shootable plate", ARTICLE_KIND_TRIGDOOR01, 47, DOOR_STATE_CLOSED, false, kNothing, kNothing, kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* door = dynamic_cast<CDOOR01*>(Make(Figure(c.kind, c.type, c.state, CK_SCENE_DOOR, kRootX, kRootY)));
        ASSERT_NE(nullptr, door);
        Frame(); // the first frame builds the model's buffers
        if (c.open) {
            door->Message(DOOR_MSG_OPEN, 0);
            for (int i = 0; i < 8 && door->m_Param != DOOR_STATE_OPEN; ++i)
                Frame();
            ASSERT_EQ(DOOR_STATE_OPEN, door->m_Param);
        }
        const std::vector<uint8_t> px = Frame();
        check(px, c.root, kRootX, kRootY, kDistance, "the root box");
        check(px, c.far, kFarX, kRootY + kFarY + 1.0f, kDistance, "the far box");
        check(px, c.turned, 0.0f, kRootY + kFarY + 1.0f, kTurnedDepth, "the far box turned");
        door->Kill();
        Frame();
    }
    SetStep(1.0f);
}

// A door draws again into every active reflection whose flag word takes doors (bit
// value 2), except the type-12 door while open. The mirror stands in the plane x = 0
// through the camera, so its camera sees what the game camera sees, and a type-0
// reflection shows its environment's image mirrored left to right behind the scene:
// the door's reflection shows as far left as the door stands right.
TEST_F(ArticleDisplay, ADoorShowsInTheReflectionsThatTakeDoors)
{
    LoadSceneFigures();
    if (HasFatalFailure())
        return;
    auto* reflect = new CReflectMgr(root);
    ReflectPlane mirror{};
    mirror.point.Set(0.0f, 0.0f, 0.0f);
    mirror.point.w = 1.0f;
    mirror.normal.Set(1.0f, 0.0f, 0.0f);
    mirror.normal.w = 0.0f;
    const ArticleRgb paper = Paper(CK_SCENE_FIGURE_BANK, CK_SCENE_DOOR);
    // The root box six times over (three units a side), so that it covers a good
    // patch of the reflection's eighth-size image.
    constexpr float kX = 2.5f, kY = -1.5f;
    struct Case {
        const char* what;
        int flags, type, state;
        bool reflected;
    };
    const Case cases[] = {
        {"a reflection taking doors", 2, 12, DOOR_STATE_CLOSED, true},
        {"a reflection taking other props", 4, 12, DOOR_STATE_CLOSED, false},
        {"the type-12 door open", 2, 12, DOOR_STATE_OPEN, false},
        {"another door open", 2, 8, DOOR_STATE_OPEN, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(1, reflect->StartReflect(&mirror, 0, 7, 7, 0, c.flags));
        SArticleCreateParam r = Figure(ARTICLE_KIND_DOOR01, c.type, c.state, CK_SCENE_DOOR, kX, kY);
        r.scale[0] = r.scale[1] = r.scale[2] = 6.0f;
        CArticleBase* door = Make(r);
        Frame(); // the model's buffers
        Frame(); // the reflection's image; the backdrop drew the one before
        const std::vector<uint8_t> px = Frame();
        EXPECT_GT(PaperAt(px, paper, kX, kY, kDistance, 4), 0.3f) << "the door itself";
        if (c.reflected)
            EXPECT_GT(PaperAt(px, paper, -kX, kY, kDistance, 4), 0.3f) << "its reflection";
        else
            EXPECT_LT(PaperAt(px, paper, -kX, kY, kDistance, 4), 0.1f) << "no reflection";
        door->Kill();
        Frame();
        reflect->FinishReflect(0);
    }
    delete reflect;
    Clear();
}

// The train door is drawn where article 181's mount puts it: three car lengths and the
// third door slot on from the train's mount, then its own place, turn and scale; its
// own placement shows nothing, and without the train it is not drawn at all.
TEST_F(ArticleDisplay, TheTrainDoorRidesTheTrainsMount)
{
    LoadSceneFigures();
    if (HasFatalFailure())
        return;
    const ArticleRgb paper = Paper(CK_SCENE_FIGURE_BANK, CK_SCENE_DOOR);
    // The door's own place: left in view. The train 4 right and 831 behind the camera
    // (3 x 230 + 141 along its -z), so that the door rides to 2 right in view.
    constexpr float kOwnX = -2.0f, kY = -0.5f, kTrainX = 4.0f, kTrainZ = 831.0f;
    SArticleCreateParam d = Figure(ARTICLE_KIND_TRAIN01DOOR, 8, DOOR_STATE_CLOSED, CK_SCENE_DOOR, kOwnX, kY);
    d.id = 182;
    Make(d);
    Frame();
    std::vector<uint8_t> px = Frame();
    EXPECT_LT(PaperAt(px, paper, kOwnX, kY), 0.1f) << "no train: not at its own place";
    EXPECT_LT(PaperAt(px, paper, kOwnX + kTrainX, kY), 0.1f) << "no train: nowhere";

    SArticleCreateParam t = Figure(ARTICLE_KIND_TRAIN01, 0, 0, CK_SCENE_DOUBLE_DOOR, kTrainX, 0.0f, kTrainZ);
    t.id = TRAINDOOR_TRAIN_ID;
    Make(t);
    Frame();
    px = Frame();
    EXPECT_LT(PaperAt(px, paper, kOwnX, kY), 0.1f) << "not at its own place";
    EXPECT_GT(PaperAt(px, paper, kOwnX + kTrainX, kY), 0.3f) << "on the train's mount";
    // Its far box, 2.1 left and 1.6 up of the root, comes along: the door's own turn
    // and scale apply after the mount's.
    EXPECT_GT(PaperAt(px, paper, kOwnX + kTrainX - 2.1f, kY + 1.6f), 0.3f) << "the far box";
}
