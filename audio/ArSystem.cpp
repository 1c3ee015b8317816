/*
 * Starts and stops the audio layer around one global state block, steps its ports, and passes host
 * commands through a ring to the primary packet area. The cold start comes first: it zeroes the
 * state and creates the device, without which ArSystemInit refuses to build the managers, ports
 * and queue. Commands enter through _ArServerCommandQueueing and leave in batches through
 * _ArServerCommandTransferToPrimary, which ArServerExecute does not call itself. Status bits
 * record how far start-up got and gate the server step and the transfer.
 */
#include "audio/ArSystem.h"

#include "audio/ArAdxPort.h"
#include "audio/ArPort.h"
#include "audio/ArSePackage.h"
#include "platform/PlAdx.h"
#include "system/IzAdxSystem.h"
#include "system/IzHeap.h"
#include "system/IzMemory.h"

#include <cstring>
#include <new>

SdSystem _SdSystem;

namespace {

SdSystem& S() { return _SdSystem; }

bool Has(uint32_t bit) { return (S().status & bit) != 0; }
void SetBit(uint32_t bit) { S().status |= bit; }
void ClearBit(uint32_t bit) { S().status &= ~bit; }

void ClearPrimary() { memset(&S().primary, 0, sizeof S().primary); }

// Takes the pointer by reference so the table slot itself becomes null. Empty slots are fine,
// since deleting null does nothing.
template <class T>
void DeleteAndClear(T*& object)
{
    delete object;
    object = nullptr;
}

} // namespace

int ArSystemDeviceColdStart(ArColdStartParameter* parameter)
{
    if (!parameter)
        return 0;
    // Drops held pointers without deleting them, so earlier objects must already be released. It
    // also clears the initialised bit that ArSystemFinish leaves set, letting ArSystemInit work
    // again.
    memset(&S(), 0, sizeof S());
    S().device = new (std::nothrow) ArSystemManager;
    if (!S().device) {
        ClearBit(AR_STATUS_DEVICE_READY);
        SetBit(AR_STATUS_ERROR);
        return 0;
    }
    SetBit(AR_STATUS_DEVICE_READY);
    S().deviceParameter = parameter->deviceParameter;
    // Stored uncapped; ArServerExecute bounds its voice loop by AR_VOICE_MAX as well.
    S().counts[AR_COUNT_VOICES] = static_cast<int>(parameter->voiceCount);
    S().outputRate = 48000;
    S().outputWidth = 16;
    ADXLINUX_SetupSound();
    ClearBit(AR_STATUS_ERROR);
    return 1;
}

int ArSystemDeviceFinish()
{
    DeleteAndClear(S().device);
    return 1;
}

uint32_t ArSystemGetDirectSound() { return S().device ? S().device->m_words[0] : 0; }

