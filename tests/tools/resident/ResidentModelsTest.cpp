// The resident banks with models, motions and cameras read back as the loader's
// objects read them: every image through the model checker, models, motions and
// camera motions through the framework's containers, texture tables in model order,
// bank 7's VR row on textures, fonts and textures in their places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/stage/articles/scenery/CrowdTables.h"
#include "graphics/HyCamera.h"
#include "graphics/HyModel.h"
#include "graphics/HyMorph.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyObjectManager.h"
#include "graphics/HySystem.h"
#include "nnlib/nnBinImage.h"
#include "nnlib/Shader/nnShader.h"
#include "system/IzHeap.h"
#include "tests/fixtures/HyNotifyCapture.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tests/tools/resident/ReadBank.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/writers/CkFontItem.h"
#include "tools/contentkit/content/CkGameOver.h"
#include "tools/contentkit/figure/CkMorph.h"
#include "tools/contentkit/content/CkResident.h"

namespace {

class ResidentModels : public ::testing::Test {
protected:
    static constexpr unsigned kAreaSize = 8u << 20;
    alignas(64) static inline uint8_t area_[kAreaSize];

    void SetUp() override
    {
        _izHeapSystemInit();
        heap_ = new IzHeap(area_, kAreaSize, 32);
        IzHeapSetGlobal(heap_);
        _hySystemInstallLowerServices();
        ASSERT_EQ(1, _hyObjectManagerOpenLibrary());
        ASSERT_EQ(1, _hyObjectManagerInit(nullptr));
        NNS_SHADER_CONFIG config;
        nnSetUpShaderConfigBasicGL(&config);
        manager_.assign(size_t(nnCalcShaderManageBufferSizeGL(512)), 0);
        nnConfigureShaderGL(&config, manager_.data(), 512);
    }
    void TearDown() override
    {
        while (HyObjectManagerGetDestroyedContainerCount() > 0)
            _hyObjectManagerServer();
        _hyObjectManagerFinish();
        _hyObjectManagerCloseLibrary();
        HyNnObjectFinish();
        _hySystemClearLowerServices();
        IzHeapSetGlobal(nullptr);
        delete heap_;
        _izHeapSystemFinish();
    }

    // Every model, motion and camera item of the bank: checked, then made into its
    // container, which must not fail. Returns node counts of the models in item order
    // and the end frames of the motions.
    void ReadModels(const ReadBank& bank, std::vector<int>* nodes, std::vector<float>* motionEnds)
    {
        const std::vector<IzChunk*> items = bank.Items();
        for (size_t i = 0; i < items.size(); ++i) {
            const std::string tag = ItemTag(items[i]);
            if (tag != "HMDL" && tag != "VMDL" && tag != "HMOT" && tag != "HCAM")
                continue;
            uint8_t* data = ItemData(items[i]);
            EXPECT_EQ(NND_BINCHECK_OK, nnCheckBinImageResult(data, items[i]->dataSize)) << "item " << i;
            if (tag == "HMDL" || tag == "VMDL") {
                auto* model = new HyModel(data, 1, items[i]->dataSize);
                EXPECT_FALSE(model->IsFailed()) << "item " << i;
                const NNS_OBJECT* object = model->GetNnObject();
                ASSERT_NE(nullptr, object) << "item " << i;
                nodes->push_back(object->nodeCount);
                for (int n = 0; n < object->nodeCount; ++n) {
                    EXPECT_GT(object->nodes[n].radius, 0.0f) << "item " << i << " node " << n;
                    EXPECT_FLOAT_EQ(CK_BOX_HALF, object->nodes[n].boxSize.x) << "item " << i << " node " << n;
                }
                // A figure of several nodes reaches past its root's box.
                EXPECT_GT(object->radius, object->nodeCount > 1 ? 1.0f : 2 * CK_BOX_HALF - 1e-6f);
                ASSERT_NE(nullptr, model->GetNnTexFileList());
                EXPECT_EQ(1, model->GetNnTexFileList()->count);
                model->Destroy();
            } else if (tag == "HMOT") {
                auto* motion = new HyMotion(data, items[i]->dataSize);
                EXPECT_FALSE(motion->IsFailed()) << "item " << i;
                motionEnds->push_back(motion->GetMaxMotionFrame());
                motion->Destroy();
            } else {
                auto* camera = new HyCameraMotion(data, items[i]->dataSize);
                EXPECT_FALSE(camera->IsFailed()) << "item " << i;
                EXPECT_NE(nullptr, camera->GetNnMotion()) << "item " << i;
                cameraEnds_.push_back(camera->GetMaxMotionFrame());
                camera->Destroy();
            }
        }
    }

