// The data manager over banks of models, motions and textures on a real display:
// texture tables after their list against the list's archive and the common slots,
// the 3D objects with their texture items (model order, the VMDL rows), the
// preparation draw that leaves the picture alone, a failing model unloading its
// bank, texture chunks held while the texture server is busy, every bank of the
// generated data tree loading in one flush, and the attract loop's banks with the
// objects, textures and cameras their screens and scripts take.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "graphics/HyTexture.h"
#include "graphics/HyTextureSystem.h"
#include "tools/contentkit/formats/CkDds.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnWhiteCube.h"
#include "tools/contentkit/formats/CkTexContainers.h"
#include "tests/game/frame/data/DataBankHost.h"

namespace {

constexpr int kSide = 64;

template <class T> std::string Bytes(const std::vector<T>& v)
{
    return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
}

CkItem Cube(const char (&tag)[5] = "HMDL") { return CkItem(tag, Bytes(NnWhiteCubeFile())); }

CkItem Archive(int images, uint32_t seed)
{
    std::vector<texc::Bytes> list;
    for (int i = 0; i < images; ++i)
        list.push_back(dds::Image(8, 8, 1, dds::MaskFormats()[7], seed + uint32_t(i)));
    return CkItem("HTEX", Bytes(texc::Ddm(list)));
}

// The index block's table as a chunk payload: the chunk head takes the block's place.
CkItem Table(const std::vector<uint32_t>& entries)
{
    const texc::Bytes block = texc::Httb(entries);
    return CkItem("HTTB", std::string(reinterpret_cast<const char*>(block.data()) + 16, block.size() - 16));
}

CkItem Motion()
{
    NnImageBuilder b;
    NnWriteMotion(b, "NLMO", NnShortNodeMotion());
    return CkItem("HMOT", Bytes(b.Build()));
}

std::vector<uint8_t> ReadPicture()
{
    std::vector<uint8_t> px(size_t(kSide * kSide * 4));
    glFinish();
    glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

class DataBankDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window_.Open(kSide));
        host.Open(false);
        capture.Take();
    }
    void TearDown() override
    {
        host.Close();
        window_.Close();
    }
    void Flush(std::initializer_list<int> banks)
    {
        for (int bank : banks)
            host.Load(bank);
        g_pJobMgr->Flush();
    }
    // A load of `bank` run up to its first step of making objects, which is taken.
    void LoadIntoObjects(int bank)
    {
        host.Load(bank);
        // Up to the container set-up the file server alone is needed.
        while (g_pDataMgr->m_Step != 3) {
            ASSERT_EQ(2, g_pJobMgr->DoAJob());
            IzFileServerExecute();
        }
        ASSERT_EQ(2, g_pJobMgr->DoAJob());
    }
    static HyObject3D* Object(int bank, int index) { return DataMgr_GetObject3D(bank, index); }
    static const DATABANKOBJ3D& Slot(int bank, int index) { return DataBankEntryInfo[bank].obj3d[index]; }

    HyWindowFramework window_;
    DataBankHost host;
    IzErrorCapture capture;
};

