// The bank tables and the data manager over bank files of data containers (no
// display): kinds by tag, queries, the reference count, frees, the step bound and
// the refusal of missing and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/render/ShaderFlagTbl.h"
#include "graphics/HyObjectManager.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/game/frame/data/DataBankHost.h"

namespace {

// The sets pin the exceptional rows by bank number and the rest by count: 5 of class 0, 13 of
// class 1 and 247 of class 3, so 265 banks in all. A row added, moved or reclassified shows up
// here.
TEST(DataBankTables, ColumnsHoldTheirTellingRows)
{
    std::set<int> class0, class1, bind0, shader0;
    int class3 = 0;
    for (int bank = 0; bank < DATABANK_NUM; ++bank) {
        const DATABANKTYPE& row = DataBankTypeTable[bank];
        if (row.type == 0)
            class0.insert(bank);
        else if (row.type == 1)
            class1.insert(bank);
        else if (row.type == 3)
            ++class3;
        else
            ADD_FAILURE() << "bank " << bank << " class " << row.type;
        if (!row.bind)
            bind0.insert(bank);
        // Column value 0 selects ShaderFlagTbl_LOW, as the query for bank 69 in
        // QueriesAnswerOutsideTheirRange shows.
        if (row.shaderTbl == 0)
            shader0.insert(bank);
    }
    EXPECT_EQ((std::set<int>{0, 62, 69, 72, 73}), class0);
    EXPECT_EQ((std::set<int>{7, 60, 61, 193, 196, 210, 211, 212, 213, 214, 221, 227, 234}), class1);
    EXPECT_EQ(247, class3);
    EXPECT_EQ((std::set<int>{116, 123, 212, 214, 249, 251, 253}), bind0);
    EXPECT_EQ((std::set<int>{69}), shader0);
    EXPECT_STREQ("primitive", DataBankTypeTable[69].name);

    std::set<int> vrBanks;
    for (int bank = 0; bank < DATABANK_NUM; ++bank)
        if (VrBankHddmAssignTable[size_t(bank)].entries) {
            vrBanks.insert(bank);
            EXPECT_EQ(0, strncmp(DataBankTypeTable[bank].name, "AAB_", 4)) << bank;
        }
    // The banks with a row of their own are 7 to 28 without 23 and 25, twenty in all.
    std::set<int> want;
    for (int bank = 7; bank <= 28; ++bank)
        if (bank != 23 && bank != 25)
            want.insert(bank);
    EXPECT_EQ(want, vrBanks);
    EXPECT_EQ(29, VrBankHddmAssignTable[19].count);
    // An entry of -2 means that the model at that position gets no 3D object; the display tests
    // load bank 15 to show it.
    EXPECT_EQ((std::vector<int32_t>{-2, -2, -2}),
              std::vector<int32_t>(VrBankHddmAssignTable[15].entries, VrBankHddmAssignTable[15].entries + 3));
    EXPECT_EQ(3, VrBankHddmAssignTable[15].count);
}

TEST(DataBankTables, SubstitutionsPickTheFileBank)
{
    struct Case {
        int bank, blood, language, file;
    };
    // Blood alone turns 193 into 40 and 232 into 58; language alone turns 61 into 30, 62 into 31
    // and 64 into 32. The other flag leaves such a bank as it is, as 193 with language shows. A
    // replacement bank asked for directly, such as 30 or 40, stays itself.
    const Case cases[] = {
        {193, 1, 0, 40}, {193, 0, 0, 193}, {193, 0, 1, 193}, {188, 1, 1, 39}, {232, 1, 0, 58},
        {61, 0, 1, 30},  {61, 1, 1, 30},   {61, 0, 0, 61},   {64, 0, 1, 32},  {62, 0, 1, 31},
        {120, 1, 1, 35}, {3, 1, 1, 3},     {40, 1, 1, 40},   {30, 0, 1, 30},  {194, 1, 0, 194},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.file, DataBankFileNo(c.bank, c.blood, c.language))
            << c.bank << " blood " << c.blood << " language " << c.language;
}

class DataBankLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.Open();
        // Drops what the start-up printed, since some tests compare the whole output of their own
        // loads.
        capture.Take();
    }
    void TearDown() override
    {
        host.Close();
    }
    // The size goes into the string because a payload need not end in a zero byte, and "(none)"
    // keeps a refused query apart from an empty payload.
    static std::string Payload(int bank, int item, int kind)
    {
        const CDataContainer* c = DataMgr_GetContainer(bank, item, kind);
        return c ? std::string(static_cast<const char*>(c->GetData()), c->GetDataSize()) : std::string("(none)");
    }
    DataBankHost host;
    IzErrorCapture capture;
};

