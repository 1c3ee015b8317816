/*
 * Runs an object's body on a pthread that the constructor creates but parks on a start semaphore
 * until Start posts it. A second semaphore, the completion gate, is closed by the constructor and
 * opened once, by whichever comes first: the end of the body, a cancellation, Exit or the
 * destructor. While a service exists, threads take their number from it and stay in its list until
 * destroyed. The service must therefore be initialised before the threads it is to track.
 */
#include "system/varn/iz_thread.h"

#include <new>

std::atomic<uint32_t> IzThread::_iz_call_core_service{0};

namespace {

std::atomic<IzThreadService*> g_service{nullptr};

constexpr unsigned int kServiceHeapAlign = 16;

// The service lock, unless the core flag turns it off.
class ServiceMonitor {
public:
    explicit ServiceMonitor(IzThreadService* service)
        : m_service(IzThread::_iz_call_core_service.load() ? nullptr : service),
          m_locked(m_service ? m_service->Lock(IZ_SYNCH_INFINITE) : 0)
    {
    }
    ~ServiceMonitor()
    {
        if (m_locked) {
            m_service->Unlock();
        }
    }
    ServiceMonitor(const ServiceMonitor&) = delete;
    ServiceMonitor& operator=(const ServiceMonitor&) = delete;

private:
    IzThreadService* m_service;
    int m_locked;
};

// A thread cancelled inside its body still ends as "killed" with its completion
// gate open, so nobody waits for it forever.
void OnThreadCancelled(void* arg)
{
    IzThread* t = static_cast<IzThread*>(arg);
    t->SetKill();
    t->RelaseLock();
}

} // namespace

// --- IzThread ------------------------------------------------------------------

IzThread::IzThread(unsigned int stack_size)
    : m_thread(), m_attributes(), m_start_lock(0, 1), m_stack_size(0), m_return_code(0), m_flags(0),
      m_completion_lock(0, 1), m_id(0), m_next(nullptr)
{
    Initialize();
    m_stack_size = stack_size;
    CreateThread();
    if (IsFailed()) {
        return;
    }
    m_flags.fetch_or(IZ_THREAD_FLAG_CREATED);

    if (IzThreadService* s = g_service.load()) {
        ServiceMonitor monitor(s);
        std::lock_guard<std::mutex> guard(s->m_list_mutex);
        // Ids run 16, 17, 18 and so on; a wrap to 0 restarts at 16, because 0 is the id of a
        // thread made without a service.
        m_id = s->m_id_counter++;
        if (s->m_id_counter == 0) {
            s->m_id_counter = IZ_THREAD_FIRST_ID;
        }
    }

    m_flags.fetch_or(IZ_THREAD_FLAG_HELD);
    m_completion_lock.Lock(IZ_SYNCH_INFINITE);
    InsertThreadList(this);
}

IzThread::~IzThread()
{
    if (m_flags.load() & IZ_THREAD_FLAG_CREATED) {
        SetTerminate();
        DestroyThread();
        SetKill();
        RelaseLock();
        // Last, because RelaseLock above still uses the service's lock and a waiting close may
        // delete the service once the list is empty.
        RemoveThreadList(this);
    }
    pthread_attr_destroy(&m_attributes);
}

void IzThread::Initialize()
{
    m_stack_size = 0;
    m_return_code = 0;
    m_flags.store(0);
    m_next = nullptr;
    m_id = 0;
}

void IzThread::CreateThread()
{
    pthread_attr_init(&m_attributes);
    // A size below the system's minimum is refused by the attribute call; the thread
    // then gets the default stack.
    pthread_attr_setstacksize(&m_attributes, m_stack_size);
    // Lock on a failed semaphore returns 0 without waiting, so the gates could not hold a thread
    // back; none is created then.
    if (m_start_lock.IsFailed() || m_completion_lock.IsFailed()) {
        m_status |= IZ_STATUS_FAILED;
        return;
    }
    // Taking the gate before pthread_create drops its count from 1 to 0, so the new thread waits
    // in ThreadProc however early it runs.
    m_start_lock.Lock(IZ_SYNCH_INFINITE);
    if (pthread_create(&m_thread, &m_attributes, ThreadProc, this) != 0) {
        m_status |= IZ_STATUS_FAILED;
    }
}

void* IzThread::ThreadProc(void* arg)
{
    IzThread* t = static_cast<IzThread*>(arg);
    pthread_cleanup_push(OnThreadCancelled, t);
    // Wait for Start, and leave the gate open for whoever looks after us.
    t->m_start_lock.Lock(IZ_SYNCH_INFINITE);
    t->m_start_lock.Unlock();
    t->Run();
    t->Cleanup();
    pthread_cleanup_pop(0);
    // The kill flag goes up before the gate opens, so a caller released from Join already sees
    // CheckKill true.
    t->SetKill();
    t->RelaseLock();
    return nullptr;
}

void IzThread::Start()
{
    // fetch_or returns the earlier bits, so only the first call posts the gate; DestroyThread can
    // call Start again without effect.
    if (!(m_flags.fetch_or(IZ_THREAD_FLAG_STARTED) & IZ_THREAD_FLAG_STARTED)) {
        m_start_lock.Unlock();
    }
}