    // The end frames of the camera items ReadModels read, in item order.
    std::vector<float> cameraEnds_;
    IzHeap* heap_ = nullptr;
    std::vector<uint8_t> manager_;
    NnGlRecorder gl_;
    HyNotifyCapture notes_;
};

// The tags of bank 60 item by item, as its readers index it.
TEST_F(ResidentModels, CommonBankHoldsEachKindAtItsItems)
{
    ReadBank bank(CkCommonBank(), 60);
    ASSERT_TRUE(bank.ok());
    const std::string tags = bank.Tags();
    ASSERT_EQ(126u * 4, tags.size());
    auto tagAt = [&](int item) { return tags.substr(size_t(item) * 4, 4); };
    struct Range {
        int first, last;
        const char* tag;
    };
    for (const Range& r : {Range{0, 2, "ABDA"}, Range{3, 5, "ABRS"}, Range{7, 21, "HCAM"}, Range{22, 23, "HMDL"},
                           Range{40, 40, "HMDL"}, Range{44, 51, "HMDL"}, Range{76, 86, "HMDL"}, Range{52, 53, "HMOT"}, Range{55, 68, "HMOT"},
                           Range{69, 70, "HNFN"}, Range{72, 72, "HDDM"}, Range{74, 75, "HDDM"},
                           Range{92, 102, "HDDM"}, Range{103, 103, "HTEX"}, Range{104, 125, "HTTB"},
                           Range{6, 6, "HCCL"}, Range{54, 54, "HCCL"}, Range{71, 71, "HCCL"}})
        for (int i = r.first; i <= r.last; ++i)
            EXPECT_EQ(r.tag, tagAt(i)) << "item " << i;

    std::vector<int> nodes;
    std::vector<float> ends;
    ReadModels(bank, &nodes, &ends);
    EXPECT_EQ(22u, nodes.size());
    EXPECT_EQ(16u, ends.size());
    for (float end : ends)
        EXPECT_FLOAT_EQ(120.0f, end);
    // Cameras 7 to 21: the game-over ones (7 to 9) outlast the fall they frame.
    ASSERT_EQ(15u, cameraEnds_.size());
    for (size_t k = 0; k < cameraEnds_.size(); ++k)
        EXPECT_FLOAT_EQ(k < 3 ? float(CK_GAMEOVER_CAMERA_FRAMES) : 120.0f, cameraEnds_[k]) << "item " << k + 7;

    // The base archive holds one texture per model; table k chooses texture k.
    const std::vector<IzChunk*> items = bank.Items();
    const std::vector<SpkDdsImage> base = Images(items[103]);
    ASSERT_EQ(22u, base.size());
    for (int k = 0; k < 22; ++k) {
        IzChunk* table = items[size_t(104 + k)];
        uint32_t words[3];
        ASSERT_EQ(8u, table->dataSize);
        memcpy(words, table, 12);
        EXPECT_EQ(16u, words[2]) << "the table follows the head";
        memcpy(words, ItemData(table), 8);
        EXPECT_EQ(1u, words[0]);
        EXPECT_EQ(uint32_t(k), words[1]);
    }
    ExpectPicture(base[10], CkLabelledPicture(60, 103, 10, CkSmallLayout()), "60/103.10");
    const std::vector<SpkDdsImage> fallback = Images(items[72]);
    ASSERT_EQ(1u, fallback.size());
    ExpectPicture(fallback[0], CkLabelledPicture(60, 72, 0, CkSmallLayout()), "60/72");

    // Fonts: the language-0 table draws kana, the language-1 one does not.
    for (int language = 0; language < 2; ++language) {
        IzChunk* font = items[size_t(69 + language)];
        const std::string want = CkFontContainer(CkSubtitleLines(language, CK_SUBTITLE_LINES));
        ASSERT_EQ(want.size(), font->dataSize);
        EXPECT_EQ(0, memcmp(want.data(), ItemData(font), want.size()));
        const std::vector<uint16_t> codes = CkDrawnCodes(CkSubtitleLines(language, CK_SUBTITLE_LINES));
        EXPECT_EQ(language == 0, std::count(codes.begin(), codes.end(), 0x308A) == 1) << "り";
    }
}

// Bank 7: seven VR models, each textured by the item its row names, which is a
// texture of the bank labelled with its own item.
TEST_F(ResidentModels, CommonVrBankRowNamesItsTextures)
{
    ReadBank bank(CkCommonVrBank(), 7);
    ASSERT_TRUE(bank.ok());
    const std::vector<IzChunk*> items = bank.Items();
    ASSERT_EQ(44u, items.size());
    for (int i = 0; i < 44; ++i)
        EXPECT_EQ(i < 7 ? "VMDL" : "HDDM", ItemTag(items[size_t(i)])) << "item " << i;
    ASSERT_EQ(7u, CK_VR_ROW_BANK7.size());
    for (int item : CK_VR_ROW_BANK7) {
        const std::vector<SpkDdsImage> images = Images(items[size_t(item)]);
        ASSERT_EQ(1u, images.size()) << "item " << item;
        ExpectPicture(images[0], CkLabelledPicture(7, item, 0, CkSmallLayout()), "7/" + std::to_string(item));
    }
    std::vector<int> nodes;
    std::vector<float> ends;
    ReadModels(bank, &nodes, &ends);
    EXPECT_EQ(7u, nodes.size());
}

// Figure banks and their blood twins: models with the node counts of their kind,
// motions of their lengths, one table per model after the base archive (then the
// enemy effect set where the bank has one), and the twin's archive labelled with the
// twin's number.
TEST_F(ResidentModels, FigureBanksReadBack)
{
    for (const CkFigureBankDesc& desc : CkResidentFigures()) {
        std::vector<int> files = {desc.bank};
        files.insert(files.end(), desc.variants.begin(), desc.variants.end());
        const size_t models = desc.nodesPerModel.size();
        for (int file : files) {
            SCOPED_TRACE("bank " + std::to_string(desc.bank) + " file " + std::to_string(file));
            ReadBank bank(CkFigureBank(desc), file);
            ASSERT_TRUE(bank.ok());
            const std::vector<IzChunk*> items = bank.Items();
            // A bank with an enemy effect set ends with its data and resources.
            const size_t effect = desc.effectTrunks > 0 ? 2 : 0;
            ASSERT_EQ(models + size_t(desc.motions) + 1 + models + effect, items.size());
            const size_t archive = models + size_t(desc.motions);
            EXPECT_EQ("HTEX", ItemTag(items[archive]));
            for (size_t k = 0; k < models; ++k)
                EXPECT_EQ("HTTB", ItemTag(items[archive + 1 + k]));
            if (effect) {
                EXPECT_EQ("ABDA", ItemTag(items[archive + 1 + models]));
                EXPECT_EQ("ABRS", ItemTag(items[archive + 2 + models]));
            }
            const std::vector<SpkDdsImage> images = Images(items[archive]);
            ASSERT_EQ(models, images.size());
            ExpectPicture(images.back(), CkLabelledPicture(file, int(archive), int(models) - 1, CkSmallLayout()),
                          "archive");
            if (file != desc.bank)
                continue;
            std::vector<int> nodes;
            std::vector<float> ends;
            ReadModels(bank, &nodes, &ends);
            EXPECT_EQ(desc.nodesPerModel, nodes);
            ASSERT_EQ(size_t(desc.motions), ends.size());
            for (int m = 0; m < desc.motions; ++m) {
                const bool longer = std::count(desc.longMotions.begin(), desc.longMotions.end(), m) != 0;
                float want = longer ? 360.0f : 120.0f;
                for (const std::array<int, 2>& f : desc.itemFrames)
                    if (f[0] == int(models) + m)
                        want = std::max(want, float(f[1]));
                EXPECT_FLOAT_EQ(want, ends[size_t(m)]) << "motion " << m;
            }
        }
    }
    EXPECT_EQ(52, CkResidentFigures()[0].nodesPerModel[0]) << "a zako of row 1";
    EXPECT_EQ(41, CkResidentFigures()[3].nodesPerModel[0]) << "a player";
}

// The scenery crowds' walkers start their walks of bank 210 partway in, some past the
// end of an ordinary walk (frames 385 and 461): every walk they play runs a whole walk
// further, so a walker wraps back to its first frame once a cycle, not on every frame.
TEST_F(ResidentModels, CrowdWalksRunAWholeWalkPastTheFrameTheyStartFrom)
{
    const std::vector<CkFigureBankDesc> figures = CkResidentFigures();
    const auto zako = std::find_if(figures.begin(), figures.end(), [](const auto& d) { return d.bank == 210; });
    ASSERT_NE(figures.end(), zako);
    ReadBank bank(CkFigureBank(*zako), zako->bank);
    ASSERT_TRUE(bank.ok());
    std::vector<int> nodes;
    std::vector<float> ends;
    ReadModels(bank, &nodes, &ends);
    const int models = int(zako->nodesPerModel.size());
    for (const SCrowdTravelRow& r : g_CrowdTravelRows) {
        SCOPED_TRACE("variant " + std::to_string(r.variant) + " item " + std::to_string(r.item));
        ASSERT_LT(size_t(r.item - models), ends.size());
        // The kit's walks start at frame 0, so a relative start is the frame itself.
        EXPECT_GE(ends[size_t(r.item - models)] - r.offset, float(CK_FIGURE_MOTION_FRAMES));
    }
}

// The game-over scene loops the player figures' walks, the root going forward, and
// plays their falls once, the root ending on the floor tipped a quarter round.
TEST_F(ResidentModels, PlayerBanksHoldTheGameOverWalksAndFalls)
{
    struct Rule {
        int bank;
        std::vector<int> walks, falls;
    };
    const Rule rules[] = {
        {211, {std::begin(CK_GAME_OVER_WALKS_211), std::end(CK_GAME_OVER_WALKS_211)},
         {std::begin(CK_GAME_OVER_FALLS_211), std::end(CK_GAME_OVER_FALLS_211)}},
        {213, {std::begin(CK_GAME_OVER_WALKS_213), std::end(CK_GAME_OVER_WALKS_213)},
         {std::begin(CK_GAME_OVER_FALLS_213), std::end(CK_GAME_OVER_FALLS_213)}},
    };
    const std::vector<CkFigureBankDesc> figures = CkResidentFigures();
    for (const Rule& r : rules) {
        const auto desc = std::find_if(figures.begin(), figures.end(),
                                       [&](const CkFigureBankDesc& d) { return d.bank == r.bank; });
        ASSERT_NE(figures.end(), desc);
        ReadBank bank(CkFigureBank(*desc), r.bank);
        ASSERT_TRUE(bank.ok());
        const std::vector<IzChunk*> items = bank.Items();
        for (const std::vector<int>* list : {&r.walks, &r.falls}) {
            const bool fall = list == &r.falls;
            for (int i : *list) {
                SCOPED_TRACE("bank " + std::to_string(r.bank) + " item " + std::to_string(i));
                ASSERT_LT(size_t(i), items.size());
                ASSERT_EQ("HMOT", ItemTag(items[size_t(i)]));
                auto* motion = new HyMotion(ItemData(items[size_t(i)]), items[size_t(i)]->dataSize);
                const NNS_MOTION* m = motion->GetNnMotion();
                ASSERT_NE(nullptr, m);
                EXPECT_EQ(fall ? NN_MOTION_PLAY_CLAMP : NN_MOTION_PLAY_REPEAT, m->type & NN_MOTION_PLAY_MASK);
                const NNS_SUBMOTION* root = nullptr;
                for (int k = 0; k < m->subCount; ++k)
                    if (m->subs[k].target == 1 && m->subs[k].channel == NN_MOTION_CH_TRANSLATE)
                        root = &m->subs[k];
                ASSERT_NE(nullptr, root);
                const auto* keys = static_cast<const NNS_MOTION_KEY_F3*>(root->keys);
                const NNS_MOTION_KEY_F3& first = keys[0];
                const NNS_MOTION_KEY_F3& last = keys[root->keyCount - 1];
                if (fall) {
                    EXPECT_FLOAT_EQ(CK_BOX_HALF, last.value[1]) << "down on the floor";
                    EXPECT_LT(last.value[1], first.value[1]);
                } else {
                    EXPECT_GT(last.value[2], first.value[2]) << "walking forward";
                    EXPECT_FLOAT_EQ(first.value[1], last.value[1]);
                }
                motion->Destroy();
            }
        }
    }
}

// The zako banks' state motions (with the projectile banks that are zako types' own),
// evaluated as the motion controller evaluates the root
// (node 1's local matrix on the bank's model): walks and leaps carry it forward,
// in-place actions keep it where it stands, a death starts standing and ends on its
// back with the root's box resting on the floor, a corpse lies there from its first
// frame.
TEST_F(ResidentModels, ZakoMotionsMoveTheRootAsTheirStatesNeed)
{
    std::vector<CkFigureBankDesc> figures = CkResidentFigures();
    for (const CkFigureBankDesc& d : CkZnClassFigures())
        figures.push_back(d);
    // The projectile banks that are zako types' own banks too.
    for (const CkProjectileBankDesc& d : CkProjectileBanks())
        figures.push_back(CkProjectileFigure(d));
    const std::vector<CkMotionNeed> needs = CkZakoStateMotions();
    int seen[4] = {};
    for (int bankNo : {193, 196, 201, 203, 204, 207, 208, 210}) {
        const auto desc = std::find_if(figures.begin(), figures.end(),
                                       [&](const CkFigureBankDesc& d) { return d.bank == bankNo; });
        ASSERT_NE(figures.end(), desc);
        ReadBank bank(CkFigureBank(*desc), bankNo);
        ASSERT_TRUE(bank.ok());
        const std::vector<IzChunk*> items = bank.Items();
        auto* model = new HyModel(ItemData(items[0]), 1, items[0]->dataSize);
        ASSERT_FALSE(model->IsFailed());
        for (const CkMotionNeed& n : needs) {
            if (n.bank != bankNo)
                continue;
            SCOPED_TRACE("bank " + std::to_string(n.bank) + " item " + std::to_string(n.item));
            const CkRootUse use = CkZakoRootUse(n.bank, n.item);
            ASSERT_NE(CK_ROOT_UNUSED, use) << "no use decided for a motion the states play";
            ASSERT_LT(size_t(n.item), items.size());
            ASSERT_EQ("HMOT", ItemTag(items[size_t(n.item)]));
            auto* motion = new HyMotion(ItemData(items[size_t(n.item)]), items[size_t(n.item)]->dataSize);
            KfMatrixNNGL a, b;
            ASSERT_EQ(1, motion->GetLocalMatrix(&a, model, motion->GetStartMotionFrame(), 1));
            ASSERT_EQ(1, motion->GetLocalMatrix(&b, model, motion->GetMaxMotionFrame(), 1));
            const float startY = a.m[13], endY = b.m[13];
            const float alongX = b.m[12] - a.m[12], alongZ = b.m[14] - a.m[14];
            switch (use) {
            case CK_ROOT_TRAVELS:
                EXPECT_GT(alongZ, 0.0f) << "walking forward";
                break;
            case CK_ROOT_IN_PLACE:
                EXPECT_FLOAT_EQ(0.0f, alongX);
                EXPECT_FLOAT_EQ(0.0f, alongZ) << "standing where it is";
                EXPECT_FLOAT_EQ(startY, endY);
                break;
            case CK_ROOT_FALLS:
            case CK_ROOT_LIES:
                EXPECT_FLOAT_EQ(0.0f, alongX);
                EXPECT_FLOAT_EQ(0.0f, alongZ) << "down where it was";
                EXPECT_NEAR(CK_BOX_HALF, endY, 1e-5f) << "lying on the floor";
                EXPECT_NEAR(-1.0f, b.m[6], 1e-5f) << "on its back: the body above the root lies along -z";
                if (use == CK_ROOT_FALLS)
                    EXPECT_GT(startY, 3 * CK_BOX_HALF) << "standing at first";
                else
                    EXPECT_NEAR(CK_BOX_HALF, startY, 1e-5f) << "lying from the first frame";
                break;
            default:
                break;
            }
            ++seen[use];
            motion->Destroy();
        }
        model->Destroy();
    }
    for (int use = 0; use < 4; ++use)
        EXPECT_GT(seen[use], 0) << "use " << use;
}

}  // namespace

