/*
 * Loads numbered data banks from .bnk files, turns their chunks into typed engine objects and
 * frees them again. A job enters through DoAJob, which is called repeatedly while it returns 2: a
 * load starts the file read, polls it, takes over the buffer, makes the items list by list, and
 * last builds the 3D objects. The members of CDataManager describe the one load in progress, while
 * DataBankEntryInfo keeps the result for each bank. Queries on a bank's contents answer only once
 * its state is loaded, so a half-built bank stays invisible. The free functions at the end forward
 * to g_pDataMgr and check an item's kind before casting it.
 */
#include "game/frame/data/DataMgr.h"

#include "audio/ArSystem.h"
#include "game/frame/app/MyApp.h"
#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/render/PrepareDraw.h"
#include "game/frame/render/ShaderFlagTbl.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyLight.h"
#include "graphics/HyModel.h"
#include "graphics/HyMorph.h"
#include "graphics/HyNnStandardShader.h"
#include "graphics/HyObject3D.h"
#include "graphics/HyTexture.h"
#include "graphics/HyTextureSystem.h"
#include "kf_varn/KfMath.h"
#include "system/IzAdxSystem.h"
#include "system/IzFile.h"
#include "system/IzFileBase.h"
#include "system/IzFileServer.h"
#include "system/IzHeap.h"
#include "system/IzIZCA.h"
#include "system/iz_timer.h"

#include <cstdio>
#include <cstring>
#include <new>

// The state word of an entry packs three things: the load state, the failed flag and an 8-bit
// reference count. Change one part through its mask so that the others survive.
DATABANKENTRYINFO DataBankEntryInfo[DATABANK_NUM];
// Borrowed pointers to the texture archives of the lowest-numbered banks, which own them. Texture
// tables of other banks are built against these slots, so the common banks have to be loaded first
// for their textures to be found.
HyTexture* DataBankCommonTextureTbl[DATABANK_COMMONTEX_NUM];
// Unloading finds a bank's common slot through this table, but loading uses the bank number itself
// as the slot. The two agree only while the table maps each number to itself.
const int32_t CommonTexBankNo2BankNo[DATABANK_COMMONTEX_NUM] = {0, 1, 2, 3, 4, 5, 6};
CDataManager* g_pDataMgr = nullptr;

namespace {

// A load step makes objects from at most this much chunk data, so that a bank
// loading one step a frame keeps the frame going.
constexpr uint32_t kStepBytes = 1u << 20;
constexpr unsigned long long kPrepareDrawFlags = 0x10000;

int KindOfTag(const IzChunk* chunk) { return DataMgr_KindOfTag(reinterpret_cast<const char*>(chunk->id)); }

// The array type admits only four-character literals. Four bytes are compared, so the chunk id
// needs no terminator.
bool TagIs(const IzChunk* chunk, const char (&tag)[5]) { return memcmp(chunk->id, tag, 4) == 0; }

bool BankInRange(int bank) { return bank >= 0 && bank < DATABANK_NUM; }
bool IsModelKind(int kind) { return kind == DATAKIND_HMDL || kind == DATAKIND_VMDL; }
// This is a range test, so it depends on the order of the kind constants. A kind placed outside
// the range would be neither checked for failure after a load nor released by _free1Data.
bool IsObjectKind(int kind) { return kind >= DATAKIND_HMDL && kind <= DATAKIND_VMDL; }
bool IsTextureKind(int kind)
{
    return kind == DATAKIND_HTEX || kind == DATAKIND_HTSF || kind == DATAKIND_HTTB || kind == DATAKIND_HDDM;
}
uint32_t StateOf(const DATABANKENTRYINFO& e) { return e.state & DATABANK_STATE_MASK; }
// Touches the state bits alone; the failed flag and the reference count stay as they were.
void SetState(DATABANKENTRYINFO& e, uint32_t state) { e.state = (e.state & ~DATABANK_STATE_MASK) | state; }

// Containers are released to the object manager, which deletes them once no draw
// entry of the frame can still reach them.
void Release(HyContainer* object)
{
    if (object)
        object->Destroy();
}

} // namespace

// ---------------------------------------------------------------------------
// CDataContainer

CDataContainer::CDataContainer(void* chunk, unsigned int length) : HyContainer(chunk, length)
{
    m_tag = DATACONTAINER_TYPE;
    // When the base class has already flagged a failure, the ready bit stays off and the load's
    // final check rejects the item.
    if (!(m_status & HY_CONTAINER_FAILED)) {
        m_dataType = 3;
        m_status |= HY_CONTAINER_READY;
    }
}

CDataContainer::~CDataContainer() = default;

void* CDataContainer::GetData() const
{
    // The result points behind the header inside the container's own chunk, so it is valid only
    // while the container lives.
    IzChunk* chunk = static_cast<IzChunk*>(GetChunk());
    return chunk ? chunk->Data() : nullptr;
}

uint32_t CDataContainer::GetDataSize() const
{
    const IzChunk* chunk = static_cast<const IzChunk*>(GetChunk());
    return chunk ? chunk->dataSize : 0;
}

// ---------------------------------------------------------------------------
// Tables

