/*
 * Puts pthread mutexes and POSIX semaphores behind one Lock and Unlock pair that returns 1 on
 * success and 0 on failure. A constructor that cannot set up its primitive marks the object
 * failed, and later calls on it return 0 without touching the primitive. The monitor ties a lock
 * to a scope. The locks here ignore their argument, so a wait has no time limit.
 */
#include "system/varn/iz_synch.h"

#include <cerrno>
#include <fcntl.h>

int IzSynchObject::Lock(unsigned int) { return 0; }

int IzSynchObject::Unlock() { return 0; }

IzSynchMutex::IzSynchMutex(const pthread_mutexattr_t* attributes)
    : IzSynchObject(IZ_SYNCH_TYPE_MUTEX), m_mutex(), m_valid(false)
{
    int rc;
    if (attributes) {
        rc = pthread_mutex_init(&m_mutex, attributes);
    } else {
        pthread_mutexattr_t defaults;
        pthread_mutexattr_init(&defaults);
        rc = pthread_mutex_init(&m_mutex, &defaults);
        pthread_mutexattr_destroy(&defaults);
    }
    m_valid = rc == 0;
    if (!m_valid) {
        m_status |= IZ_STATUS_FAILED;
    }
}

IzSynchMutex::~IzSynchMutex()
{
    // Destroying a mutex whose init failed is undefined, so m_valid guards it.
    if (m_valid) {
        pthread_mutex_destroy(&m_mutex);
    }
}

int IzSynchMutex::Lock(unsigned int) { return m_valid && pthread_mutex_lock(&m_mutex) == 0 ? 1 : 0; }

int IzSynchMutex::Unlock() { return m_valid && pthread_mutex_unlock(&m_mutex) == 0 ? 1 : 0; }

IzSynchCriticalSection::IzSynchCriticalSection() : IzSynchObject(IZ_SYNCH_TYPE_CRITICAL_SECTION)
{
    if (m_mutex.IsFailed()) {
        m_status |= IZ_STATUS_FAILED;
    }
}

IzSynchSemaphore::IzSynchSemaphore(int shared, unsigned int value)
    : IzSynchObject(IZ_SYNCH_TYPE_SEMAPHORE), m_semaphore(), m_named(nullptr), m_active(nullptr)
{
    // m_active is the one pointer Lock and Unlock use: here it points at the member, for a named
    // semaphore at the sem_open result, and null means unusable.
    if (sem_init(&m_semaphore, shared, value) == 0) {
        m_active = &m_semaphore;
    } else {
        m_status |= IZ_STATUS_FAILED;
    }
}

IzSynchSemaphore::IzSynchSemaphore(const char* name, int open_flags, unsigned int mode, unsigned int value)
    : IzSynchObject(IZ_SYNCH_TYPE_SEMAPHORE), m_semaphore(), m_named(nullptr), m_active(nullptr)
{
    sem_t* s = name ? sem_open(name, open_flags, static_cast<mode_t>(mode), value) : nullptr;
    if (s == nullptr || s == SEM_FAILED) {
        m_status |= IZ_STATUS_FAILED;
        return;
    }
    m_named = s;
    m_active = s;
}

IzSynchSemaphore::~IzSynchSemaphore() { DestroySemaphore(); }

void IzSynchSemaphore::DestroySemaphore()
{
    // m_named is tested first because a named semaphore sets m_active too, and it must be closed,
    // not destroyed. Clearing both pointers makes a repeated call do nothing.
    if (m_named) {
        sem_close(m_named);
    } else if (m_active) {
        sem_destroy(m_active);
    }
    m_named = nullptr;
    m_active = nullptr;
}

int IzSynchSemaphore::Lock(unsigned int)
{
    if (!m_active) {
        return 0;
    }
    // A signal handler interrupting the wait is not a failure of the semaphore.
    int rc;
    do {
        rc = sem_wait(m_active);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 1 : 0;
}

int IzSynchSemaphore::Unlock() { return m_active && sem_post(m_active) == 0 ? 1 : 0; }

IzSynchMonitor::IzSynchMonitor(IzSynchObject* object, unsigned int timeout)
    : m_object(object), m_locked(object ? object->Lock(timeout) : 0)
{
    // A null object ends up here just like a refused lock; the destructor then unlocks nothing.
    if (!m_locked) {
        m_status |= IZ_STATUS_FAILED;
    }
}

IzSynchMonitor::~IzSynchMonitor()
{
    if (m_locked && m_object) {
        m_object->Unlock();
    }
}
