// The job queue: every load and free of data banks, the "set flag" marker a waiting
// screen watches, and the memory reclaim run in order, one step a frame or all at
// once in a flush. Jobs come from a fixed pool; nothing is allocated after start-up.
#pragma once

#include <cstdint>

#include "game/frame/data/DataMgr.h"

enum {
    JOB_TYPE_DATABANK = 2,
    JOB_TYPE_SETFLAG = 3,
    JOB_TYPE_GARBAGE_COLLECTION = 5,
};

struct JOB_ENTRY_QUE {
    int32_t type;
    DATABANK_JOB job; // sub-type and argument
    JOB_ENTRY_QUE* next; // towards the tail
    JOB_ENTRY_QUE* prev; // towards the head
};
static_assert(sizeof(JOB_ENTRY_QUE) == 20);

constexpr int JOBQUE_NUM = 512;
constexpr int JOBMGR_FLAG_NUM = 32;

class CJobQue {
public:
    void Init();
    // A free entry, or null when all of them are in use.
    JOB_ENTRY_QUE* GetQue();
    int ReturnQue(JOB_ENTRY_QUE* entry);
    int AddList(JOB_ENTRY_QUE* entry);
    int AddListTop(JOB_ENTRY_QUE* entry);
    int RemoveList(JOB_ENTRY_QUE* entry);

    JOB_ENTRY_QUE m_Entry[JOBQUE_NUM];
    JOB_ENTRY_QUE* m_Free[JOBQUE_NUM];
    int32_t m_Used;
    JOB_ENTRY_QUE* m_pHead;
    JOB_ENTRY_QUE* m_pTail;
    JOB_ENTRY_QUE* m_pCurrent; // taken off the list while it runs
};

class CJobManager : public CJobQue {
public:
    CJobManager();

    int Init();

    // Queues a load; a plain free of the same bank still queued is cancelled instead,
    // and a load of the bank already queued or running takes the request as its own.
    int ReqEntryDataBank(int bank, int unused, unsigned bind);
    // Drops the bank's queued loads, then queues a free (force 0: one reference).
    void ReqFreeDataBank(int bank, unsigned force);
    // Drops the queued loads of banks of that load class, then frees the class.
    void ReqFreeAllDataBank(int loadClass);
    // Drops every queued load, then frees every bank.
    void ReqFreeAllDataBank();
    // Flag 0 turns 1 once every job queued before this one has run.
    void ReqSetFlag(int = 0, int = 0, unsigned = 0);
    void ReqEntryGarbageCollection();

    void SetFlag(int index, int value);
    int GetFlag(int = 0) const;
    int GetNumQueuedJob() const;

    // Works on jobs until one asks to stop: 0 when the queue ran empty, else the code
    // of the job that stopped (1 finished for this frame, 2 still running).
    int DoAJob();
    // Runs the queue to its end with the server pass between steps.
    int Flush();

    int32_t m_Flag[JOBMGR_FLAG_NUM];

private:
    // Queues {type, sub, param}; 0 (with a line) when the pool is exhausted.
    int _add(int type, int sub, int param);
    // Unlinks and returns to the pool every queued job that `drop` accepts.
    template <class Pred> void _removeIf(Pred drop);
    // Whether any free of banks waits in the queue.
    bool _freeQueued() const;
    void _garbageCollection();
};

extern CJobManager* g_pJobMgr;

// The reclaim step on its own: memswap_collect until it returns little or the time
// limit passes; prints its figures and returns the pages reclaimed.
int AppGarbageCollectionOnce(uint32_t limitUsec);