// Bank 69: its picture, six one-node boxes (3D objects 0 to 5, the prop markers draw
// object 5), their archive with each box's picture and one table per box choosing it.
TEST_F(ResidentModels, PrimitiveBankHoldsTheMarkersBoxAsObject5)
{
    ReadBank bank(CkPrimitiveBank(), CK_PRIMITIVE_BANK);
    ASSERT_TRUE(bank.ok());
    const std::vector<IzChunk*> items = bank.Items();
    ASSERT_EQ(14u, items.size());
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(i == 0 || i == 7 ? "HTEX" : i <= 6 ? "HMDL" : "HTTB", ItemTag(items[size_t(i)])) << "item " << i;
    std::vector<int> nodes;
    std::vector<float> ends;
    ReadModels(bank, &nodes, &ends);
    EXPECT_EQ(std::vector<int>(CK_PRIMITIVE_BOXES, CK_PRIMITIVE_BOX_NODES), nodes);
    const std::vector<SpkDdsImage> base = Images(items[7]);
    ASSERT_EQ(size_t(CK_PRIMITIVE_BOXES), base.size());
    for (int k = 0; k < CK_PRIMITIVE_BOXES; ++k) {
        ExpectPicture(base[size_t(k)], CkPrimitiveBoxPicture(k), "69/" + std::to_string(k));
        uint32_t words[2];
        memcpy(words, ItemData(items[size_t(8 + k)]), 8);
        EXPECT_EQ(1u, words[0]);
        EXPECT_EQ(uint32_t(k), words[1]) << "box " << k << " shows its own picture";
    }
    const CkRgba marker = CkPrimitiveBoxColour(CK_PRIMITIVE_MARKER_OBJECT);
    for (int k = 0; k < CK_PRIMITIVE_BOXES; ++k)
        EXPECT_EQ(k == CK_PRIMITIVE_MARKER_OBJECT, CkPrimitiveBoxColour(k) == marker) << "colours apart";
    EXPECT_FALSE(CkBankColour(CK_PRIMITIVE_BANK) == marker) << "and apart from the bank's picture";
}

