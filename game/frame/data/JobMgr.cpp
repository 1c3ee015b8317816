/*
 * Runs queued work, such as loads and frees of data banks, in the order it was asked for, and lets
 * new requests cancel, join or replace ones still waiting. Entries come from a fixed pool, wait on
 * a linked list and move to m_pCurrent when their turn comes, off the list but still counted as
 * used. DoAJob drives the current entry and returns it to the pool when done; Flush repeats that
 * until nothing is left. JobMgr_Init must come first, since without a manager the JobMgr_ calls do
 * nothing.
 */
#include "game/frame/data/JobMgr.h"

#include "game/frame/app/MyApp.h"
#include "game/frame/data/DataBankTypeTable.h"
#include "platform/PlSystem.h"
#include "system/IzError.h"
#include "system/iz_timer.h"

#include <cstdio>
#include <new>

CJobManager* g_pJobMgr = nullptr;

namespace {

// The reclaim step stops after this many microseconds whatever the collector says.
constexpr uint32_t kCollectUsec = 133328;
constexpr int kCollectPages = 256;
// A pass that returns this many or fewer ends the loop: 129 goes on, 128 stops.
constexpr int kCollectMore = 128;

bool IsLoad(const JOB_ENTRY_QUE* e) { return e->type == JOB_TYPE_DATABANK && e->job.sub == DATABANK_JOB_ENTRY; }

} // namespace

// ---------------------------------------------------------------------------
// CJobQue

void CJobQue::Init()
{
    for (int i = 0; i < JOBQUE_NUM; ++i) {
        m_Entry[i] = JOB_ENTRY_QUE{};
        // m_Free is a stack: the slots from m_Used up hold the free entries, so with m_Used at 0
        // the whole pool is free.
        m_Free[i] = &m_Entry[i];
    }
    m_Used = 0;
    m_pHead = m_pTail = m_pCurrent = nullptr;
}

JOB_ENTRY_QUE* CJobQue::GetQue()
{
    if (m_Used >= JOBQUE_NUM)
        return nullptr;
    return m_Free[m_Used++];
}

int CJobQue::ReturnQue(JOB_ENTRY_QUE* entry)
{
    if (!entry || m_Used <= 0)
        return 0;
    // The entry goes just below the free ones, so the next GetQue hands it out again. An entry
    // returned twice would end up serving two jobs.
    m_Free[--m_Used] = entry;
    return 1;
}

int CJobQue::AddList(JOB_ENTRY_QUE* entry)
{
    if (!entry)
        return 0;
    entry->next = nullptr;
    entry->prev = m_pTail;
    if (m_pTail)
        m_pTail->next = entry;
    else
        m_pHead = entry;
    m_pTail = entry;
    return 1;
}

int CJobQue::AddListTop(JOB_ENTRY_QUE* entry)
{
    if (!entry)
        return 0;
    entry->prev = nullptr;
    entry->next = m_pHead;
    if (m_pHead)
        m_pHead->prev = entry;
    else
        m_pTail = entry;
    m_pHead = entry;
    return 1;
}

// The entry must be on this list. One whose links are both null is taken for the sole entry, and
// head and tail are then set to null, losing the other waiting jobs.
int CJobQue::RemoveList(JOB_ENTRY_QUE* entry)
{
    if (!entry)
        return 0;
    if (entry->prev)
        entry->prev->next = entry->next;
    else
        m_pHead = entry->next;
    if (entry->next)
        entry->next->prev = entry->prev;
    else
        m_pTail = entry->prev;
    entry->next = entry->prev = nullptr;
    return 1;
}

// ---------------------------------------------------------------------------
// CJobManager

CJobManager::CJobManager()
{
    CJobQue::Init();
    Init();
}

int CJobManager::Init()
{
    CJobQue::Init();
    for (int32_t& f : m_Flag)
        f = 0;
    return 1;
}

int CJobManager::_add(int type, int sub, int param)
{
    JOB_ENTRY_QUE* entry = GetQue();
    if (!entry) {
        IzErrorPrint("job queue full: job %d/%d %08x dropped", type, sub, unsigned(param));
        return 0;
    }
    entry->type = type;
    entry->job.sub = sub;
    entry->job.param = param;
    return AddList(entry);
}