TEST_F(DataBankLoad, ContainerItemsTakeTheirKindByTag)
{
    struct Item {
        const char* tag;
        int kind;
    };
    // The last two tags have no kind. Such items still take up an index, so the items after them
    // would keep their numbers.
    const Item items[] = {{"HCCL", DATAKIND_HCCL}, {"HBCL", DATAKIND_HBCL}, {"ABDA", DATAKIND_ABDA},
                          {"ABRS", DATAKIND_ABRS}, {"HCSA", DATAKIND_HCSA}, {"HCSC", DATAKIND_HCSC},
                          {"HNFN", DATAKIND_HNFN}, {"HSND", DATAKIND_HSND}, {"IZCA", DATAKIND_NONE},
                          {"ZZZZ", DATAKIND_NONE}};
    std::vector<CkItem> first, second;
    for (size_t i = 0; i < std::size(items); ++i) {
        // CkItem takes a reference to a five-character array, which a pointer from the table
        // cannot give, so the tag is copied with its closing zero.
        char tag[5];
        memcpy(tag, items[i].tag, 5);
        (i < 4 ? first : second).push_back(CkItem(reinterpret_cast<const char(&)[5]>(tag), "item" + std::to_string(i)));
    }
    // The empty middle list must not disturb the numbering: item 4, the first of the third list,
    // follows directly on item 3, the last of the first.
    host.Write(110, {first, {}, second});
    // Load only queues the request. Steps then alternates the job manager and the file server
    // until the queue is empty, so nothing can be queried before it returns.
    host.Load(110);
    host.Steps();
    ASSERT_EQ(1, DataMgr_IsLoadDataBank(110));
    ASSERT_EQ(int(std::size(items)), DataMgr_GetDataNum(110)) << "items run across the lists";
    for (size_t i = 0; i < std::size(items); ++i) {
        SCOPED_TRACE(items[i].tag);
        EXPECT_EQ(items[i].kind, DataMgr_GetKind(110, int(i)));
        if (items[i].kind == DATAKIND_NONE) {
            EXPECT_EQ(nullptr, DataMgr_GetData(110, int(i)));
            continue;
        }
        HyContainer* object = DataMgr_GetData(110, int(i));
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(DATACONTAINER_TYPE, object->GetTag());
        EXPECT_TRUE(object->IsDone());
        EXPECT_EQ(3, object->m_dataType);
        // The payload names its own index, so this also catches items that come out in the wrong
        // order.
        EXPECT_EQ("item" + std::to_string(i), Payload(110, int(i), items[i].kind));
        // The typed accessors answer null for any other kind.
        EXPECT_EQ(nullptr, DataMgr_GetContainer(110, int(i), items[i].kind == DATAKIND_HCCL ? DATAKIND_HBCL : DATAKIND_HCCL));
        EXPECT_EQ(nullptr, DataMgr_GetContainer(110, int(i), DATAKIND_HMDL));
        EXPECT_EQ(nullptr, DataMgr_GetModel(110, int(i)));
        EXPECT_EQ(nullptr, DataMgr_GetMotion(110, int(i)));
        EXPECT_EQ(nullptr, DataMgr_GetTexture(110, int(i)));
        EXPECT_EQ(nullptr, DataMgr_GetCameraMotion(110, int(i)));
        EXPECT_EQ(nullptr, DataMgr_GetLightMotion(110, int(i)));
    }
    EXPECT_EQ(0, g_pDataMgr->GetObject3DNum(110));
    // The whole output is compared: the two tags without a kind are passed over without a message.
    EXPECT_EQ("entry : stage01_00\n", DataBankHost::Ours(capture.Take()));
}

TEST_F(DataBankLoad, QueriesAnswerOutsideTheirRange)
{
    host.Write(110, {{CkData("HCCL", "x")}});
    host.Load(110);
    host.Steps();
    CDataManager& m = *g_pDataMgr;
    // One below the range, the first past it, and 0x10000, whose low 16 bits are 0, so that an
    // index cut to 16 bits would pass for bank 0.
    for (int bank : {-1, DATABANK_NUM, 0x10000}) {
        SCOPED_TRACE(bank);
        EXPECT_EQ(0, m.IsLoadDataBank(bank));
        // The type answers -1 because 0 is a real class; the bind column falls back to 1.
        EXPECT_EQ(-1, m.GetDataBankType(bank));
        EXPECT_EQ(1, m.GetDataBankBind(bank));
        EXPECT_EQ(0, m.GetDataNum(bank));
        EXPECT_EQ(0, m.GetKind(bank, 0));
        EXPECT_EQ(nullptr, m.GetShaderDrawObjFlagTbl(bank));
        EXPECT_EQ(nullptr, m.GetData(bank, 0));
        EXPECT_EQ(nullptr, m.GetObject3D(bank, 0));
        EXPECT_EQ(nullptr, m.DuplicateObject3D(bank, 0));
    }
    // Bank 110 holds one item, at index 0, so these are the nearest indices on either side of it.
    for (int item : {-1, 1}) {
        EXPECT_EQ(0, m.GetKind(110, item));
        EXPECT_EQ(nullptr, m.GetData(110, item));
    }
    // The bank is loaded, but without a model in it there is no 3D object to hand out.
    EXPECT_EQ(nullptr, m.GetObject3D(110, 0));
    // A bank that is not loaded answers 0 and null but keeps its table columns.
    EXPECT_EQ(0, m.GetDataNum(116));
    EXPECT_EQ(0, m.GetDataBankBind(116));
    EXPECT_EQ(3, m.GetDataBankType(116));
    EXPECT_EQ(ShaderFlagTbl_LOW, m.GetShaderDrawObjFlagTbl(69));
    EXPECT_EQ(ShaderFlagTbl_STANDARD, m.GetShaderDrawObjFlagTbl(116));
}

