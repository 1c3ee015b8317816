// Synchronisation objects: one Lock/Unlock interface over a POSIX mutex, a critical
// section, a semaphore and a synchronised base class, and the scoped monitor that
// locks any of them. Failures show only in status bit 30.
#pragma once

#include <cstdint>
#include <pthread.h>
#include <semaphore.h>

#include "system/IzBase.h"

// No class honours a time-out: every Lock waits without limit.
constexpr unsigned int IZ_SYNCH_INFINITE = 0xFFFFFFFFu;

enum : int {
    IZ_SYNCH_TYPE_SEMAPHORE = 0,
    IZ_SYNCH_TYPE_CRITICAL_SECTION = 1,
    IZ_SYNCH_TYPE_SYNCHRONIZE = 2,
    IZ_SYNCH_TYPE_MUTEX = 255,
};

class IzSynchObject : public IzBase {
public:
    explicit IzSynchObject(int type) : m_type(type), m_handle{} {}
    ~IzSynchObject() override = default;

    // 1 when the lock was taken, 0 otherwise.
    virtual int Lock(unsigned int timeout);
    virtual int Unlock();
    virtual void* GetPthreadHandle() { return m_handle; }

    int GetType() const { return m_type; }

    int m_type;
    // Room for a system handle; no class keeps anything here.
    uint8_t m_handle[24];
};

class IzSynchMutex : public IzSynchObject {
public:
    // Null attributes: a freshly initialised default attribute object.
    explicit IzSynchMutex(const pthread_mutexattr_t* attributes = nullptr);
    ~IzSynchMutex() override;
    IzSynchMutex(const IzSynchMutex&) = delete;
    IzSynchMutex& operator=(const IzSynchMutex&) = delete;

    int Lock(unsigned int timeout) override;
    int Unlock() override;

    pthread_mutex_t m_mutex;
    bool m_valid;
};

class IzSynchCriticalSection : public IzSynchObject {
public:
    IzSynchCriticalSection();
    ~IzSynchCriticalSection() override = default;

    int Lock(unsigned int timeout) override { return m_mutex.Lock(timeout); }
    int Unlock() override { return m_mutex.Unlock(); }

    IzSynchMutex m_mutex;
};

class IzSynchSemaphore : public IzSynchObject {
public:
    // An unnamed semaphore, shared between processes when `shared` is non-zero.
    IzSynchSemaphore(int shared, unsigned int value);
    // A named semaphore, opened with sem_open's four arguments.
    IzSynchSemaphore(const char* name, int open_flags, unsigned int mode, unsigned int value);
    ~IzSynchSemaphore() override;
    IzSynchSemaphore(const IzSynchSemaphore&) = delete;
    IzSynchSemaphore& operator=(const IzSynchSemaphore&) = delete;

    // Without a semaphore (creation failed) both give 0.
    int Lock(unsigned int timeout) override;
    int Unlock() override;
    void DestroySemaphore();

    sem_t m_semaphore;
    sem_t* m_named;  // none for the unnamed form
    sem_t* m_active; // none when creation failed
};

class IzSynchSynchronize : public IzSynchObject {
public:
    IzSynchSynchronize() : IzSynchObject(IZ_SYNCH_TYPE_SYNCHRONIZE) {}
    ~IzSynchSynchronize() override = default;

    int Lock(unsigned int timeout) override { return m_critical_section.Lock(timeout); }
    int Unlock() override { return m_critical_section.Unlock(); }

    IzSynchCriticalSection m_critical_section;
};

// Holds an object's lock for the monitor's lifetime.
class IzSynchMonitor : public IzBase {
public:
    IzSynchMonitor(IzSynchObject* object, unsigned int timeout);
    explicit IzSynchMonitor(IzSynchObject* object) : IzSynchMonitor(object, IZ_SYNCH_INFINITE) {}
    ~IzSynchMonitor() override;
    IzSynchMonitor(const IzSynchMonitor&) = delete;
    IzSynchMonitor& operator=(const IzSynchMonitor&) = delete;

    IzSynchObject* m_object;
    int m_locked;
};