// Walks the waiting list only; m_pCurrent is off it, so a running job is not dropped.
template <class Pred> void CJobManager::_removeIf(Pred drop)
{
    for (JOB_ENTRY_QUE* e = m_pHead; e;) {
        // Read before the removal, since RemoveList clears the entry's links.
        JOB_ENTRY_QUE* next = e->next;
        if (drop(e)) {
            RemoveList(e);
            ReturnQue(e);
        }
        e = next;
    }
}

int CJobManager::ReqEntryDataBank(int bank, int, unsigned bind)
{
    // Bank 110 with bind gives 0x4000006E, without it 0x6E.
    const int param = (bank & 0xFFFF) | (bind ? 1 << 30 : 0);
    // A free and a load of the same bank cancel out, so neither runs. The search starts at the
    // tail and takes the latest match. Frees with force bits (28-29) and loads with bind (bit 30)
    // do not match.
    for (JOB_ENTRY_QUE* e = m_pTail; e; e = e->prev)
        if (e->type == JOB_TYPE_DATABANK && e->job.sub == DATABANK_JOB_FREE && e->job.param == param) {
            RemoveList(e);
            ReturnQue(e);
            return 1;
        }
    // One load of a bank at a time: a second job would only count the request, or,
    // when the first load failed, read and report the same file again. The request is
    // counted on the load on its way instead.
    const auto sameLoad = [param](const JOB_ENTRY_QUE* e) {
        // The request count is masked off but bind is not, so loads of one bank with and without
        // bind stay separate jobs.
        return e && IsLoad(e) && (e->job.param & ~DATABANK_JOB_MORE_MASK) == param;
    };
    for (JOB_ENTRY_QUE* e = m_pHead; e; e = e->next)
        if (sameLoad(e)) {
            // Two further requests turn 0x6E into 0x2006E. The mask drops the carry out of bit 23,
            // so a wrapping count leaves bind alone.
            const int32_t more = (e->job.param + (1 << DATABANK_JOB_MORE_SHIFT)) & DATABANK_JOB_MORE_MASK;
            e->job.param = (e->job.param & ~DATABANK_JOB_MORE_MASK) | more;
            return 1;
        }
    // The running load has counted its requests already; this one counts at once,
    // unless a free queued behind it would then run before the request.
    if (sameLoad(m_pCurrent) && g_pDataMgr && !_freeQueued()) {
        g_pDataMgr->CountRequests(bank & 0xFFFF, 1);
        return 1;
    }
    return _add(JOB_TYPE_DATABANK, DATABANK_JOB_ENTRY, param);
}

bool CJobManager::_freeQueued() const
{
    for (const JOB_ENTRY_QUE* e = m_pHead; e; e = e->next)
        if (e->type == JOB_TYPE_DATABANK && e->job.sub != DATABANK_JOB_ENTRY)
            return true;
    return false;
}

void CJobManager::ReqFreeDataBank(int bank, unsigned force)
{
    // A waiting load goes together with the requests counted on it; a running one stays, and the
    // free waits behind it. The signed 16-bit cast lets bank -1 match a load stored as 0xFFFF.
    _removeIf([bank](const JOB_ENTRY_QUE* e) { return IsLoad(e) && int16_t(e->job.param & 0xFFFF) == bank; });
    if (force == 0) {
        if (bank < 0)
            return;
        _add(JOB_TYPE_DATABANK, DATABANK_JOB_FREE, bank & 0xFFFF);
    } else {
        _add(JOB_TYPE_DATABANK, DATABANK_JOB_FREE, int((bank & 0xFFFF) | ((force & 3) << 28)));
    }
}

void CJobManager::ReqFreeAllDataBank(int loadClass)
{
    _removeIf([loadClass](const JOB_ENTRY_QUE* e) {
        // Up to 65535 after the mask, hence the check against DATABANK_NUM before it indexes the
        // table.
        const int bank = e->job.param & 0xFFFF;
        return IsLoad(e) && bank < DATABANK_NUM && DataBankTypeTable[bank].type == loadClass;
    });
    _add(JOB_TYPE_DATABANK, DATABANK_JOB_FREE_CLASS, loadClass);
}

void CJobManager::ReqFreeAllDataBank()
{
    _removeIf([](const JOB_ENTRY_QUE* e) { return IsLoad(e); });
    _add(JOB_TYPE_DATABANK, DATABANK_JOB_FREE_ALL, 0);
}

