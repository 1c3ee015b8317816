// Threads held back until they are started, and the process-wide thread service
// that lists them, numbers them and keeps a small heap of its own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <pthread.h>
#include <sched.h>

#include "system/IzHeap.h"
#include "system/varn/iz_synch.h"

// Thread flag bits.
constexpr uint32_t IZ_THREAD_FLAG_KILLED = 0x01;    // the body returned, or the thread was cancelled
constexpr uint32_t IZ_THREAD_FLAG_TERMINATE = 0x02; // a request the body polls
constexpr uint32_t IZ_THREAD_FLAG_CREATED = 0x04;   // the system thread exists
constexpr uint32_t IZ_THREAD_FLAG_HELD = 0x08;      // the completion gate is still closed
constexpr uint32_t IZ_THREAD_FLAG_STARTED = 0x10;

constexpr uint64_t IZ_THREAD_FIRST_ID = 16;

struct IzThreadInitParam {
    void* area;
    unsigned int size;
};

class IzThread : public IzSynchSynchronize {
public:
    explicit IzThread(unsigned int stack_size);
    ~IzThread() override;
    IzThread(const IzThread&) = delete;
    IzThread& operator=(const IzThread&) = delete;

    virtual void InsertThreadList(IzThread* thread);
    virtual void RemoveThreadList(IzThread* thread);
    // The body and the final work of a derived thread; both do nothing here.
    virtual void Run() {}
    virtual void Cleanup() {}

    void Start();
    // Returns once the thread has ended.
    void Join(unsigned int timeout);
    // Cancels the system thread.
    void Exit();
    void SetTerminate() { m_flags.fetch_or(IZ_THREAD_FLAG_TERMINATE); }
    void SetKill() { m_flags.fetch_or(IZ_THREAD_FLAG_KILLED); }
    int CheckStart() const { return (m_flags.load() & IZ_THREAD_FLAG_STARTED) != 0; }
    int CheckKill() const { return (m_flags.load() & IZ_THREAD_FLAG_KILLED) != 0; }
    int CheckTerminate() const { return (m_flags.load() & IZ_THREAD_FLAG_TERMINATE) != 0; }
    uint64_t GetID() const { return m_id; }
    unsigned int GetStackSize() const { return m_stack_size; }
    pthread_t GetPthreadID() const { return m_thread; }
    void SetRetunCode(unsigned int code) { m_return_code = code; }
    unsigned int GetRetunCode() const { return m_return_code; }
    int SetPthreadSchedParam(int policy, const sched_param* param);
    int GetPthreadSchedParam(int* policy, sched_param* param);

    static void EnableCoreService(unsigned int enable) { _iz_call_core_service.store(enable); }

    void Initialize();
    void CreateThread();
    static void* ThreadProc(void* arg);
    void DestroyThread();
    void RelaseLock();
    void ReleaseThreadResource() {}

    pthread_t m_thread;
    pthread_attr_t m_attributes;
    // The start and completion gates are taken by the creating thread and opened by
    // another (Start from anywhere, completion by the thread itself), which a mutex
    // does not allow; semaphores do.
    IzSynchSemaphore m_start_lock;
    unsigned int m_stack_size;
    unsigned int m_return_code;
    std::atomic<uint32_t> m_flags;
    IzSynchSemaphore m_completion_lock;
    uint64_t m_id;
    IzThread* m_next;

    // While non-zero the service's list and id counter are used without the service
    // lock: the close sets it before it waits, so the destructors it waits for do
    // not block on the lock it holds.
    static std::atomic<uint32_t> _iz_call_core_service;
};

class IzThreadService : public IzSynchSynchronize {
public:
    explicit IzThreadService(const IzThreadInitParam* param);
    ~IzThreadService() override = default;

    uint64_t m_id_counter;
    IzHeap m_heap;
    IzThread* m_list_head; // the most recently created thread first
    void* m_area;
    IzSynchCriticalSection m_release_lock;

    // Guards the list and the counter always (the service lock above is skipped
    // while the core flag is set) and tells the close when a thread leaves the list.
    std::mutex m_list_mutex;
    std::condition_variable m_list_changed;
};

int IzThreadServerInitialize(const IzThreadInitParam* param);
int IzThreadServerClose();
int IzThreadServerReset();
pthread_t IzThreadGetCurrentID();