TEST_F(DataBankDisplay, TablesModelsAndObjectsTakeTheirTexturesInOrder)
{
    host.Write(3, {{Archive(2, 30)}});
    host.Write(110, {{Archive(2, 10), Cube(), Table({1}), Cube(), Motion()}, {Cube(), Table({0x01030001})}});
    Flush({3, 110});
    ASSERT_EQ(1, DataMgr_IsLoadDataBank(3));
    ASSERT_EQ(1, DataMgr_IsLoadDataBank(110));
    const std::string loaded = DataBankHost::Ours(capture.Take());
    EXPECT_NE(std::string::npos, loaded.find("CommonTexRead[0201] 3 3")) << loaded;
    EXPECT_EQ(std::string::npos, loaded.find("couldn't")) << loaded;

    const std::vector<int> kinds = {DATAKIND_HTEX, DATAKIND_HMDL, DATAKIND_HTTB, DATAKIND_HMDL,
                                    DATAKIND_HMOT, DATAKIND_HMDL, DATAKIND_HTTB};
    ASSERT_EQ(int(kinds.size()), DataMgr_GetDataNum(110));
    for (size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(kinds[i], DataMgr_GetKind(110, int(i))) << i;
        ASSERT_NE(nullptr, DataMgr_GetData(110, int(i))) << i;
        EXPECT_FALSE(DataMgr_GetData(110, int(i))->IsFailed()) << i;
    }
    HyTexture* archive = DataMgr_GetTexture(110, 0);
    ASSERT_EQ(archive, DataMgr_GetData(110, 0));
    EXPECT_EQ(DataMgr_GetTexture(3, 0), DataBankCommonTextureTbl[3]);
    // The first table takes unit 1 of its list's archive, the second unit 1 of common slot 3.
    HyTexture* base = DataMgr_GetTexture(110, 2);
    HyTexture* common = DataMgr_GetTexture(110, 6);
    ASSERT_NE(nullptr, base);
    ASSERT_NE(nullptr, common);
    ASSERT_EQ(1, base->m_unitCount);
    EXPECT_EQ(archive->m_units[1], base->m_units[0]);
    ASSERT_EQ(1, common->m_unitCount);
    EXPECT_EQ(DataBankCommonTextureTbl[3]->m_units[1], common->m_units[0]);

    EXPECT_NE(nullptr, DataMgr_GetModel(110, 1));
    EXPECT_NE(nullptr, DataMgr_GetMotion(110, 4));
    EXPECT_EQ(nullptr, DataMgr_GetMotion(110, 1)) << "a model is not a motion";
    EXPECT_EQ(nullptr, DataMgr_GetModel(110, 4));
    EXPECT_EQ(nullptr, DataMgr_GetTexture(110, 1));

    // Each model takes the next table in item order; the last one finds none.
    ASSERT_EQ(3, g_pDataMgr->GetObject3DNum(110));
    const int16_t want[3][2] = {{1, 2}, {3, 6}, {5, -1}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(want[k][0], Slot(110, k).model);
        EXPECT_EQ(want[k][1], Slot(110, k).texture);
        ASSERT_NE(nullptr, Object(110, k));
        EXPECT_EQ(DataMgr_GetModel(110, want[k][0]), Object(110, k)->m_model);
        EXPECT_EQ(want[k][1] < 0 ? nullptr : DataMgr_GetTexture(110, want[k][1]), Object(110, k)->m_texture);
    }
    EXPECT_EQ(nullptr, Object(110, 3));
    HyObject3D* copy = DataMgr_DuplicateObject3D(110, 1);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(Object(110, 1), copy);
    EXPECT_EQ(Object(110, 1)->m_model, copy->m_model);
    EXPECT_EQ(Object(110, 1)->m_texture, copy->m_texture);
    copy->Destroy();

    // Freeing the common bank clears its slot.
    g_pJobMgr->ReqFreeDataBank(110, 0);
    g_pJobMgr->ReqFreeDataBank(3, 0);
    g_pJobMgr->Flush();
    EXPECT_EQ(nullptr, DataBankCommonTextureTbl[3]);
    const std::string freed = DataBankHost::Ours(capture.Take());
    EXPECT_NE(std::string::npos, freed.find("free : stage01_00\n")) << freed;
    EXPECT_NE(std::string::npos, freed.find("CommonTexDelete 3 3")) << freed;
}