void CJobManager::ReqSetFlag(int, int, unsigned)
{
    // An older marker is dropped, so the flag waits for the jobs queued up to this call. The flag
    // itself is not cleared here; a waiter has to clear it first to see it change.
    _removeIf([](const JOB_ENTRY_QUE* e) { return e->type == JOB_TYPE_SETFLAG && int16_t(e->job.param & 0xFFFF) == 0; });
    // The low half is the flag's index, 0, and the high half its value, 1.
    _add(JOB_TYPE_SETFLAG, 1, 0x10000);
}

void CJobManager::ReqEntryGarbageCollection() { _add(JOB_TYPE_GARBAGE_COLLECTION, 1, 0); }

void CJobManager::SetFlag(int index, int value)
{
    // Indexes past the table fold to flag 0, the one every caller reads.
    if (index < 0 || index >= JOBMGR_FLAG_NUM)
        index = 0;
    m_Flag[index] = value;
}

int CJobManager::GetFlag(int) const { return m_Flag[0]; }

// Counts entries out of the pool, so the running job is included until DoAJob returns it.
int CJobManager::GetNumQueuedJob() const { return m_Used; }

int CJobManager::DoAJob()
{
    if (!m_pCurrent && m_pHead) {
        m_pCurrent = m_pHead;
        RemoveList(m_pCurrent);
    }
    int code = 0;
    while (m_pCurrent) {
        JOB_ENTRY_QUE* job = m_pCurrent;
        switch (job->type) {
        case JOB_TYPE_DATABANK:
            // Without a data manager the job counts as done, so the queue still drains.
            code = g_pDataMgr ? g_pDataMgr->DoAJob(&job->job) : 1;
            // Still running: the entry stays in m_pCurrent and the next call goes on with it.
            if (code == 2)
                return 2;
            break;
        case JOB_TYPE_SETFLAG:
            SetFlag(int16_t(job->job.param & 0xFFFF), job->job.param >> 16);
            code = 1;
            break;
        case JOB_TYPE_GARBAGE_COLLECTION:
            _garbageCollection();
            code = 1;
            break;
        default:
            break;
        }
        ReturnQue(job);
        // The next job leaves the list now, even if it starts only on the next call, so later
        // requests can no longer drop it.
        m_pCurrent = m_pHead;
        if (m_pCurrent)
            RemoveList(m_pCurrent);
        if (code != 0)
            return code;
    }
    return code;
}

int CJobManager::Flush()
{
    // When the last job ends with code 1, one more call is needed to find the queue empty and get
    // 0.
    while (DoAJob() != 0)
        AppServerExec();
    return 0;
}

void CJobManager::_garbageCollection() { AppGarbageCollectionOnce(kCollectUsec); }

int AppGarbageCollectionOnce(uint32_t limitUsec)
{
    const uint64_t start = IzTimerGetCount();
    int total = 0;
    int last = 0;
    int passes = 0;
    uint64_t elapsed = 0;
    // The limit is checked after a pass, so at least one runs and the last may overshoot. Passes
    // returning 256, 200 and 90 stop at the third with a total of 546, printed as 2184KB.
    do {
        last = memswap_collect(kCollectPages);
        total += last;
        elapsed = IzTimerCountToMicro(IzTimerGetCount() - start);
        ++passes;
    } while (last > kCollectMore && elapsed < limitUsec);
    fprintf(stderr, "AppGarbageCollectionOnce:[%d(%dKB)][%d][%dus][%d]\n", total, total * 4, last, int(elapsed),
            passes);
    return total;
}

// ---------------------------------------------------------------------------
// Free functions

void JobMgr_Init()
{
    delete g_pJobMgr;
    g_pJobMgr = new (std::nothrow) CJobManager;
}

void JobMgr_Finish()
{
    delete g_pJobMgr;
    g_pJobMgr = nullptr;
}

int JobMgr_DoAJob() { return g_pJobMgr ? g_pJobMgr->DoAJob() : 0; }
int JobMgr_Flush() { return g_pJobMgr ? g_pJobMgr->Flush() : 0; }
int JobMgr_GetNumQueuedJob() { return g_pJobMgr ? g_pJobMgr->GetNumQueuedJob() : 0; }

int JobMgr_ReqFreeAllDataBank()
{
    if (!g_pJobMgr)
        return 0;
    // The flush runs the whole queue, so other jobs already waiting finish too.
    g_pJobMgr->ReqFreeAllDataBank();
    return g_pJobMgr->Flush();
}

void JobMgr_ReqEntryGarbageCollection()
{
    if (g_pJobMgr)
        g_pJobMgr->ReqEntryGarbageCollection();
}