int DataBankFileNo(int bank, int bloodColor, int language)
{
    // The mild replacement runs first and the language lookup then works on its result. Neither
    // loop stops at a match, so a later row can replace the number again: with rows 10 to 20 and
    // 20 to 30 in that order, bank 10 would end as 30. Column 0 of a language row is the number to
    // match, and language 0 keeps the number as it is.
    int file = bank;
    if (bloodColor == 1)
        for (const DATABANKFILEPAIR& p : MildBankFileTable)
            if (file == p.from)
                file = p.to;
    if (language != 0 && language < LANGBANKFILE_LANGUAGES)
        for (const auto& row : LangBankFileTable)
            if (file == row[0])
                file = row[language];
    return file;
}

namespace {

// Only the file name follows the replaced number. The entry, type and shader table stay those of
// the bank that was asked for.
int FileBankNo(int bank) { return DataBankFileNo(bank, ConfigMgr_GetBloodColor(), ConfigMgr_GetLanguage()); }

} // namespace

// ---------------------------------------------------------------------------
// CDataManager

CDataManager::CDataManager()
{
    Init();
    g_pDataMgr = this;
}

CDataManager::~CDataManager()
{
    Finish();
    // Another manager may have taken over the global meanwhile; its pointer must not be cleared
    // here.
    if (g_pDataMgr == this)
        g_pDataMgr = nullptr;
}

int CDataManager::Init()
{
    for (int bank = 0; bank < DATABANK_NUM; ++bank) {
        DATABANKENTRYINFO& e = DataBankEntryInfo[bank];
        e = DATABANKENTRYINFO{};
        const int tbl = DataBankTypeTable[bank].shaderTbl;
        // An index outside 0 to 2 gives a null table, which _entry1Data later hands to the model
        // reader as it is.
        e.shaderTbl = tbl >= 0 && tbl < 3 ? ShaderFlagTblList[tbl] : nullptr;
    }
    for (HyTexture*& slot : DataBankCommonTextureTbl)
        slot = nullptr;
    m_JobSub = 0;
    m_JobParam = 0;
    // -1 means that no job is running, and tells DoAJob to accept the next one.
    m_Step = -1;
    m_pFile = nullptr;
    m_BankNo = 0;
    m_Bind = 0;
    m_pEntry = nullptr;
    m_pBuffer = nullptr;
    m_BufferSize = 0;
    m_ListNum = m_CnkNum = m_ListNo = m_CnkNo = m_DataNo = 0;
    m_pListTexture = nullptr;
    m_ListTopNo = 0;
    m_FreeAll = 0;
    m_Reserved = 0;
    HyTextureSystemSetLoadBackGroundEnable(1);
    // With copying off, a queued texture reads its image straight from the bank file's buffer.
    // That is why the load waits for the queue and _releaseBuffer drains it before freeing.
    HyTextureSystemSetLoadBackGroundCopy(0);
    return 1;
}

int CDataManager::Finish()
{
    // Until DoAJob_Entry02 takes the buffer over, it belongs to the file object and goes with it;
    // afterwards _releaseBuffer frees it. Loaded banks are not touched here, since freeing them is
    // the work of the free jobs.
    delete m_pFile;
    m_pFile = nullptr;
    _releaseBuffer();
    HyTextureSystemSetLoadBackGroundCopy(1);
    HyTextureSystemSetLoadBackGroundEnable(0);
    return 1;
}

// --- Queries ---------------------------------------------------------------

int CDataManager::IsLoadDataBank(int bank) const
{
    // Loading and freeing both count as not loaded. The content queries below rely on this to keep
    // callers away from items that are still changing.
    return BankInRange(bank) && StateOf(DataBankEntryInfo[bank]) == DATABANK_STATE_LOADED ? 1 : 0;
}

int CDataManager::IsLoadFailed(int bank) const
{
    // The flag outlives the bank's return to the unloaded state, so a caller can still ask after
    // the job has ended. The next attempt to load the bank clears it.
    return BankInRange(bank) && (DataBankEntryInfo[bank].state & DATABANK_LOAD_FAILED) ? 1 : 0;
}

int CDataManager::GetDataBankType(int bank) const { return BankInRange(bank) ? DataBankTypeTable[bank].type : -1; }

// The type and bind come from the fixed table and are known whether or not the bank is loaded.
int CDataManager::GetDataBankBind(int bank) const { return BankInRange(bank) ? DataBankTypeTable[bank].bind : 1; }

int CDataManager::GetDataNum(int bank) const { return IsLoadDataBank(bank) ? DataBankEntryInfo[bank].num : 0; }

int CDataManager::GetObject3DNum(int bank) const
{
    return IsLoadDataBank(bank) ? DataBankEntryInfo[bank].obj3dNum : 0;
}

int CDataManager::GetKind(int bank, int item) const
{
    if (!IsLoadDataBank(bank) || item < 0 || item >= DataBankEntryInfo[bank].num)
        return DATAKIND_NONE;
    return DataBankEntryInfo[bank].items[item].kind;
}

unsigned long long* CDataManager::GetShaderDrawObjFlagTbl(int bank) const
{
    return BankInRange(bank) ? DataBankEntryInfo[bank].shaderTbl : nullptr;
}

HyContainer* CDataManager::GetData(int bank, int item) const
{
    if (!IsLoadDataBank(bank) || item < 0 || item >= DataBankEntryInfo[bank].num)
        return nullptr;
    // Null is possible in a loaded bank too, for example for a texture table that came out without
    // any units.
    return DataBankEntryInfo[bank].items[item].object;
}