void IzThread::Join(unsigned int timeout) { IzSynchMonitor monitor(&m_completion_lock, timeout); }

void IzThread::Exit()
{
    if (m_flags.load() & IZ_THREAD_FLAG_CREATED) {
        pthread_cancel(m_thread);
    }
    SetTerminate();
    SetKill();
    RelaseLock();
}

// Runs the body to its end (starting it first when nobody did) and reclaims the
// system thread, so nothing of it outlives the object.
void IzThread::DestroyThread()
{
    Start();
    Join(IZ_SYNCH_INFINITE);
    // The gate opens before ThreadProc returns, or earlier still through Exit, so only
    // pthread_join proves that the thread has left this object.
    pthread_join(m_thread, nullptr);
}

void IzThread::RelaseLock()
{
    IzThreadService* s = g_service.load();
    if (s && !s->m_release_lock.Lock(IZ_SYNCH_INFINITE)) {
        return;
    }
    // Exactly once, whoever gets here first.
    if (m_flags.fetch_and(~IZ_THREAD_FLAG_HELD) & IZ_THREAD_FLAG_HELD) {
        // With flags 0x1D the first caller gets 0x1D back, leaves 0x15 and posts; a later one gets
        // 0x15 and does nothing. A second post would lift the count to 2.
        m_completion_lock.Unlock();
    }
    if (s) {
        s->m_release_lock.Unlock();
    }
}

void IzThread::InsertThreadList(IzThread* thread)
{
    IzThreadService* s = g_service.load();
    if (!thread || !s) {
        return;
    }
    ServiceMonitor monitor(s);
    std::lock_guard<std::mutex> guard(s->m_list_mutex);
    thread->m_next = s->m_list_head;
    s->m_list_head = thread;
}

void IzThread::RemoveThreadList(IzThread* thread)
{
    IzThreadService* s = g_service.load();
    if (!thread || !s) {
        return;
    }
    ServiceMonitor monitor(s);
    std::lock_guard<std::mutex> guard(s->m_list_mutex);
    // The link is the pointer that leads to the current node, so the head needs no special case:
    // in a list C, B, A, removing C rewrites m_list_head and removing B rewrites C's m_next.
    for (IzThread** link = &s->m_list_head; *link; link = &(*link)->m_next) {
        if (*link == thread) {
            *link = thread->m_next;
            thread->m_next = nullptr;
            // Under the lock: the close may delete the service as soon as it sees the
            // list empty.
            s->m_list_changed.notify_all();
            return;
        }
    }
}

int IzThread::SetPthreadSchedParam(int policy, const sched_param* param)
{
    return pthread_setschedparam(m_thread, policy, param);
}

int IzThread::GetPthreadSchedParam(int* policy, sched_param* param)
{
    return pthread_getschedparam(m_thread, policy, param);
}

// --- Thread service --------------------------------------------------------------

IzThreadService::IzThreadService(const IzThreadInitParam* param)
    : m_id_counter(IZ_THREAD_FIRST_ID), m_heap(param ? param->area : nullptr, param ? param->size : 0, kServiceHeapAlign),
      m_list_head(nullptr), m_area(param ? param->area : nullptr)
{
    // A null param arrives here as a null area and fails the service.
    if (m_heap.IsFailed() || m_area == nullptr || m_release_lock.IsFailed()) {
        m_status |= IZ_STATUS_FAILED;
    }
}

int IzThreadServerInitialize(const IzThreadInitParam* param)
{
    if (g_service.load()) {
        IzThread::_iz_call_core_service.store(0);
        return 1;
    }
    IzThreadService* s = new (std::nothrow) IzThreadService(param);
    if (!s) {
        return 0;
    }
    if (s->IsFailed()) {
        delete s;
        return 0;
    }
    g_service.store(s);
    IzThread::_iz_call_core_service.store(0);
    return 1;
}

int IzThreadServerClose()
{
    IzThreadService* s = g_service.load();
    if (!s) {
        return 0;
    }
    s->Lock(IZ_SYNCH_INFINITE);
    IzThread::_iz_call_core_service.store(1);
    {
        // The wait below releases this mutex while it sleeps, which lets RemoveThreadList unlink.
        // Owners must destroy their threads from another thread, since this one stays blocked.
        std::unique_lock<std::mutex> guard(s->m_list_mutex);
        // The whole list gets the request before any thread is started, so a body started here
        // finds CheckTerminate true at its first poll.
        for (IzThread* t = s->m_list_head; t; t = t->m_next) {
            t->SetTerminate();
        }
        for (IzThread* t = s->m_list_head; t; t = t->m_next) {
            if (!t->CheckStart()) {
                t->Start();
            }
        }
        // Threads leave the list when their owners destroy them.
        s->m_list_changed.wait(guard, [s] { return s->m_list_head == nullptr; });
    }
    s->Unlock();
    g_service.store(nullptr);
    delete s;
    return 1;
}

int IzThreadServerReset()
{
    g_service.store(nullptr);
    IzThread::_iz_call_core_service.store(0);
    return 0;
}

// The pthread handle, as in GetPthreadID, not the number from GetID.
pthread_t IzThreadGetCurrentID() { return pthread_self(); }