// A bank without lists and one with two empty lists both count as loaded while their item table
// stays null, so a null table does not mean that a bank is not loaded.
TEST_F(DataBankLoad, AnEmptyBankLoadsWithEmptyTables)
{
    host.WriteBytes(59, CkWriteBank({}));
    host.Write(60, {{}, {}});
    host.Load(59);
    host.Load(60);
    host.Steps();
    for (int bank : {59, 60}) {
        EXPECT_EQ(1, DataMgr_IsLoadDataBank(bank)) << bank;
        EXPECT_EQ(0, DataMgr_GetDataNum(bank));
        EXPECT_EQ(nullptr, DataBankEntryInfo[bank].items);
    }
    EXPECT_EQ("entry : advertise\nentry : common\n", DataBankHost::Ours(capture.Take()));
}

TEST_F(DataBankLoad, AMissingOrDamagedFileIsRefusedWithOneLine)
{
    const std::string good = CkWriteBank({{CkData("HCCL", "payload"), CkData("HBCL", "more")}});
    std::string lying = good;
    lying[7] = char(0x7F); // the container's data size reaches far past the file
    struct Case {
        const char* name;
        const std::string* bytes; // null: no file
        const char* line;
    };
    const std::string truncated = good.substr(0, good.size() / 2);
    const std::string noise(300, char(0xA5));
    // "couldn't read" stands for a file that is not there, "couldn't open" for one whose contents
    // are refused. The missing case has to come first, as each later one leaves a file in the
    // folder.
    const Case cases[] = {
        {"missing", nullptr, "couldn't read databank stage01_00.bnk"},
        {"empty", &noise, "couldn't open databank stage01_00.bnk"},
        {"truncated", &truncated, "couldn't open databank stage01_00.bnk"},
        {"lying size", &lying, "couldn't open databank stage01_00.bnk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes)
            host.WriteBytes(110, *c.bytes);
        host.Load(110);
        host.Steps();
        const std::string printed = capture.Take();
        EXPECT_NE(std::string::npos, printed.find(c.line)) << printed;
        size_t lines = 0;
        // Counts the word over all the output, so a second complaint about the same load fails the
        // test whatever its wording around that word.
        for (size_t at = printed.find("databank"); at != std::string::npos; at = printed.find("databank", at + 1))
            ++lines;
        EXPECT_EQ(1u, lines) << "one line of ours: " << printed;
        EXPECT_EQ(0, DataMgr_IsLoadDataBank(110));
        EXPECT_EQ(1, DataMgr_IsLoadFailed(110)) << "a user can tell it will not come";
        EXPECT_EQ(DATABANK_STATE_NONE, DataBankEntryInfo[110].state & DATABANK_STATE_MASK);
        EXPECT_EQ(nullptr, DataBankEntryInfo[110].items);
        // The manager itself must be idle again, with no step under way and no buffer held, or the
        // next request could not start.
        EXPECT_EQ(-1, g_pDataMgr->m_Step);
        EXPECT_EQ(nullptr, g_pDataMgr->m_pBuffer);
        // A refused load does not block the bank: each pass ends in a forced free, and the next
        // one requests the same bank again.
        g_pJobMgr->ReqFreeDataBank(110, 1);
        host.Steps();
    }
    // The same bank loads once its file is sound.
    host.WriteBytes(110, good);
    host.Load(110);
    host.Steps();
    EXPECT_EQ(1, DataMgr_IsLoadDataBank(110));
    EXPECT_EQ(0, DataMgr_IsLoadFailed(110));
    EXPECT_EQ("more", Payload(110, 1, DATAKIND_HBCL));
}

TEST_F(DataBankLoad, RequestsAreCountedAndTheCountWraps)
{
    host.Write(110, {{CkData("HCCL", "x")}});
    // The count shares the state word with the load state, so it is masked out and shifted down
    // before comparing.
    auto refs = [] { return (DataBankEntryInfo[110].state & DATABANK_REF_MASK) >> DATABANK_REF_SHIFT; };
    host.Load(110);
    host.Load(110);
    host.Steps();
    // The second request for a bank adds to the count, and each plain free takes one off; the bank
    // goes when the count reaches 0.
    EXPECT_EQ(2u, refs());
    g_pJobMgr->ReqFreeDataBank(110, 0);
    host.Steps();
    EXPECT_EQ(1, DataMgr_IsLoadDataBank(110)) << "requested twice, freed once";
    g_pJobMgr->ReqFreeDataBank(110, 0);
    host.Steps();
    EXPECT_EQ(0, DataMgr_IsLoadDataBank(110));
    EXPECT_EQ(0u, refs());
    EXPECT_NE(std::string::npos, capture.Take().find("free : stage01_00\n"));

    // 256 requests count as none: the next plain free unloads.
    for (int i = 0; i < 256; ++i) {
        host.Load(110);
        host.Steps();
    }
    EXPECT_EQ(1, DataMgr_IsLoadDataBank(110));
    // The count runs from 0 to 255, so the 256th request brings it back to 0 while the bank stays
    // loaded. The loaded state therefore cannot be told from the count.
    EXPECT_EQ(0u, refs());
    g_pJobMgr->ReqFreeDataBank(110, 0);
    host.Steps();
    EXPECT_EQ(0, DataMgr_IsLoadDataBank(110));

    // A forced free unloads whatever the count.
    host.Load(110);
    host.Load(110);
    host.Steps();
    g_pJobMgr->ReqFreeDataBank(110, 1);
    host.Steps();
    EXPECT_EQ(0, DataMgr_IsLoadDataBank(110));
}

TEST_F(DataBankLoad, AClassFreeKeepsTheResidentClasses)
{
    // Bank 0 is of class 0, bank 7 of class 1, and 59 and 110 are of class 3. Each is requested
    // twice, so a free that only took one off the count would leave 59 and 110 loaded.
    const int banks[] = {0, 7, 59, 110};
    for (int bank : banks) {
        host.Write(bank, {{CkData("HCCL", std::to_string(bank))}});
        host.Load(bank);
        host.Load(bank);
    }
    host.Steps();
    g_pJobMgr->ReqFreeAllDataBank(3);
    host.Steps();
    EXPECT_EQ(1, DataMgr_IsLoadDataBank(0));
    EXPECT_EQ(1, DataMgr_IsLoadDataBank(7));
    EXPECT_EQ(0, DataMgr_IsLoadDataBank(59)) << "freed whatever its count";
    EXPECT_EQ(0, DataMgr_IsLoadDataBank(110));
    // Without a class the request takes every bank, the resident ones included.
    g_pJobMgr->ReqFreeAllDataBank();
    host.Steps();
    for (int bank : banks)
        EXPECT_EQ(0, DataMgr_IsLoadDataBank(bank)) << bank;
}

TEST_F(DataBankLoad, AStepMakesObjectsFromAboutOneMebibyte)
{
    // Twelve quarter-mebibyte items: four a step, in three steps.
    std::vector<CkItem> items;
    // 1 << 18 is 262144 bytes, so four items make exactly 1048576. Each is filled with its own
    // letter, so the contents can be told apart afterwards.
    for (int i = 0; i < 12; ++i)
        items.push_back(CkData("HCCL", std::string(1u << 18, char('a' + i))));
    host.Write(110, {items});
    host.Load(110);
    std::vector<int> madePerCall;
    int lastItem = 0;
    // The limit on n ends the test if the queue never empties. The jobs are run by hand here
    // because Steps would hide what each single call achieves.
    for (int n = 0; n < 1000 && g_pJobMgr->GetNumQueuedJob(); ++n) {
        // Read before the call, which may move the load on to another step. Only calls that begin
        // in step 3, where objects are made, are counted, by how far m_DataNo advances: 0 to 4, 8
        // and 12.
        const int step = g_pDataMgr->m_Step;
        g_pJobMgr->DoAJob();
        if (step == 3 && g_pDataMgr->m_DataNo != lastItem) {
            madePerCall.push_back(g_pDataMgr->m_DataNo - lastItem);
            lastItem = g_pDataMgr->m_DataNo;
        }
        IzFileServerExecute();
    }
    EXPECT_EQ((std::vector<int>{4, 4, 4}), madePerCall);
    ASSERT_EQ(1, DataMgr_IsLoadDataBank(110));
    // Item 11 is filled with 'a' + 11, which is 'l', so the last step delivered the right data at
    // full length.
    EXPECT_EQ(std::string(1u << 18, 'l'), Payload(110, 11, DATAKIND_HCCL));
}

} // namespace