HyObject3D* CDataManager::GetObject3D(int bank, int index) const
{
    // The index counts the models of the bank, not its items: in a bank of texture, model, table,
    // model, object 1 belongs to item 3. A slot may be null when no object was made for its model.
    if (!IsLoadDataBank(bank) || index < 0 || index >= DataBankEntryInfo[bank].obj3dNum)
        return nullptr;
    return DataBankEntryInfo[bank].obj3d[index].object;
}

HyObject3D* CDataManager::DuplicateObject3D(int bank, int index) const
{
    HyObject3D* source = GetObject3D(bank, index);
    // The bank keeps no record of the copy, so unloading the bank does not release it.
    return source ? new (std::nothrow) HyObject3D(source) : nullptr;
}

// --- The step machine --------------------------------------------------------

int CDataManager::DoAJob(const DATABANK_JOB* job)
{
    // The job is copied when it starts, and the argument is ignored until it ends. The caller
    // repeats the call while the result is 2; 1 means the job has ended, and 0 that it ended with
    // no bank loaded or freed, though a count may have changed.
    if (m_Step == -1) {
        m_JobSub = job->sub;
        m_JobParam = job->param;
        m_Step = 0;
        m_pFile = nullptr;
    }
    int result = 1;
    switch (m_JobSub) {
    case DATABANK_JOB_FREE:
        result = DoAJob_Free00();
        break;
    case DATABANK_JOB_FREE_CLASS:
        // Reference counts are not consulted: each loaded bank whose type equals the low 16 bits
        // goes, however many users it has.
        for (int bank = 0; bank < DATABANK_NUM; ++bank)
            if (DataBankTypeTable[bank].type == (m_JobParam & 0xFFFF) && IsLoadDataBank(bank))
                _freeBank(bank);
        result = 1;
        break;
    case DATABANK_JOB_FREE_ALL:
        m_FreeAll = 1;
        for (int bank = 0; bank < DATABANK_NUM; ++bank)
            if (IsLoadDataBank(bank))
                _freeBank(bank);
        m_FreeAll = 0;
        result = 1;
        break;
    // Any other sub code is a load, advanced by one step per call.
    default:
        switch (m_Step) {
        case 0:
            result = DoAJob_Entry00();
            break;
        // Each answers 2 while the load goes on, 1 when it ended it.
        case 1:
            result = DoAJob_Entry01();
            break;
        case 2:
            result = DoAJob_Entry02();
            break;
        case 3:
            result = DoAJob_Entry02_01();
            break;
        case 4:
            result = DoAJob_Entry02_02();
            break;
        default:
            result = 1;
            break;
        }
        break;
    }
    if (result == 0 || result == 1)
        m_Step = -1;
    return result;
}

void CDataManager::CountRequests(int bank, int count)
{
    // The count moves whatever state the bank is in. A negative count subtracts, because the sum
    // is cut to 8 bits: 3 and -1 give 2.
    if (!BankInRange(bank))
        return;
    DATABANKENTRYINFO& e = DataBankEntryInfo[bank];
    // The count is 8 bits and wraps: 256 requests count as none.
    const uint32_t refs = ((e.state >> DATABANK_REF_SHIFT) + uint32_t(count)) & 0xFF;
    e.state = (e.state & ~DATABANK_REF_MASK) | (refs << DATABANK_REF_SHIFT);
}

int CDataManager::DoAJob_Entry00()
{
    const int bank = m_JobParam & 0xFFFF;
    if (!BankInRange(bank)) {
        IzErrorPrint("databank %d is out of range", bank);
        return 0;
    }
    DATABANKENTRYINFO& e = DataBankEntryInfo[bank];
    // The job stands for one request plus the extra ones packed into its parameter, so a field of
    // 2 adds 3. Counting comes before the state test because a request for a bank that is already
    // loaded must still hold it. A failed load keeps its count.
    CountRequests(bank, 1 + ((m_JobParam & DATABANK_JOB_MORE_MASK) >> DATABANK_JOB_MORE_SHIFT));
    if (StateOf(e) != DATABANK_STATE_NONE)
        return 0;
    IzPrint("entry : %s\n", DataBankTypeTable[bank].name);
    // A failure left from an earlier attempt must not be taken for the outcome of this one.
    e.state &= ~DATABANK_LOAD_FAILED;
    SetState(e, DATABANK_STATE_LOADING);
    m_BankNo = bank;
    m_pEntry = &e;
    char name[64];
    snprintf(name, sizeof name, "%s.bnk", DataBankTypeTable[FileBankNo(bank)].name);
    m_pFile = new (std::nothrow) IzFile("data+", name);
    if (!m_pFile || !m_pFile->ReadHeap(nullptr, 0, 0)) {
        // Returning 1 says only that the job is over; IsLoadFailed tells failure from success.
        _loadFailed("couldn't read");
        return 1;
    }
    m_Step = 1;
    return 2;
}

int CDataManager::DoAJob_Entry01()
{
    // Polls without blocking. A missing file object also moves on, and the next step reports it.
    if (!m_pFile || !m_pFile->IsBusy())
        m_Step = 2;
    return 2;
}

