// The data manager's and job queue's services as the rest of the game calls them.
// Banks are numbered 0..DATABANK_NUM-1 and hold items numbered across the whole bank
// file; every query answers 0 or null for a bank that is not loaded or an item out of
// range.
#pragma once

#include <cstdint>

#include "graphics/HyContainer.h"

class HyContainer;
class HyModel;
class HyMotion;
class HyTexture;
class HyCameraMotion;
class HyLightMotion;
class HyMorphMotion;
class HyMorphTarget;
class HyObject3D;
class CDataContainer;
class IzFile;
struct IzChunk;

// Item kinds, by the tag of the item's chunk in the bank file.
enum {
    DATAKIND_NONE = 0,
    DATAKIND_HMDL = 1,
    DATAKIND_HMOT = 2,
    DATAKIND_HMAT = 3,
    DATAKIND_HTEX = 4,
    DATAKIND_HTSF = 5,
    DATAKIND_HCCL = 6,
    DATAKIND_HBCL = 7,
    DATAKIND_HCAM = 8,
    DATAKIND_HLIT = 9,
    DATAKIND_ABDA = 10,
    DATAKIND_ABRS = 11,
    DATAKIND_HCSA = 12,
    DATAKIND_HCSC = 13,
    DATAKIND_HNFN = 14,
    DATAKIND_HMMT = 15,
    DATAKIND_HMRT = 16,
    DATAKIND_HTTB = 17,
    DATAKIND_HSND = 18,
    DATAKIND_HDDM = 19,
    DATAKIND_VMDL = 20,
};

// The kind an item of chunk tag `tag` (its four bytes) becomes when its bank loads.
inline int DataMgr_KindOfTag(const char* tag)
{
    static constexpr char kTags[][5] = {"HMDL", "HMOT", "HMAT", "HTEX", "HTSF", "HCCL", "HBCL",
                                        "HCAM", "HLIT", "ABDA", "ABRS", "HCSA", "HCSC", "HNFN",
                                        "HMMT", "HMRT", "HTTB", "HSND", "HDDM", "VMDL"};
    for (int k = 0; k < int(sizeof kTags / sizeof kTags[0]); ++k)
        if (tag[0] == kTags[k][0] && tag[1] == kTags[k][1] && tag[2] == kTags[k][2] && tag[3] == kTags[k][3])
            return DATAKIND_HMDL + k;
    return DATAKIND_NONE;
}
static_assert(DATAKIND_VMDL - DATAKIND_HMDL == 19, "one tag per kind, in kind order");

// The cell-sprite pair as the content holds it: a scene is an "HCSC" item, its
// texture-crop table an "HCSA" item. The tags read the other way round, so readers
// name what they want.
enum {
    DATAKIND_CS_SCENE = DATAKIND_HCSC,
    DATAKIND_CS_CROPS = DATAKIND_HCSA,
};

// A data-bank job as the job queue hands it over: the sub-type and its argument.
enum {
    DATABANK_JOB_ENTRY = 1,
    DATABANK_JOB_FREE = 2,
    DATABANK_JOB_FREE_CLASS = 3,
    DATABANK_JOB_FREE_ALL = 4,
};
struct DATABANK_JOB {
    int32_t sub;
    int32_t param; // bank in bits 0-15; load: bind in bit 30; free: force in bits 28-29
};
static_assert(sizeof(DATABANK_JOB) == 8);
// A load's further requests, made while it was queued, counted in bits 16-23 (8 bits
// that wrap, as the bank's own count does).
constexpr int DATABANK_JOB_MORE_SHIFT = 16;
constexpr int32_t DATABANK_JOB_MORE_MASK = 0xFF << DATABANK_JOB_MORE_SHIFT;

// Load states of a bank (low 3 bits of its state word); bits 3-10 count requests.
enum {
    DATABANK_STATE_NONE = 0,
    DATABANK_STATE_LOADING = 1,
    DATABANK_STATE_LOADED = 2,
    DATABANK_STATE_FREEING = 3,
};
constexpr uint32_t DATABANK_STATE_MASK = 7;
constexpr int DATABANK_REF_SHIFT = 3;
constexpr uint32_t DATABANK_REF_MASK = 0xFFu << DATABANK_REF_SHIFT;
// Set when the bank's last load failed (its file missing or unreadable, or an item its
// reader refused), so that a user can tell a bank that will not come from one still
// on its way; cleared when a load of the bank starts again.
constexpr uint32_t DATABANK_LOAD_FAILED = 1u << 11;

struct DATABANKITEM {
    HyContainer* object;
    int32_t kind;
};
static_assert(sizeof(DATABANKITEM) == 8);

struct DATABANKOBJ3D {
    HyObject3D* object;
    int16_t model;   // item index, -1 for none
    int16_t texture; // item index, -1 for none
};
static_assert(sizeof(DATABANKOBJ3D) == 8);

struct DATABANKENTRYINFO {
    int32_t num;
    DATABANKITEM* items;
    int32_t obj3dNum;
    DATABANKOBJ3D* obj3d;
    uint32_t state;
    unsigned long long* shaderTbl;
};
static_assert(sizeof(DATABANKENTRYINFO) == 24);

extern DATABANKENTRYINFO DataBankEntryInfo[];

// The common texture archives that every texture table is built against; banks 0..6
// fill slot 0..6 with their texture archive while they are loaded.
constexpr int DATABANK_COMMONTEX_NUM = 7;
extern HyTexture* DataBankCommonTextureTbl[DATABANK_COMMONTEX_NUM];
extern const int32_t CommonTexBankNo2BankNo[DATABANK_COMMONTEX_NUM];