// The kit's morph items read back through the framework's morph containers: the
// target list sets up a morph of the figure it was made for, and the morph motion's
// weight track blends it in over the motion.
TEST_F(ResidentModels, KitMorphItemsReadBackThroughTheMorphContainers)
{
    const CkFigureDesc figure{3, {}, 0.6f};
    const NnObjectDesc object = CkBoxFigure(figure);
    const CkItem targets = CkMorphTargetItem({CkShiftTarget(object, 0, 5, 0), CkShiftTarget(object, 1, 0, 0)});
    const CkItem motion = CkMorphMotionItem(10, 70, {{1, {{10, 0}, {40, 1}, {70, 0.5f}}}});
    EXPECT_EQ("HMRT", targets.Tag());
    EXPECT_EQ("HMMT", motion.Tag());
    auto words = [](const std::string& bytes) {
        std::vector<uint32_t> w(bytes.size() / 4 + 1);
        memcpy(w.data(), bytes.data(), bytes.size());
        return w;
    };
    std::vector<uint32_t> modelFile = words(CkModelImage(figure)), targetFile = words(targets.payload),
                          motionFile = words(motion.payload);
    for (const CkItem* item : {&targets, &motion})
        EXPECT_EQ(NND_BINCHECK_OK, nnCheckBinImageResult(reinterpret_cast<const uint8_t*>(item->payload.data()),
                                                         uint32_t(item->payload.size())));
    auto* model = new HyModel(modelFile.data(), 1, unsigned(modelFile.size() * 4));
    auto* target = new HyMorphTarget(targetFile.data(), unsigned(targets.payload.size()));
    auto* morph = new HyMorphMotion(motionFile.data(), unsigned(motion.payload.size()));
    ASSERT_EQ(1, target->m_valid);
    ASSERT_EQ(1, morph->m_valid);
    EXPECT_EQ(2, target->GetTargetList()->count);
    EXPECT_FLOAT_EQ(70.0f, morph->GetMaxMotionFrame());
    morph->SetNnObj(model->GetNnObject());
    ASSERT_EQ(1, morph->SetTarget(target)) << "the targets fit the figure's vertex lists";
    EXPECT_EQ(2, morph->GetTargetCount());
    struct Case {
        float frame, weight;
    };
    for (const Case& c : {Case{10, 0}, Case{25, 0.5f}, Case{40, 1}, Case{55, 0.75f}, Case{70, 0.5f}}) {
        model->GetNnObjectWrapper()->CalcMorphMotion(morph, c.frame, nullptr);
        EXPECT_FLOAT_EQ(0.0f, morph->m_handle.blend_rates[0]) << c.frame;
        EXPECT_NEAR(c.weight, morph->m_handle.blend_rates[1], 1e-5f) << c.frame;
    }
    for (HyContainer* c : std::initializer_list<HyContainer*>{morph, target, model})
        c->Destroy();
}