int CDataManager::DoAJob_Entry02()
{
    // A file that is missing or unreadable ends the job here, with the bank unloaded
    // and nothing handed on.
    if (!m_pFile || m_pFile->CheckError() || !m_pFile->GetBuffer()) {
        _loadFailed("couldn't read");
        return 1;
    }
    // The buffer is ours from here: the file object frees its buffer when deleted.
    IzFileBase* impl = m_pFile->GetFile();
    m_pBuffer = static_cast<uint8_t*>(impl->m_buffer);
    m_BufferSize = uint32_t(m_pFile->GetSize());
    // Without this, the delete below would free the memory that m_pBuffer now owns.
    impl->m_buffer = nullptr;
    delete m_pFile;
    m_pFile = nullptr;

    // Either of the top two bits turns binding on: 0x40000005 names bank 5 with bind 1. The value
    // is passed to each model the bank makes.
    m_Bind = (m_JobParam & (3u << 30)) ? 1 : 0;
    if (!IzIZCA_Initialize(m_pBuffer, nullptr, nullptr, m_BufferSize)) {
        _loadFailed("couldn't open");
        return 1;
    }
    m_ListNum = int32_t(IzIZCA_GetNumList(m_pBuffer));
    const uint32_t items = IzIZCA_GetNumCnkAll(m_pBuffer);
    DATABANKENTRYINFO& e = *m_pEntry;
    e.num = int32_t(items);
    e.obj3dNum = 0;
    e.items = nullptr;
    // A bank of no items is an empty bank, not a failure.
    if (items) {
        e.items = static_cast<DATABANKITEM*>(IzHeapAlloc(items * sizeof(DATABANKITEM), 0));
        if (!e.items) {
            // _unloadEntry walks e.num items, so the count must not stay above zero while the
            // array is null.
            e.num = 0;
            _loadFailed("no memory for");
            return 1;
        }
        // An item whose chunk cannot be fetched is skipped later and keeps this cleared state,
        // with a null object.
        memset(e.items, 0, items * sizeof(DATABANKITEM));
    }
    m_ListNo = 0;
    m_CnkNo = 0;
    m_DataNo = 0;
    m_Step = 3;
    return 2;
}

int CDataManager::DoAJob_Entry02_01()
{
    DATABANKENTRYINFO& e = *m_pEntry;
    if (m_ListNo >= m_ListNum) {
        m_ListNo = 0;
        m_Step = 4;
        return 2;
    }
    // This can run twice for one list, when its first chunk has to wait for the texture server.
    // Nothing has advanced by then, so the same values are set again.
    if (m_CnkNo == 0) {
        m_CnkNum = int32_t(IzIZCA_GetNumCnkUnderList(m_pBuffer, uint32_t(m_ListNo)));
        m_pListTexture = nullptr;
        // Items are numbered through all lists. If list 0 holds 4 chunks, chunk 2 of list 1 is
        // item 6, and _entryTextureTables needs this base to find it.
        m_ListTopNo = m_DataNo;
    }
    uint32_t bytes = 0;
    // The budget is tested before a chunk, not after it, so each step makes progress even on a
    // chunk larger than the budget. Two chunks of 700 KB are both made in one step, and a third
    // waits for the next call.
    while (m_CnkNo < m_CnkNum && m_DataNo < e.num && bytes < kStepBytes) {
        IzChunk* chunk = IzIZCA_GetCnk(m_pBuffer, uint32_t(m_ListNo), uint32_t(m_CnkNo));
        // Texture archives wait for the texture server, which uploads them.
        if (chunk && (TagIs(chunk, "HTEX") || TagIs(chunk, "HDDM")) && HyTextureSystemGetServerBusy())
            return 2;
        DATABANKITEM& item = e.items[m_DataNo];
        if (chunk) {
            _entry1Data(chunk, &item);
            bytes += chunk->dataSize;
        }
        // Counted even when the model failed to load, so the number of object slots matches the
        // number of model items.
        if (IsModelKind(item.kind))
            ++e.obj3dNum;
        else if (item.kind == DATAKIND_HTEX && item.object) {
            HyTexture* texture = static_cast<HyTexture*>(item.object);
            // An archive in a common bank goes to the slot of that bank's number. Elsewhere it
            // serves the texture tables of its own list, and a later archive in the same list
            // replaces an earlier one.
            if (m_BankNo < DATABANK_COMMONTEX_NUM) {
                DataBankCommonTextureTbl[m_BankNo] = texture;
                IzErrorPrint("CommonTexRead[0201] %d %d", m_BankNo, m_BankNo);
            } else {
                m_pListTexture = texture;
            }
        } else if (item.kind == DATAKIND_HSND && m_DataNo == 0 && item.object) {
            // The package is the bank's first item; an "HSND" elsewhere is data only.
            CDataContainer* package = static_cast<CDataContainer*>(item.object);
            SoundMgr_SeEntryPackExec(m_BankNo, package->GetData(), package->GetDataSize());
        }
        // Both counters advance for a missing chunk too, which keeps item numbers in line with
        // chunk positions.
        ++m_CnkNo;
        ++m_DataNo;
    }
    if (m_CnkNo < m_CnkNum && m_DataNo < e.num)
        return 2;
    // Must run before m_ListNo moves on, since it reads the current list again together with its
    // first item number and its archive.
    _entryTextureTables();
    m_CnkNo = 0;
    if (++m_ListNo >= m_ListNum) {
        m_ListNo = 0;
        m_Step = 4;
    }
    return 2;
}