int ArSystemInit(ArInitParameter* parameter)
{
    if (!parameter) {
        SetBit(AR_STATUS_ERROR);
        return AR_ERR_INIT;
    }
    // A repeated call reports success without looking at the new port counts.
    if (Has(AR_STATUS_INITIALISED))
        return 0;
    if (!Has(AR_STATUS_DEVICE_READY)) {
        SetBit(AR_STATUS_ERROR);
        return AR_ERR_INIT;
    }
    // The tables have fixed room; a larger request would write past them.
    if (parameter->soundPortCount > AR_SOUND_PORT_MAX || parameter->adxPortCount > AR_ADX_PORT_MAX) {
        SetBit(AR_STATUS_ERROR);
        return AR_ERR_INIT;
    }
    SdSystem& s = S();
    s.frameStep = 1.0f;
    s.soundPortCount = parameter->soundPortCount;
    s.counts[AR_COUNT_SOUND_PORTS] = static_cast<int>(parameter->soundPortCount);
    s.counts[AR_COUNT_ADX_PORTS] = static_cast<int>(parameter->adxPortCount);

    s.portPatch = new (std::nothrow) ArPortPatch(parameter->soundPortCount);
    s.blockManager = new (std::nothrow) ArBlockManager;
    s.localMemoryManager = new (std::nothrow) ArLocalMemoryManager;
    s.sePackageManager = new (std::nothrow) ArSePackageManager;
    ClearPrimary();
    s.hostQueue = new (std::nothrow) ArHostCommandQueue(AR_HOST_QUEUE_CAPACITY);
    // Allocation failures are gathered into one test. The queue needs a second question because
    // its object can exist while its entry array could not be allocated.
    if (!s.portPatch || !s.blockManager || !s.localMemoryManager || !s.sePackageManager ||
        !s.hostQueue || s.hostQueue->IsFailed()) {
        SetBit(AR_STATUS_ERROR);
        return AR_ERR_INIT;
    }

    SetBit(AR_STATUS_SERVER_RUNNING);
    for (unsigned i = 0; i < parameter->soundPortCount; ++i) {
        s.soundPorts[i] = new ArPort(0, i, 16);
        s.portPatch->Set(i, static_cast<int>(i), 0);
    }
    for (unsigned i = 0; i < parameter->adxPortCount; ++i)
        s.adxPorts[i] = new ArAdxPort;
    if (parameter->adxPortCount > 0)
        SetBit(AR_STATUS_ADX_PORTS);
    else
        ClearBit(AR_STATUS_ADX_PORTS);
    // Only a warning: the ports stay created and start-up goes on.
    if (IzAdxSystemGetMaxOpenFile() < static_cast<int>(parameter->adxPortCount))
        IzErrorPrint("[Ar] warning: ADX port number is over ADX max open file.");

    s.adxVolumeLoud = 0;
    s.adxVolumeQuiet = -960;
    ClearBit(AR_STATUS_ERROR);
    // Set only once every step has succeeded, so a call refused for too many ports can be repeated
    // with smaller counts.
    SetBit(AR_STATUS_INITIALISED);
    return 0;
}

// The error bit outranks the initialised bit: a null parameter passed to ArSystemInit after a good
// start makes this return AR_ERR_INIT.
int ArSystemInitCheck()
{
    if (Has(AR_STATUS_ERROR))
        return AR_ERR_INIT;
    return Has(AR_STATUS_INITIALISED) ? 0 : AR_ERR_NOT_INIT;
}

int ArSystemFinish()
{
    SdSystem& s = S();
    SetBit(AR_STATUS_FINISHED);
    // Walks the full tables rather than the configured counts; unused slots are null. The device
    // is left for ArSystemDeviceFinish.
    for (auto& port : s.soundPorts)
        DeleteAndClear(port);
    for (auto& port : s.adxPorts)
        DeleteAndClear(port);
    // Must come before the block manager is deleted below.
    ArBlockDestructAll();
    DeleteAndClear(s.hostQueue);
    DeleteAndClear(s.blockManager);
    DeleteAndClear(s.localMemoryManager);
    DeleteAndClear(s.sePackageManager);
    DeleteAndClear(s.portPatch);
    ClearBit(AR_STATUS_SERVER_RUNNING);
    // The initialised bit stays: a second ArSystemInit does nothing.
    return 0;
}

int ArServerExecute()
{
    SdSystem& s = S();
    // ADX ports are stepped even while the server is stopped; the sound ports, voice count and
    // package manager wait for the running bit.
    if (Has(AR_STATUS_ADX_PORTS))
        for (int i = 0; i < s.counts[AR_COUNT_ADX_PORTS]; ++i)
            if (s.adxPorts[i])
                s.adxPorts[i]->Execute();
    if (!Has(AR_STATUS_SERVER_RUNNING))
        return 0;
    for (unsigned i = 0; i < s.soundPortCount; ++i)
        if (s.soundPorts[i])
            s.soundPorts[i]->Execute();
    int busy = 0;
    // A voice count of 200 still scans only the 160 states that exist. The total is kept for
    // ArSystemVoiceNumberGetAll, so it holds its last value while the server is stopped.
    for (int v = 0; v < s.counts[AR_COUNT_VOICES] && v < static_cast<int>(AR_VOICE_MAX); ++v)
        if (s.voiceStates[v] == AR_VOICE_PLAYING)
            ++busy;
    s.counts[AR_COUNT_BUSY_VOICES] = busy;
    if (s.sePackageManager)
        s.sePackageManager->Execute();
    return 0;
}

