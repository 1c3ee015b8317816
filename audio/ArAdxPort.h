// ADX stream ports: one kit stream handle each, addressed by port number through the
// ArAdx* functions. Volumes are 0.1 dB on a quadratic curve over the port's range;
// fades advance one step per server step.
#pragma once

#include <cstdint>

#include "platform/PlAdx.h"
#include "system/IzBase.h"

// Flags of the port's status word.
constexpr uint32_t AR_ADX_WORK_OWNED = 1u << 0;
// Follows the kit: Execute sets it while there is an error code and clears it once the code is 0
// again.
constexpr uint32_t AR_ADX_ERROR = 1u << 1;
// Chosen at a file or AFS start and decides which kit call is made. AR_ADX_LOOP_ENABLED is a
// separate switch.
constexpr uint32_t AR_ADX_LOOP_PLAY = 1u << 2;
// While set, Execute moves the volume one step per call. Clearing it is all that is needed to
// cancel a fade.
constexpr uint32_t AR_ADX_FADING = 1u << 3;
constexpr uint32_t AR_ADX_FADE_RISING = 1u << 4;
// Makes Execute stop the stream at the last step of the fade.
constexpr uint32_t AR_ADX_FADE_STOP = 1u << 5;
constexpr uint32_t AR_ADX_3D = 1u << 6;
constexpr uint32_t AR_ADX_LOOP_ENABLED = 1u << 7;

// Tenths of a decibel, so -96 dB. VolumeGet reads this level as 0.0 whatever the port's range is.
constexpr int AR_ADX_VOLUME_SILENT = -960;
constexpr int AR_ADX_ERR_OTHER = -999;
constexpr unsigned AR_ADX_AHX_WORK_SIZE = 0x3000;

// Owns its path, its AHX buffer and any work memory it allocated. The ArAdx functions read
// m_handle and change flags directly, so a change to these members has to be followed there.
class ArAdxPort : public IzBase {
public:
    ArAdxPort();
    // Copying is not supported: the copy has only its base header.
    ArAdxPort(ArAdxPort&);
    // Assignment changes nothing. Copying the members would leave two ports holding the same
    // handle and buffers, and both would free them.
    ArAdxPort& operator=(const ArAdxPort&) { return *this; }
    ~ArAdxPort() override;

    // Work bytes for c channels at rate r with s streams.
    static int WorkSize(int channels, int rate, int streams);

    int HandleCreate(int channels, int streams, int rate, void* work, int reloadSectors, unsigned is3d);
    void HandleDestroy();
    int _InternalWorkAllocate(int size);
    void _InternalWorkFree();

    int PlayStartFile(const char* folder, const char* name);
    int PlayStartAfs(int partition, int file);
    int PlayStartMemory(void* data);
    int PlayStartMemoryIndex(void* data, int index);
    void PlayStop();

    void VolumeSet(float volume);
    float VolumeGet();
    void VolumeDirectSet(int level);
    int VolumeDirectGet();
    void VolumeRangeMax(int level);
    void VolumeRangeMin(int level);

    void PanpotSet(float pan);
    float PanpotGet();
    void PanpotDirectSet(int pan);
    int PanpotDirectGet();
    void PanpotSet3D(float x, float y);
    void PanpotDirectSet3D(int x, int y);

    void PauseOn();
    void PauseOff();
    void PauseSwitchSet(int on);

    void SeamlessPlayStart();
    void SeamlessPlayEntry(const char* name);
    void SeamlessPlayEntryAfs(int partition, int file);
    void SeamlessPlayReset();
    void SeamlessPlayStop();

    void DecodeAhxAttach();
    void DecodeAhxDetach();

    void AutoFadeStart(unsigned frames, float target, unsigned stop);
    void LoopEnableSet(int on);

    // Needs a call per server step; without it fades stand still and the status and error code go
    // stale.
    int Execute();
    int StatusGet() const { return m_streamStatus; }
    int ErrorCodeGet() const { return m_errorCode; }