int CDataManager::DoAJob_Entry02_02()
{
    // Queued textures still read from the file buffer when copying is off, so the load holds here
    // until the queue is empty. With copying on there is nothing to wait for.
    if (HyTextureSystemGetServerBusy() && !HyTextureSystemGetLoadBackGroundCopy())
        return 2;
    if (_entryBankObject3D() > 0)
        _prepareObject3D();

    DATABANKENTRYINFO& e = *m_pEntry;
    int failed = 0;
    for (int i = 0; i < e.num; ++i) {
        // Items alone decide whether the bank is good. An empty slot among the 3D objects does not
        // fail the load.
        const DATABANKITEM& item = e.items[i];
        if (!IsObjectKind(item.kind))
            continue;
        // An object that could not be made at all fails as one that reports failure;
        // only a texture table may stay empty.
        const bool bad = item.object ? item.object->IsFailed() : item.kind != DATAKIND_HTTB;
        if (bad) {
            IzErrorPrint("couldn't init databank (%s,%d)", DataBankTypeTable[FileBankNo(m_BankNo)].name, i);
            failed = 1;
        }
    }
    if (failed) {
        // One bad item takes the whole bank down, so callers do not meet a loaded bank with some
        // of its models or motions missing.
        _unloadEntry(m_BankNo);
        e.state |= DATABANK_LOAD_FAILED;
    } else {
        // Set only after everything is built and checked, because this is what opens the bank to
        // the queries.
        SetState(e, DATABANK_STATE_LOADED);
    }
    // The objects keep copies of their chunks; what still reads the file is the
    // texture queue (see _releaseBuffer).
    _releaseBuffer();
    m_Step = 5;
    return 1;
}

int CDataManager::DoAJob_Free00()
{
    const int bank = m_JobParam & 0xFFFF;
    if (!IsLoadDataBank(bank))
        return 0;
    DATABANKENTRYINFO& e = DataBankEntryInfo[bank];
    // Either of bits 28 and 29 frees the bank at once, whatever its count.
    if (!(m_JobParam & (3 << 28))) {
        // A count that wrapped to 0 does not wrap back: the bank is freed.
        const int refs = int((e.state & DATABANK_REF_MASK) >> DATABANK_REF_SHIFT) - 1;
        // With a count of 3 the bank stays loaded at 2 and the job answers 0; with a count of 1
        // nothing is left and the bank is freed.
        if (refs > 0) {
            e.state = (e.state & ~DATABANK_REF_MASK) | (uint32_t(refs) << DATABANK_REF_SHIFT);
            return 0;
        }
    }
    _freeBank(bank);
    return 1;
}

// --- Items -----------------------------------------------------------------

uint32_t CDataManager::_bytesFrom(const void* p) const
{
    // Gives the bytes from p to the end of the bank file, or 0 when p lies outside it: in a buffer
    // of 1000 bytes, a pointer at offset 900 has 100 left.
    const uint8_t* b = static_cast<const uint8_t*>(p);
    if (!m_pBuffer || b < m_pBuffer || b >= m_pBuffer + m_BufferSize)
        return 0;
    return uint32_t(m_pBuffer + m_BufferSize - b);
}

void CDataManager::_entry1Data(IzChunk* chunk, DATABANKITEM* item)
{
    const int kind = KindOfTag(chunk);
    item->kind = kind;
    item->object = nullptr;
    // Every reader gets the chunk's length clipped to the buffer, so that sizes a
    // damaged bank states cannot lead it out of the file.
    const uint32_t chunkRoom = _bytesFrom(chunk);
    const uint32_t chunkLength = uint32_t(chunk->Extent() < chunkRoom ? chunk->Extent() : chunkRoom);
    void* data = chunk->Data();
    // The comparison keeps the subtraction from wrapping when the header alone fills the room.
    // With 300 bytes left, a stated extent of 500 and a header of 32, the payload is cut to 268
    // even if the chunk claims 400.
    const uint32_t dataRoom = chunk->headerSize < chunkLength ? chunkLength - chunk->headerSize : 0;
    const uint32_t dataLength = chunk->dataSize < dataRoom ? chunk->dataSize : dataRoom;
    // A length of 0 would mean "trust the stored sizes" to the readers.
    const bool hasData = dataLength > 0;
    // Stays null when a payload is empty or memory runs out. For the object kinds other than
    // texture tables, DoAJob_Entry02_02 treats that as a failure.
    HyContainer* object = nullptr;
    switch (kind) {
    case DATAKIND_HMDL:
    case DATAKIND_VMDL:
        if (hasData) {
            // The shader flag table is global state rather than an argument of HyModel. It is put
            // back to the default right after, so that models made elsewhere do not pick up this
            // bank's flags.
            HyNnSetShaderFlagTable(m_pEntry->shaderTbl);
            object = new (std::nothrow) HyModel(data, unsigned(m_Bind), dataLength);
            HyNnSetShaderFlagTable(zellDefaultDrawObjShaderFlagTbl);
        }
        break;
    case DATAKIND_HMOT:
    case DATAKIND_HMAT:
        if (hasData)
            object = new (std::nothrow) HyMotion(data, dataLength);
        break;
    case DATAKIND_HTEX:
    case DATAKIND_HTSF:
    case DATAKIND_HDDM:
        object = new (std::nothrow) HyTexture(data, 0, dataLength);
        break;
    case DATAKIND_HCAM:
        if (hasData)
            object = new (std::nothrow) HyCameraMotion(data, dataLength);
        break;
    case DATAKIND_HLIT:
        if (hasData)
            object = new (std::nothrow) HyLightMotion(data, dataLength);
        break;
    case DATAKIND_HMMT:
        if (hasData)
            object = new (std::nothrow) HyMorphMotion(data, dataLength);
        break;
    case DATAKIND_HMRT:
        if (hasData)
            object = new (std::nothrow) HyMorphTarget(data, dataLength);
        break;
    case DATAKIND_HTTB:
        // Made once its list is complete (the list's texture archive comes first).
        break;
    case DATAKIND_NONE:
        break;
    default:
        // The container gets the whole chunk, header included, because it finds its payload and
        // size through that header. The readers above get only the payload.
        object = new (std::nothrow) CDataContainer(chunk, chunkLength);
        break;
    }
    item->object = object;
}

