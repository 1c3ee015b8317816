// The audio layer's frame: the device cold start, system start-up and shutdown, the
// per-frame server step, the host command queue and its transfer to the primary
// packets, and a few global settings. Results are 0 or positive for success and
// negative codes for failure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "system/IzBase.h"

class ArSound;
class ArPort;
class ArPortPatch;
class ArAdxPort;
class ArBlockManager;
class ArLocalMemoryManager;
class ArSePackageManager;
class ArHostCommandQueue;

// Result codes.
constexpr int AR_ERR_NOT_INIT = -0x20001;
constexpr int AR_ERR_INIT = -0x20002;
constexpr int AR_ERR_QUEUE_FULL = -0x10003;
constexpr int AR_ERR_NO_COMMAND = -0x40004;
constexpr int AR_ERR_NO_PORT = -0x80003;
constexpr int AR_ERR_NO_BLOCK_MANAGER = -0x80006;
constexpr int AR_ERR_NO_WORK = -0x80008;

// Room of the port and voice tables.
constexpr unsigned AR_SOUND_PORT_MAX = 16;
constexpr unsigned AR_ADX_PORT_MAX = 19;
constexpr unsigned AR_VOICE_OBJECT_MAX = 16;
constexpr unsigned AR_VOICE_MAX = 160;
constexpr unsigned AR_PRIMARY_PACKET_MAX = 128;
constexpr unsigned AR_HOST_QUEUE_CAPACITY = 320;
constexpr unsigned AR_HOST_PARAMETER_MAX = 60;
constexpr uint16_t AR_HOST_COMMAND_NONE = 0xFFFF;
constexpr uint16_t AR_VOICE_OWNER_FREE = 0xFFFF;

// Status bits of SdSystem.
constexpr uint32_t AR_STATUS_INITIALISED = 1u << 0;
constexpr uint32_t AR_STATUS_SERVER_RUNNING = 1u << 2;
constexpr uint32_t AR_STATUS_FINISHED = 1u << 6;
constexpr uint32_t AR_STATUS_ERROR = 1u << 8;
constexpr uint32_t AR_STATUS_ADX_PORTS = 1u << 10;
constexpr uint32_t AR_STATUS_TRANSFER_BLOCKED = 1u << 11;
constexpr uint32_t AR_STATUS_DEVICE_READY = 1u << 12;

// Voice states.
enum : uint8_t {
    AR_VOICE_IDLE = 0,
    AR_VOICE_START = 2,
    AR_VOICE_PLAYING = 3,
    AR_VOICE_STOP = 4,
};

// Indices of SdSystem::counts.
enum {
    AR_COUNT_SOUND_PORTS = 0,
    AR_COUNT_SECOND = 1,
    AR_COUNT_ADX_PORTS = 2,
    AR_COUNT_VOICES = 3,
    AR_COUNT_BUSY_VOICES = 4,
};

// The output device as the layer sees it: the kit drives the real output.
class ArSystemManager {
public:
    int Init(unsigned long, unsigned) { return 1; }
    int MasterVolumeSet(int) { return 1; }
    uint32_t m_words[3] = {0, 0, 0};
};

struct ArColdStartParameter {
    uint32_t deviceParameter;
    uint32_t voiceCount;
};

struct ArInitParameter {
    uint32_t soundPortCount;
    uint32_t adxPortCount;
};

struct ArHostCommand {
    uint16_t command; // AR_HOST_COMMAND_NONE: empty or disabled
    uint8_t port;
    uint8_t size; // parameter bytes, at most AR_HOST_PARAMETER_MAX
    uint8_t parameters[AR_HOST_PARAMETER_MAX];
};
static_assert(sizeof(ArHostCommand) == 64);
static_assert(offsetof(ArHostCommand, parameters) == 4);

struct ArPrimaryPacketArea {
    int count;
    uint32_t words[3];
    ArHostCommand packets[AR_PRIMARY_PACKET_MAX];
};

struct SdSystem {
    ArSystemManager* device;
    uint32_t deviceParameter;
    ArPrimaryPacketArea primary;
    ArHostCommandQueue* hostQueue;
    int masterVolume; // 0..127
    ArSound* voices[AR_VOICE_OBJECT_MAX];
    uint32_t voiceHold[AR_VOICE_OBJECT_MAX];
    ArBlockManager* blockManager;
    ArLocalMemoryManager* localMemoryManager;
    ArSePackageManager* sePackageManager;
    ArPortPatch* portPatch;
    ArPort* soundPorts[AR_SOUND_PORT_MAX];
    ArAdxPort* adxPorts[AR_ADX_PORT_MAX];
    int16_t adxVolumeLoud;
    int16_t adxVolumeQuiet;
    uint32_t status;
    uint32_t soundPortCount;
    int counts[5];
    uint8_t voiceStates[AR_VOICE_MAX];
    uint16_t voiceOwners[AR_VOICE_MAX];
    int outputRate;
    int outputWidth;
    float frameStep;
};

extern SdSystem _SdSystem;

int ArSystemDeviceColdStart(ArColdStartParameter* parameter);
int ArSystemDeviceFinish();
uint32_t ArSystemGetDirectSound();
int ArSystemInit(ArInitParameter* parameter);
int ArSystemInitCheck();
int ArSystemFinish();
int ArServerExecute();
void ArSystemServerStop();
void ArSystemServerContinue();
int ArSystemServerCheck();
void ArSystemMasterVolumeSet(float volume);
float ArSystemMasterVolumeGet();
int ArSystemVoiceNumberGetAll();
int ArSystemVoiceNumberGet(unsigned port);
void ArSystemAdxVolumeRange(int loud, int quiet);
void ArSystemFrameRateSet(float step);
int ArSystemTransferCheck();
int ArSystemDriverCheck();
void ArSystemOutputModeSet(unsigned mode);

// A ring of host command packets.
class ArHostCommandQueue : public IzBase {
public:
    struct Entry {
        ArHostCommand packet;
        uint16_t next;
    };

    explicit ArHostCommandQueue(unsigned capacity);
    ~ArHostCommandQueue() override;

    // 1 queued, 0 when full. More than AR_HOST_PARAMETER_MAX parameter bytes are
    // refused too (0): the packet has no room for them.
    int Set(unsigned short command, unsigned short port, unsigned size, const unsigned* parameters);
    int Set(const ArHostCommand* packet);
    // The oldest packet, taken out of the ring; all zero when the queue is empty.
    ArHostCommand Get();
    void Clear();
    int _CheckQueue() { return 1; }

    Entry* m_entries;
    uint16_t m_count;
    uint16_t m_read;
    uint16_t m_write;
    uint16_t m_capacity;

private:
    ArHostCommand* Claim();
};

int _ArServerCommandQueueing(ArHostCommand* command);
int _ArServerCommandTransferToPrimary();