    bool Flag(uint32_t f) const { return (m_status & f) != 0; }
    // Changes only the given bits, so the other flags in the shared word survive.
    void SetFlag(uint32_t f, bool on) { m_status = on ? (m_status | f) : (m_status & ~f); }

    ADXT m_handle;
    // The kit's status as of the last Execute, or 0 after HandleDestroy.
    int m_streamStatus;
    int m_pause;
    int m_reserved;
    // Filled in by the file server during PlayStartFile; the port releases it with IzHeapFree.
    char* m_path;
    // Either the port's own allocation or the caller's block; AR_ADX_WORK_OWNED tells which.
    void* m_work;
    int m_workSize;
    void* m_ahxWork;
    int m_ahxWorkSize;
    int m_channels;
    int m_streams;
    int m_rate;
    int m_errorCode;
    // Level for volume 1.0, in tenths of a decibel.
    int16_t m_volumeLoud;
    // Level the curve nears as the volume goes to 0.0; exactly 0.0 gives silence instead.
    int16_t m_volumeQuiet;
    // Counted in Execute calls, and at least 2 for a fade set up by AutoFadeStart, so it can serve
    // as a divisor.
    unsigned m_fadeLength;
    unsigned m_fadeCounter;
    // Both fade ends are on the 0..1 scale, so the steps are even in volume but not in decibels.
    float m_fadeStart;
    float m_fadeTarget;

private:
    bool NeedHandle() const;
};

// The 3D pan of the last PanpotSet3D (x and y scaled to -127..127); nothing plays it.
extern int _ArAdxPan3DX;
extern int _ArAdxPan3DY;

// Returns 0 for success, where the method it calls returns 1.
int ArAdxHandleCreate(unsigned port, int channels, int rate, int streams, void* work, int reloadSectors);
int ArAdxHandleCreate3D(unsigned port, int rate, int streams, void* work, int reloadSectors);
int ArAdxHandleDestroy(unsigned port);
int ArAdxHandleCheck(unsigned port);
int ArAdxFreePortSearch();
int ArAdxPlayStartFile(unsigned port, const char* folder, const char* name, int loop);
int ArAdxPlayStartAfs(unsigned port, int partition, int file, int loop);
int ArAdxPlayStartMemory(unsigned port, void* data);
int ArAdxPlayStartMemoryIndex(unsigned port, void* data, int index);
void ArAdxPlayStop(unsigned port);
int ArAdxStatusGet(unsigned port);
int ArAdxErrorCodeGet(unsigned port);
void ArAdxVolumeSet(unsigned port, float volume);
float ArAdxVolumeGet(unsigned port);
void ArAdxVolumeDirectSet(unsigned port, int level);
int ArAdxVolumeDirectGet(unsigned port);
void ArAdxVolumeRange(unsigned port, int loud, int quiet);
void ArAdxVolumeRangeMax(unsigned port, int loud);
void ArAdxVolumeRangeMin(unsigned port, int quiet);
void ArAdxPanpotSet(unsigned port, float pan);
float ArAdxPanpotGet(unsigned port);
void ArAdxPauseOn(unsigned port);
void ArAdxPauseOff(unsigned port);
void ArAdxSeamlessPlayEntry(unsigned port, const char* name);
void ArAdxSeamlessPlayEntryAfs(unsigned port, int partition, int file);
void ArAdxSeamlessPlayStart(unsigned port);
void ArAdxSeamlessPlayReset(unsigned port);
void ArAdxSeamlessPlayStop(unsigned port);
void ArAdxDecodeAhxAttach(unsigned port);
void ArAdxDecodeAhxDetach(unsigned port);
void ArAdxAutoFadeStart(unsigned port, unsigned frames, float target, unsigned stop);
int ArAdxAutoFadeCheck(unsigned port);
void ArAdxAutoFadeStop(unsigned port);
void ArAdxLoopEnableSet(unsigned port, int on);
int ArAdxLoopEnableGet(unsigned port);
int ArAdxLoopCountGet(unsigned port);