void CDataManager::_entryTextureTables()
{
    DATABANKENTRYINFO& e = *m_pEntry;
    for (int c = 0; c < m_CnkNum; ++c) {
        IzChunk* chunk = IzIZCA_GetCnk(m_pBuffer, uint32_t(m_ListNo), uint32_t(c));
        if (!chunk || !TagIs(chunk, "HTTB"))
            continue;
        DATABANKITEM& item = e.items[m_ListTopNo + c];
        const uint32_t room = _bytesFrom(chunk);
        const uint32_t length = uint32_t(chunk->Extent() < room ? chunk->Extent() : room);
        HyTexture* table = new (std::nothrow)
            HyTexture(chunk, m_pListTexture, DataBankCommonTextureTbl, DATABANK_COMMONTEX_NUM, length);
        // A table that is broken or has no units becomes a null object, and the models that use it
        // are built without a texture.
        if (table && (table->IsFailed() || table->m_unitCount <= 0)) {
            Release(table);
            table = nullptr;
        }
        item.object = table;
        item.kind = DATAKIND_HTTB;
    }
}

int CDataManager::_entryBankObject3D()
{
    DATABANKENTRYINFO& e = *m_pEntry;
    if (e.obj3dNum <= 0)
        return 0;
    e.obj3d = static_cast<DATABANKOBJ3D*>(IzHeapAlloc(uint32_t(e.obj3dNum) * sizeof(DATABANKOBJ3D), 0));
    if (!e.obj3d) {
        // Without memory for the slots the bank still loads, but reports no 3D objects.
        e.obj3dNum = 0;
        return 0;
    }
    const VRDDMTBL& vr = VrBankHddmAssignTable[size_t(m_BankNo)];
    int made = 0;
    int cursor = 0;
    int textureCursor = 0;
    int vmdl = 0;
    // Makes one slot per model, in item order. The first HMDL takes the first HTTB of the bank,
    // the second takes the second, and so on: for items HMDL, HMDL, HTTB, HTTB the pairs are 0
    // with 2 and 1 with 3. VMDL models take their texture from the bank's assignment row instead.
    for (int k = 0; k < e.obj3dNum; ++k) {
        DATABANKOBJ3D& slot = e.obj3d[k];
        // Filled in advance because the exits below leave the slot empty, yet it must keep its
        // place so that later models keep their index.
        slot = {nullptr, -1, -1};
        while (cursor < e.num && !IsModelKind(e.items[cursor].kind))
            ++cursor;
        if (cursor >= e.num)
            continue;
        const int model = cursor++;
        int texture = -1;
        if (e.items[model].kind == DATAKIND_HMDL) {
            while (textureCursor < e.num && e.items[textureCursor].kind != DATAKIND_HTTB)
                ++textureCursor;
            if (textureCursor < e.num)
                texture = textureCursor++;
        } else {
            // One entry per "VMDL" model; a model past the row's end gets no texture.
            const int entry = vmdl < vr.count ? vr.entries[vmdl] : VRDDM_NONE;
            // Advanced before the test below, so a model that gets no object still uses up its
            // entry in the row.
            ++vmdl;
            if (entry == VRDDM_NO_OBJECT)
                continue;
            texture = entry;
            // The row names an item number. One beyond the bank, or of a kind that is not a
            // texture, is dropped, since the cast below does not check the type.
            if (texture >= 0 && (texture >= e.num || !IsTextureKind(e.items[texture].kind)))
                texture = VRDDM_NONE;
        }
        HyModel* modelObject = static_cast<HyModel*>(e.items[model].object);
        // Checked after the texture was chosen, so a failed model still uses up its table and the
        // following pairs do not shift.
        if (!modelObject || modelObject->IsFailed())
            continue;
        HyTexture* textureObject = texture >= 0 ? static_cast<HyTexture*>(e.items[texture].object) : nullptr;
        HyObject3D* object = new (std::nothrow) HyObject3D(modelObject, nullptr, textureObject);
        if (!object)
            continue;
        // Item numbers are stored in 16 signed bits, so a model or texture item must not lie above
        // 32767.
        slot = {object, int16_t(model), int16_t(texture)};
        ++made;
    }
    return made;
}