void ArSystemServerStop()
{
    if (!Has(AR_STATUS_SERVER_RUNNING))
        return;
    // Commands still waiting are discarded, not held for the restart.
    ClearPrimary();
    if (S().hostQueue)
        S().hostQueue->Clear();
    ClearBit(AR_STATUS_SERVER_RUNNING);
}

void ArSystemServerContinue()
{
    if (Has(AR_STATUS_SERVER_RUNNING))
        return;
    // Cleared again because commands can still be queued while the server is stopped, and those
    // must not run late.
    ClearPrimary();
    if (S().hostQueue)
        S().hostQueue->Clear();
    SetBit(AR_STATUS_SERVER_RUNNING);
}

int ArSystemServerCheck() { return Has(AR_STATUS_SERVER_RUNNING) ? 1 : 0; }

void ArSystemMasterVolumeSet(float volume)
{
    if (!S().device)
        return;
    // The cast truncates: 0.5 gives 63.5, stored as 63, and the getter then returns about 0.496.
    int v = static_cast<int>(127.0f * volume);
    if (v != S().masterVolume)
        S().masterVolume = v;
}

float ArSystemMasterVolumeGet() { return static_cast<float>(S().masterVolume) / 127.0f; }

int ArSystemVoiceNumberGetAll() { return S().counts[AR_COUNT_BUSY_VOICES]; }

int ArSystemVoiceNumberGet(unsigned port)
{
    if (port >= S().soundPortCount || port >= AR_SOUND_PORT_MAX || !S().soundPorts[port])
        return 0;
    return S().soundPorts[port]->m_requestCount;
}

void ArSystemAdxVolumeRange(int loud, int quiet)
{
    S().adxVolumeLoud = static_cast<int16_t>(loud);
    S().adxVolumeQuiet = static_cast<int16_t>(quiet);
}

void ArSystemFrameRateSet(float step)
{
    // Zero, negative and NaN steps fail this test and leave the old step in place.
    if (step > 0.0f)
        S().frameStep = step;
}

int ArSystemTransferCheck() { return 0; }
int ArSystemDriverCheck() { return 1; }
void ArSystemOutputModeSet(unsigned) {}

// ---------------------------------------------------------------------------
// Host command queue

ArHostCommandQueue::ArHostCommandQueue(unsigned capacity)
    : m_entries(nullptr), m_count(0), m_read(0), m_write(0), m_capacity(static_cast<uint16_t>(capacity))
{
    // A capacity of zero leaves the array null and so counts as a failed queue.
    if (capacity > 0)
        m_entries = static_cast<Entry*>(IzHeapAlloc(capacity * sizeof(Entry), 0));
    if (!m_entries) {
        IzErrorPrint("[Ar] Error: Cannot allocate command queue. ( Host Command )\n");
        m_capacity = 0;
        StatusFail();
        return;
    }
    for (unsigned i = 0; i < capacity; ++i) {
        memset(&m_entries[i].packet, 0, sizeof(ArHostCommand));
        m_entries[i].packet.command = AR_HOST_COMMAND_NONE;
        // Links the entries into a ring, so readers and writers follow next instead of wrapping an
        // index. With 320 entries, entry 319 leads back to 0.
        m_entries[i].next = static_cast<uint16_t>(i + 1 == capacity ? 0 : i + 1);
    }
}

ArHostCommandQueue::~ArHostCommandQueue()
{
    if (m_entries)
        IzHeapFree(m_entries, 0);
}