TEST_F(DataBankDisplay, VmdlModelsFollowTheirBanksRow)
{
    const CkItem data("HCCL", "not a texture");
    struct Case {
        const char* name;
        int bank; // its row: 15 {-2, -2, -2}, 8 {1}, 20 {3}, 16 {3}
        std::vector<CkItem> items;
        std::vector<int16_t> textures; // per slot; -3 for an empty slot
    };
    const Case cases[] = {
        {"-2 makes no object", 15, {Cube("VMDL"), Cube("VMDL"), Archive(1, 1), Cube("VMDL")}, {-3, -3, -3}},
        {"a model past the row's end gets no texture", 8, {Cube("VMDL"), Archive(1, 1), Cube("VMDL")}, {1, -1}},
        {"an entry naming a non-texture counts as -1", 20, {Cube("VMDL"), data, data, data}, {-1}},
        {"an entry naming a texture", 16, {Cube("VMDL"), data, data, Archive(1, 1)}, {3}},
        {"a bank without a row", 110, {Cube("VMDL"), Archive(1, 1)}, {-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.Write(c.bank, {c.items});
        Flush({c.bank});
        ASSERT_EQ(1, DataMgr_IsLoadDataBank(c.bank));
        ASSERT_EQ(int(c.textures.size()), g_pDataMgr->GetObject3DNum(c.bank));
        for (size_t k = 0; k < c.textures.size(); ++k) {
            SCOPED_TRACE(k);
            if (c.textures[k] == -3) {
                EXPECT_EQ(nullptr, Object(c.bank, int(k)));
                EXPECT_EQ(-1, Slot(c.bank, int(k)).model);
                continue;
            }
            ASSERT_NE(nullptr, Object(c.bank, int(k)));
            EXPECT_EQ(c.textures[k], Slot(c.bank, int(k)).texture);
            EXPECT_EQ(c.textures[k] < 0 ? nullptr : DataMgr_GetTexture(c.bank, c.textures[k]),
                      Object(c.bank, int(k))->m_texture);
        }
        EXPECT_EQ(std::string::npos, capture.Take().find("couldn't"));
    }
}

TEST_F(DataBankDisplay, ThePreparationDrawLeavesThePictureAlone)
{
    host.Write(110, {{Archive(1, 5), Cube(), Table({0}), Cube("VMDL")}});
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const std::vector<uint8_t> before = ReadPicture();
    GLint box[4] = {3, 4, 20, 30};
    glScissor(box[0], box[1], box[2], box[3]);
    Flush({110});
    ASSERT_EQ(1, DataMgr_IsLoadDataBank(110));
    ASSERT_EQ(2, g_pDataMgr->GetObject3DNum(110));
    EXPECT_TRUE(before == ReadPicture()) << "the picture changed";
    GLint after[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, after);
    EXPECT_EQ(box[2], after[2]);
    EXPECT_EQ(box[3], after[3]);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(DataMgr_GetTexture(110, 2)->m_listReady) << "the table was set up for its model";
}

TEST_F(DataBankDisplay, AFailingModelUnloadsTheWholeBank)
{
    std::string broken = Bytes(NnWhiteCubeFile());
    broken.resize(broken.size() / 2);
    host.Write(110, {{Archive(1, 5), Cube(), CkItem("HMDL", broken), CkItem("HCCL", "x")}});
    host.Load(110);
    host.Load(110);
    g_pJobMgr->Flush();
    const std::string printed = DataBankHost::Ours(capture.Take());
    EXPECT_NE(std::string::npos, printed.find("couldn't init databank (stage01_00,2)")) << printed;
    EXPECT_EQ(std::string::npos, printed.find("(stage01_00,1)")) << printed;
    EXPECT_EQ(0, DataMgr_IsLoadDataBank(110));
    EXPECT_EQ(nullptr, DataBankEntryInfo[110].items);
    EXPECT_EQ(nullptr, DataBankEntryInfo[110].obj3d);
    EXPECT_EQ(0, DataBankEntryInfo[110].num);
    EXPECT_EQ(2u, (DataBankEntryInfo[110].state & DATABANK_REF_MASK) >> DATABANK_REF_SHIFT) << "the count stays";
}

TEST_F(DataBankDisplay, ADamagedTextureItemFailsWithItsOneLine)
{
    // The archive's first word (its "DDM " tag) overwritten in the written file: the
    // texture gets no list at all, and its release must not free one.
    std::string bytes = CkWriteBank({{Cube(), Archive(2, 40)}});
    const size_t tag = bytes.find("DDM ");
    ASSERT_NE(std::string::npos, tag);
    const uint32_t damaged = 0x7fffffff;
    bytes.replace(tag, 4, reinterpret_cast<const char*>(&damaged), 4);
    host.WriteBytes(110, bytes);
    Flush({110});
    // The failed bank's objects are deleted by the object manager's server passes, a
    // few frames later.
    for (int pass = 0; pass < 10 && HyObjectManagerGetDestroyedContainerCount() > 0; ++pass)
        _hyObjectManagerServer();
    ASSERT_EQ(0, HyObjectManagerGetDestroyedContainerCount());
    const std::string printed = capture.Take();
    EXPECT_NE(std::string::npos, printed.find("couldn't init databank (stage01_00,1)")) << printed;
    EXPECT_EQ(std::string::npos, printed.find("Illegal free")) << printed;
    EXPECT_EQ(0, DataMgr_IsLoadDataBank(110));
    EXPECT_EQ(1, DataMgr_IsLoadFailed(110));
}

TEST_F(DataBankDisplay, ATextureChunkWaitsForTheBusyTextureServer)
{
    host.Write(3, {{Archive(2, 1), CkItem("HCCL", "x"), Archive(2, 7)}});
    LoadIntoObjects(3);
    ASSERT_EQ(1, HyTextureSystemGetServerBusy()) << "the first archive is queued for upload";
    EXPECT_EQ(2, g_pDataMgr->m_DataNo) << "the next archive waits; the container does not";
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(2, g_pJobMgr->DoAJob());
        EXPECT_EQ(2, g_pDataMgr->m_DataNo);
    }
    int passes = 0;
    while (HyTextureSystemGetServerBusy() && passes < 100) {
        HyTextureSystemServerExecute();
        ++passes;
    }
    ASSERT_EQ(0, HyTextureSystemGetServerBusy());
    ASSERT_EQ(2, g_pJobMgr->DoAJob());
    EXPECT_EQ(3, g_pDataMgr->m_DataNo);
    g_pJobMgr->Flush();
    EXPECT_EQ(1, DataMgr_IsLoadDataBank(3));
    EXPECT_EQ(DataMgr_GetTexture(3, 2), DataBankCommonTextureTbl[3]) << "the last archive fills the slot";
}

// A texture queued for the background upload without a copy reads the bank file
// itself: the file outlives it, also when copying is switched on while it waits (so
// the load no longer waits for the queue).
TEST_F(DataBankDisplay, QueuedTexturesKeepTheBankFileTheyReadFrom)
{
    host.Write(3, {{Archive(2, 1), CkItem("HCCL", "x")}});
    LoadIntoObjects(3);
    ASSERT_EQ(1, HyTextureSystemGetServerBusy()) << "the archive waits for its upload";
    ASSERT_EQ(1, HyTextureSystemSetLoadBackGroundCopy(1));
    host.Steps();
    EXPECT_EQ(1, DataMgr_IsLoadDataBank(3));
    EXPECT_EQ(0, HyTextureSystemGetServerBusy()) << "nothing waits on the file once it is gone";
    HyTexture* archive = DataMgr_GetTexture(3, 0);
    ASSERT_NE(nullptr, archive);
    EXPECT_EQ(archive, DataBankCommonTextureTbl[3]);
    ASSERT_EQ(2, archive->m_unitCount);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(1, archive->m_units[i]->m_loaded) << "uploaded from the file before it went: " << i;
    HyTextureSystemSetLoadBackGroundCopy(0);
}

TEST_F(DataBankDisplay, EveryGeneratedBankLoadsInOneFlush)
{
    ASSERT_EQ(1, IzFileServerUnassign("data+"));
    ASSERT_EQ(1, IzFileServerAssign("data+", IZFS_DEVICE_HOST, VARN_FS_DIR "/test/", IZFS_ACCESS_STDIO));
    for (int bank = 0; bank < DATABANK_NUM; ++bank)
        host.Load(bank);
    g_pJobMgr->Flush();
    for (int bank = 0; bank < DATABANK_NUM; ++bank)
        EXPECT_EQ(1, DataMgr_IsLoadDataBank(bank)) << DataBankTypeTable[bank].name;
    const std::string printed = DataBankHost::Ours(capture.Take());
    EXPECT_EQ(std::string::npos, printed.find("couldn't")) << printed;
    EXPECT_EQ(0, JobMgr_GetNumQueuedJob());
}

// The attract loop's banks from the generated tree, in one flush: the rooms' models
// and rail cameras (59, 178), the screens' banks (180, 181, 70), the common texture of
// slot 1, bank 8's VR model with its texture, and bank 126's backdrop objects.
TEST_F(DataBankDisplay, TheAttractBanksComeWithTheirObjectsAndCameras)
{
    ASSERT_EQ(1, IzFileServerUnassign("data+"));
    ASSERT_EQ(1, IzFileServerAssign("data+", IZFS_DEVICE_HOST, VARN_FS_DIR "/test/", IZFS_ACCESS_STDIO));
    const int banks[] = {59, 178, 180, 181, 70, 8, 1, 126};
    for (int bank : banks)
        host.Load(bank);
    g_pJobMgr->Flush();
    for (int bank : banks)
        EXPECT_EQ(uint32_t(DATABANK_STATE_LOADED), DataBankEntryInfo[bank].state & DATABANK_STATE_MASK)
            << DataBankTypeTable[bank].name;
    const std::string printed = DataBankHost::Ours(capture.Take());
    EXPECT_NE(std::string::npos, printed.find("CommonTexRead[0201] 1 1")) << printed;
    EXPECT_NE(nullptr, DataBankCommonTextureTbl[1]);
    for (int room : {59, 178}) {
        ASSERT_NE(nullptr, Object(room, 0)) << room;
        EXPECT_NE(nullptr, Object(room, 0)->m_texture) << room;
        HyCameraMotion* rail = DataMgr_GetCameraMotion(room, 5);
        ASSERT_NE(nullptr, rail) << room;
        EXPECT_GE(rail->GetMaxMotionFrame(), 1200.0f) << room;
    }
    ASSERT_NE(nullptr, Object(8, 0));
    EXPECT_EQ(1, Slot(8, 0).texture) << "the VR row's texture item";
    EXPECT_GE(g_pDataMgr->GetObject3DNum(126), 32);
    for (int object : {1, 3, 31}) {
        ASSERT_NE(nullptr, Object(126, object)) << object;
        EXPECT_NE(nullptr, Object(126, object)->m_texture) << object;
    }
    EXPECT_EQ(0, JobMgr_GetNumQueuedJob());
}

} // namespace