// The object made for container kinds: the chunk as it stands, under the type "DCNT".
class CDataContainer : public HyContainer {
public:
    // `length` bounds the chunk as the base's copy does (0 trusts its stored sizes).
    explicit CDataContainer(void* chunk, unsigned int length = 0);
    ~CDataContainer() override;

    void PreMoveChunk(void*, const void*) override {}
    void PostMoveChunk(const void*, void*) override {}

    // The chunk's payload (its start plus its header size); null without a chunk.
    void* GetData() const;
    // Bytes of the payload; 0 without a chunk.
    uint32_t GetDataSize() const;
};

constexpr uint32_t DATACONTAINER_TYPE = IzMakeTag("DCNT");

// The bank whose file is read for `bank` under these settings (the bank keeps its
// number; only the file differs).
int DataBankFileNo(int bank, int bloodColor, int language);

class CDataManager {
public:
    CDataManager();
    ~CDataManager();

    int Init();
    int Finish();

    // Job step: 0 job over (go on at once), 1 job over, 2 call again.
    int DoAJob(const DATABANK_JOB* job);
    // Adds `count` requests to the bank's reference count (8 bits, wrapping).
    void CountRequests(int bank, int count);

    int IsLoadDataBank(int bank) const;
    int IsLoadFailed(int bank) const;
    int GetDataBankType(int bank) const;
    int GetDataBankBind(int bank) const;
    int GetDataNum(int bank) const;
    int GetObject3DNum(int bank) const;
    int GetKind(int bank, int item) const;
    unsigned long long* GetShaderDrawObjFlagTbl(int bank) const;
    HyContainer* GetData(int bank, int item) const;
    HyObject3D* GetObject3D(int bank, int index) const;
    HyObject3D* DuplicateObject3D(int bank, int index) const;

    int DoAJob_Entry00();
    int DoAJob_Entry01();
    int DoAJob_Entry02();
    int DoAJob_Entry02_01();
    int DoAJob_Entry02_02();
    int DoAJob_Free00();

    int32_t m_JobSub;
    int32_t m_JobParam;
    int32_t m_Step; // -1 while no job runs
    IzFile* m_pFile;
    int32_t m_BankNo;
    int32_t m_Bind;
    DATABANKENTRYINFO* m_pEntry;
    uint8_t* m_pBuffer;     // the bank file, ours until the load ends
    uint32_t m_BufferSize;  // bytes read
    int32_t m_ListNum;
    int32_t m_CnkNum;
    int32_t m_ListNo;
    int32_t m_CnkNo;
    int32_t m_DataNo;
    HyTexture* m_pListTexture;
    int32_t m_ListTopNo;
    int32_t m_FreeAll;  // raised while every bank is being freed
    int32_t m_Reserved;

private:
    void _freeBank(int bank);
    void _unloadEntry(int bank);
    int _free1Data(DATABANKITEM* item);
    void _entry1Data(IzChunk* chunk, DATABANKITEM* item);
    void _entryTextureTables();
    int _entryBankObject3D();
    void _prepareObject3D();
    void _loadFailed(const char* why);
    void _releaseBuffer();
    // Bytes of the buffer from `p` to its end (0 outside it).
    uint32_t _bytesFrom(const void* p) const;
};

extern CDataManager* g_pDataMgr;

void DataMgr_Init();
void DataMgr_Finish();
int DataMgr_IsLoadDataBank(int bank);
// The bank's last load failed (see DATABANK_LOAD_FAILED).
int DataMgr_IsLoadFailed(int bank);
int DataMgr_GetDataBankBind(int bank);
int DataMgr_GetDataNum(int bank);
int DataMgr_GetKind(int bank, int item);
unsigned long long* DataMgr_GetShaderDrawObjFlagTbl(int bank);
// The item's object whatever its kind; callers that know what they want use the
// typed accessors below instead.
HyContainer* DataMgr_GetData(int bank, int item);
HyObject3D* DataMgr_GetObject3D(int bank, int index);
// A copy the caller owns and deletes; null when the bank has no such object.
HyObject3D* DataMgr_DuplicateObject3D(int bank, int index);

// Typed accessors: the item's object when the item is of the kind asked for, else
// null, so that a content error skips what wanted the item instead of handing one
// kind of object to code that reads another.
HyModel* DataMgr_GetModel(int bank, int item);               // HMDL or VMDL
HyMotion* DataMgr_GetMotion(int bank, int item);             // HMOT
HyMotion* DataMgr_GetMaterialMotion(int bank, int item);     // HMAT
HyCameraMotion* DataMgr_GetCameraMotion(int bank, int item); // HCAM
HyLightMotion* DataMgr_GetLightMotion(int bank, int item);   // HLIT
HyTexture* DataMgr_GetTexture(int bank, int item);           // HTEX, HTSF, HTTB or HDDM
HyMorphMotion* DataMgr_GetMorphMotion(int bank, int item);   // HMMT
HyMorphTarget* DataMgr_GetMorphTarget(int bank, int item);   // HMRT
// A container item (HCCL, HBCL, ABDA, ABRS, HCSA, HCSC, HNFN, HSND) of exactly `kind`.
CDataContainer* DataMgr_GetContainer(int bank, int item, int kind);

void JobMgr_Init();
void JobMgr_Finish();
int JobMgr_DoAJob();
int JobMgr_Flush();
int JobMgr_GetNumQueuedJob();
int JobMgr_ReqFreeAllDataBank();
void JobMgr_ReqEntryGarbageCollection();