ArHostCommand* ArHostCommandQueue::Claim()
{
    // Fullness is judged by the count, because the read and write positions are equal both when
    // the ring is full and when it is empty.
    if (!m_entries || m_count >= m_capacity)
        return nullptr;
    Entry& e = m_entries[m_write];
    m_write = e.next;
    ++m_count;
    return &e.packet;
}

int ArHostCommandQueue::Set(unsigned short command, unsigned short port, unsigned size,
                            const unsigned* parameters)
{
    // Checked before Claim, which already counts the slot as queued. The size is in bytes although
    // the parameters are words: two words need 8, and the limit of 60 holds 15.
    if (size > AR_HOST_PARAMETER_MAX || (size > 0 && !parameters))
        return 0;
    ArHostCommand* p = Claim();
    if (!p)
        return 0;
    p->command = command;
    p->port = static_cast<uint8_t>(port);
    p->size = static_cast<uint8_t>(size);
    // Slots are reused, so bytes beyond the new parameters would otherwise keep an older command's
    // data.
    memset(p->parameters, 0, sizeof p->parameters);
    if (size > 0)
        memcpy(p->parameters, parameters, size);
    return 1;
}

int ArHostCommandQueue::Set(const ArHostCommand* packet)
{
    if (!packet || packet->size > AR_HOST_PARAMETER_MAX)
        return 0;
    ArHostCommand* p = Claim();
    if (!p)
        return 0;
    *p = *packet;
    return 1;
}

ArHostCommand ArHostCommandQueue::Get()
{
    ArHostCommand out;
    memset(&out, 0, sizeof out);
    // An empty queue yields command 0, not AR_HOST_COMMAND_NONE, so callers must test m_count to
    // tell that nothing was there.
    if (!m_entries || m_count == 0)
        return out;
    Entry& e = m_entries[m_read];
    out = e.packet;
    e.packet.command = AR_HOST_COMMAND_NONE;
    m_read = e.next;
    --m_count;
    return out;
}

// The links stay as built, so resetting both positions to entry 0 is enough to restart the ring.
void ArHostCommandQueue::Clear()
{
    for (unsigned i = 0; m_entries && i < m_capacity; ++i)
        m_entries[i].packet.command = AR_HOST_COMMAND_NONE;
    m_count = 0;
    m_read = 0;
    m_write = 0;
}

int _ArServerCommandQueueing(ArHostCommand* command)
{
    if (!command)
        return AR_ERR_NO_COMMAND;
    // AR_ERR_QUEUE_FULL also covers a queue that does not exist and a packet whose size is over
    // the limit.
    if (!S().hostQueue || !S().hostQueue->Set(command))
        return AR_ERR_QUEUE_FULL;
    return 0;
}

// Returns 1 after a batch and 0 when nothing was attempted, in which case the primary area keeps
// its previous contents.
int _ArServerCommandTransferToPrimary()
{
    ArHostCommandQueue* q = S().hostQueue;
    if (!q || Has(AR_STATUS_TRANSFER_BLOCKED) || q->m_count == 0)
        return 0;
    int queued = q->m_count;
    int taken = 0;
    int placed = 0;
    // Disabled packets are taken but use no primary slot: three queued with one disabled gives
    // taken 3, placed 2. With 200 valid packets, one call places 128 and leaves 72 for the next.
    while (taken < queued && placed < static_cast<int>(AR_PRIMARY_PACKET_MAX)) {
        ArHostCommand packet = q->Get();
        if (packet.command == AR_HOST_COMMAND_NONE)
            IzErrorPrint("[Ar] disable command packet. sec_ct = %d, pri_ct = %d\n", taken, placed);
        else
            S().primary.packets[placed++] = packet;
        ++taken;
    }
    // Each batch is written from packet 0, replacing the one before; entries past this count may
    // be left over from it.
    S().primary.count = placed;
    return 1;
}