void CDataManager::_prepareObject3D()
{
    // Lives until the function returns, so its constructor and destructor bracket all the draws
    // below.
    CPrepareDraw prepare;

    const DATABANKENTRYINFO& e = *m_pEntry;
    for (int k = 0; k < e.obj3dNum; ++k) {
        // The whole bank is drawn in a single call. Running the servers once per object keeps file
        // reading and sound going meanwhile.
        IzFileServerExecute();
        IzAdxSystemExecute();
        ArServerExecute();
        if (AppSlowServerDue())
            SoundMgr_ExecServer();
        // In this mode the load did not wait for the texture queue, so textures may not be
        // uploaded yet and the draw is left out. The servers above still get their turn.
        if (HyTextureSystemGetLoadBackGroundEnable() && HyTextureSystemGetLoadBackGroundCopy())
            continue;
        HyObject3D* object = e.obj3d[k].object;
        if (!object)
            continue;
        if (object->m_texture) {
            object->m_texture->_setup(1);
            if (!object->m_texture->m_listReady)
                continue;
        }
        NNS_OBJECT* nn = object->m_model ? object->m_model->GetNnObject() : nullptr;
        if (!nn)
            continue;
        // Behind the eye and inside a one-pixel scissor box: nothing reaches the
        // picture, while textures and draw state are made ready for the first use.
        KfMatrixNNGL m;
        KfUnitMatrix(&m);
        // Moves the centre of the bounding sphere to (0, 0, radius). With centre (1, 2, 3) and
        // radius 5 the translation is (-1, -2, 2), which puts the centre at z = 5 and the sphere
        // between z = 0 and z = 10.
        const KfVectorNNGL at = {-nn->center.x, -nn->center.y, nn->radius - nn->center.z, 0.0f};
        KfSetMatrixTranslation(&m, &at);
        object->DrawDirectInitialPose(&m, kPrepareDrawFlags);
    }
}

void CDataManager::_loadFailed(const char* why)
{
    IzErrorPrint("%s databank %s.bnk", why, DataBankTypeTable[FileBankNo(m_BankNo)].name);
    delete m_pFile;
    m_pFile = nullptr;
    // Usable from any point of a load once m_BankNo is set, as each part accepts what has not been
    // made yet. The objects go before the buffer.
    _unloadEntry(m_BankNo);
    DataBankEntryInfo[m_BankNo].state |= DATABANK_LOAD_FAILED;
    _releaseBuffer();
    m_Step = -1;
}

void CDataManager::_releaseBuffer()
{
    if (!m_pBuffer)
        return;
    // A texture queued for the background upload without a copy of its own (the
    // manager runs the texture server with background copy off) reads its image from
    // the file itself: it is uploaded before the file goes. The load waits for the
    // queue before it ends, so normally nothing waits here; this keeps the file safe
    // when copying was switched on meanwhile or the manager ends while a load runs.
    // Each pass takes the queue's head off, so the queue runs out.
    while (HyTextureSystemIsLoadingFrom(m_pBuffer, m_BufferSize))
        HyTextureSystemServerExecute();
    IzHeapFree(m_pBuffer, 0);
    m_pBuffer = nullptr;
    m_BufferSize = 0;
}

int CDataManager::_free1Data(DATABANKITEM* item)
{
    if (!IsObjectKind(item->kind))
        return 0;
    Release(item->object);
    item->object = nullptr;
    // With the kind cleared, a second call on the same item does nothing.
    item->kind = DATAKIND_NONE;
    return 1;
}

// Everything a bank holds goes, objects last made first; the reference count stays.
void CDataManager::_unloadEntry(int bank)
{
    DATABANKENTRYINFO& e = DataBankEntryInfo[bank];
    // The 3D objects were built on the models and textures among the items, so they are released
    // before them.
    for (int k = e.obj3dNum - 1; k >= 0; --k) {
        Release(e.obj3d[k].object);
        e.obj3d[k] = {nullptr, -1, -1};
    }
    if (e.obj3d)
        IzHeapFree(e.obj3d, 0);
    e.obj3d = nullptr;
    e.obj3dNum = 0;
    for (int i = e.num - 1; i >= 0; --i)
        _free1Data(&e.items[i]);
    if (e.items)
        IzHeapFree(e.items, 0);
    e.items = nullptr;
    e.num = 0;
    // A common slot must not outlive the archive it points to, also when the load
    // that filled it failed.
    for (int slot = 0; slot < DATABANK_COMMONTEX_NUM; ++slot)
        if (CommonTexBankNo2BankNo[slot] == bank && DataBankCommonTextureTbl[slot]) {
            IzErrorPrint("CommonTexDelete %d %d", bank, slot);
            DataBankCommonTextureTbl[slot] = nullptr;
        }
    // The failed flag stays as it is, for IsLoadFailed to report.
    SetState(e, DATABANK_STATE_NONE);
}

void CDataManager::_freeBank(int bank)
{
    DATABANKENTRYINFO& e = DataBankEntryInfo[bank];
    // Frees by class or all at once arrive with counts still standing; a later load has to start
    // from zero.
    e.state &= ~DATABANK_REF_MASK;
    SetState(e, DATABANK_STATE_FREEING);
    IzPrint("free : %s\n", DataBankTypeTable[bank].name);
    // Must come before _unloadEntry, which clears the item's kind and releases the container whose
    // data the sound manager was given.
    if (e.num > 0 && e.items[0].kind == DATAKIND_HSND)
        SoundMgr_SeFreePackExec(bank);
    _unloadEntry(bank);
}

// ---------------------------------------------------------------------------
// Free functions

void DataMgr_Init()
{
    // The old manager has to go first: its Finish turns background texture loading off, which
    // would undo what the new one's Init has just set.
    delete g_pDataMgr;
    g_pDataMgr = new (std::nothrow) CDataManager;
}

void DataMgr_Finish()
{
    delete g_pDataMgr;
    g_pDataMgr = nullptr;
}

// Without a manager these wrappers answer as they would for a bank that is out of range, including
// a bind of 1.
int DataMgr_IsLoadDataBank(int bank) { return g_pDataMgr ? g_pDataMgr->IsLoadDataBank(bank) : 0; }
int DataMgr_IsLoadFailed(int bank) { return g_pDataMgr ? g_pDataMgr->IsLoadFailed(bank) : 0; }
int DataMgr_GetDataBankBind(int bank) { return g_pDataMgr ? g_pDataMgr->GetDataBankBind(bank) : 1; }
int DataMgr_GetDataNum(int bank) { return g_pDataMgr ? g_pDataMgr->GetDataNum(bank) : 0; }
int DataMgr_GetKind(int bank, int item) { return g_pDataMgr ? g_pDataMgr->GetKind(bank, item) : DATAKIND_NONE; }

unsigned long long* DataMgr_GetShaderDrawObjFlagTbl(int bank)
{
    return g_pDataMgr ? g_pDataMgr->GetShaderDrawObjFlagTbl(bank) : nullptr;
}

HyContainer* DataMgr_GetData(int bank, int item) { return g_pDataMgr ? g_pDataMgr->GetData(bank, item) : nullptr; }

HyObject3D* DataMgr_GetObject3D(int bank, int index)
{
    return g_pDataMgr ? g_pDataMgr->GetObject3D(bank, index) : nullptr;
}

HyObject3D* DataMgr_DuplicateObject3D(int bank, int index)
{
    return g_pDataMgr ? g_pDataMgr->DuplicateObject3D(bank, index) : nullptr;
}

namespace {

// The item's object when its kind is one of `kinds`, else null.
template <class T, class... K> T* TypedItem(int bank, int item, K... kinds)
{
    const int kind = DataMgr_GetKind(bank, item);
    // The fold is true when the kind matches none of those listed. The cast below has no runtime
    // check and relies on _entry1Data having made the class that belongs to the kind.
    if (kind == DATAKIND_NONE || ((kind != kinds) && ...))
        return nullptr;
    return static_cast<T*>(DataMgr_GetData(bank, item));
}

} // namespace

HyModel* DataMgr_GetModel(int bank, int item) { return TypedItem<HyModel>(bank, item, DATAKIND_HMDL, DATAKIND_VMDL); }
HyMotion* DataMgr_GetMotion(int bank, int item) { return TypedItem<HyMotion>(bank, item, DATAKIND_HMOT); }
// Material motions share the HyMotion class with ordinary ones, so only the kind separates them:
// asking for one through the other's function gives null.
HyMotion* DataMgr_GetMaterialMotion(int bank, int item) { return TypedItem<HyMotion>(bank, item, DATAKIND_HMAT); }

HyCameraMotion* DataMgr_GetCameraMotion(int bank, int item)
{
    return TypedItem<HyCameraMotion>(bank, item, DATAKIND_HCAM);
}

HyLightMotion* DataMgr_GetLightMotion(int bank, int item)
{
    return TypedItem<HyLightMotion>(bank, item, DATAKIND_HLIT);
}

HyTexture* DataMgr_GetTexture(int bank, int item)
{
    return TypedItem<HyTexture>(bank, item, DATAKIND_HTEX, DATAKIND_HTSF, DATAKIND_HTTB, DATAKIND_HDDM);
}

HyMorphMotion* DataMgr_GetMorphMotion(int bank, int item)
{
    return TypedItem<HyMorphMotion>(bank, item, DATAKIND_HMMT);
}

HyMorphTarget* DataMgr_GetMorphTarget(int bank, int item)
{
    return TypedItem<HyMorphTarget>(bank, item, DATAKIND_HMRT);
}

CDataContainer* DataMgr_GetContainer(int bank, int item, int kind)
{
    // The caller names the exact kind it expects, and an item of a different container kind gives
    // null. Kinds that are not listed are refused, which keeps models or textures from being cast
    // to a container.
    switch (kind) {
    case DATAKIND_HCCL:
    case DATAKIND_HBCL:
    case DATAKIND_ABDA:
    case DATAKIND_ABRS:
    case DATAKIND_HCSA:
    case DATAKIND_HCSC:
    case DATAKIND_HNFN:
    case DATAKIND_HSND:
        return TypedItem<CDataContainer>(bank, item, kind);
    default:
        return nullptr;
    }
}
