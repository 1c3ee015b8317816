/*
 * Plays ADX sound streams through the kit's ADXT calls, one stream handle per port. HandleCreate
 * comes first: it gets work memory, makes the handle and takes the volume range from _SdSystem.
 * The play, volume and pan methods then act on that handle, while Execute moves a running fade and
 * refreshes the status and error code that the getters return. The ArAdx functions at the end look
 * up a port by number, adjust its flags where needed and pass the call on, with a fixed answer
 * when the port does not exist.
 */
#include "audio/ArAdxPort.h"

#include "audio/ArSystem.h"
#include "system/IzAdxSystem.h"
#include "system/IzFileServer.h"
#include "system/IzHeap.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Shared by the ports, so a PanpotSet3D on another port overwrites it.
int _ArAdxPan3DX;
int _ArAdxPan3DY;

namespace {

constexpr const char* kNoHandle = "[Ar] ADX handle is not create.\n";

// Gives null for a number past the configured count, so callers test the result. The second bound
// keeps the index below AR_ADX_PORT_MAX even if the count is too large, or negative and turned
// into a huge unsigned value.
ArAdxPort* Port(unsigned n)
{
    if (n >= static_cast<unsigned>(_SdSystem.counts[AR_COUNT_ADX_PORTS]) || n >= AR_ADX_PORT_MAX)
        return nullptr;
    return _SdSystem.adxPorts[n];
}

} // namespace

ArAdxPort::ArAdxPort()
    : m_handle(nullptr), m_streamStatus(0), m_pause(0), m_reserved(0), m_path(nullptr), m_work(nullptr),
      m_workSize(0), m_ahxWork(nullptr), m_ahxWorkSize(0), m_channels(2), m_streams(1), m_rate(48000),
      m_errorCode(0), m_volumeLoud(0), m_volumeQuiet(AR_ADX_VOLUME_SILENT), m_fadeLength(0), m_fadeCounter(0),
      m_fadeStart(0.0f), m_fadeTarget(0.0f)
{
}

// A copy would share the original's handle and buffers; it starts empty instead.
ArAdxPort::ArAdxPort(ArAdxPort&) : ArAdxPort() {}

ArAdxPort::~ArAdxPort()
{
    HandleDestroy();
}

// Adds a fixed part per channel to a stream buffer in 2048-byte blocks, and answers -1 when the
// total does not fit an int. For 2 channels at 48000 with 1 stream, s is 54545 * 2 = 109090, which
// takes 54 blocks: 33152 + 110592 + 100 = 143844 bytes.
int ArAdxPort::WorkSize(int channels, int rate, int streams)
{
    // The rate is cut to whole thousands first, so 44100 counts as 44 and gives 25000 bytes per
    // channel before the stream factor.
    int64_t s = (int64_t(channels) * 25000 * (rate / 1000) / 44) * (int64_t(streams) + 1);
    int64_t size = 16576 * int64_t(channels) + 2048 * (s / 2048 + 1) + 100;
    return size < 0 || size > INT_MAX ? -1 : static_cast<int>(size);
}

// Drops a buffer the port already owns, as m_work is about to be overwritten. A size of 0 or less,
// such as the -1 from WorkSize, counts as a failed allocation.
int ArAdxPort::_InternalWorkAllocate(int size)
{
    _InternalWorkFree();
    m_work = size > 0 ? IzHeapAlloc(static_cast<unsigned>(size), 0) : nullptr;
    if (!m_work)
        return 0;
    SetFlag(AR_ADX_WORK_OWNED, true);
    return 1;
}

// Frees only memory the port allocated itself. A block handed in by the caller has no
// AR_ADX_WORK_OWNED flag and stays the caller's to release.
void ArAdxPort::_InternalWorkFree()
{
    if (Flag(AR_ADX_WORK_OWNED) && m_work)
        IzHeapFree(m_work, 0);
    if (Flag(AR_ADX_WORK_OWNED))
        m_work = nullptr;
    SetFlag(AR_ADX_WORK_OWNED, false);
}

// Destroys the old handle first, so a port can be created again directly. A caller's work block
// must hold at least WorkSize bytes for the same arguments, since that is the size the kit is
// told. Returns 0 when the port's own allocation fails, which leaves it without a handle.
int ArAdxPort::HandleCreate(int channels, int streams, int rate, void* work, int reloadSectors, unsigned is3d)
{
    HandleDestroy();
    // A 3D handle is sized as one channel, whatever count was passed in.
    int size = WorkSize(is3d ? 1 : channels, rate, streams);
    if (!work) {
        if (!_InternalWorkAllocate(size))
            return 0;
        work = m_work;
    }
    m_work = work;
    m_workSize = size;
    m_channels = channels;
    m_streams = streams;
    m_rate = rate;
    m_ahxWork = nullptr;
    m_ahxWorkSize = 0;
    if (is3d)
        m_handle = ADXT_Create3D(work, size);
    else
        m_handle = ADXT_Create(channels, work, size);
    SetFlag(AR_ADX_3D, is3d != 0);
    m_volumeLoud = _SdSystem.adxVolumeLoud;
    m_volumeQuiet = _SdSystem.adxVolumeQuiet;
    // Starts the new handle at the loud end, the level VolumeSet gives for 1.0.
    VolumeDirectSet(m_volumeLoud);
    if (reloadSectors > 0 && m_handle)
        ADXT_SetReloadSct(m_handle, reloadSectors);
    // Sets only the port's flag; LoopEnableSet is the call that also tells the kit.
    SetFlag(AR_ADX_LOOP_ENABLED, true);
    return 1;
}

void ArAdxPort::HandleDestroy()
{
    // Has to run while m_handle is still set: the detach returns early without a handle, and the
    // AHX buffer would be lost.
    DecodeAhxDetach();
    if (m_handle)
        ADXT_Destroy(m_handle);
    m_handle = nullptr;
    m_streamStatus = 0;
    // The handle works inside this memory, so it is freed only after ADXT_Destroy.
    _InternalWorkFree();
    if (m_path) {
        IzHeapFree(m_path, 0);
        m_path = nullptr;
    }
}

bool ArAdxPort::NeedHandle() const
{
    if (!m_handle)
        IzErrorPrint("%s", kNoHandle);
    return m_handle != nullptr;
}

// Refuses to start when the open ADXF and ADXT streams already reach the system's limit. A return
// of 1 means the start call was made, not that the file could be read; read errors show up later
// through Execute.
int ArAdxPort::PlayStartFile(const char* folder, const char* name)
{
    if (!NeedHandle())
        return 0;
    if (_IzAdxSystemGetCurrentNumberADXF() + _IzAdxSystemGetCurrentNumberADXT() >= IzAdxSystemGetMaxOpenFile()) {
        IzErrorPrint("[Ar] max open file over of ADX stream.\n");
        return 0;
    }
    IzFileServer* server = IzFileServerGetCurrent();
    if (!server) {
        IzErrorPrint("File server does not exist.");
        return 0;
    }
    // SetFilename writes over the pointer, so the previous path is released first.
    if (m_path) {
        IzHeapFree(m_path, 0);
        m_path = nullptr;
    }
    if (server->SetFilename(&m_path, folder, name) == -1)
        return 0;
    // Looping is chosen by which kit call is made, so the flag must be right before the start.
    if (Flag(AR_ADX_LOOP_PLAY))
        ADXT_StartFnameLp(m_handle, m_path);
    else
        ADXT_StartFname(m_handle, m_path);
    return 1;
}

int ArAdxPort::PlayStartAfs(int partition, int file)
{
    if (!NeedHandle())
        return 0;
    if (Flag(AR_ADX_LOOP_PLAY))
        ADXT_StartAfsLp(m_handle, partition, file);
    else
        ADXT_StartAfs(m_handle, partition, file);
    return 1;
}

// The loop flag is not consulted here, unlike in the file and AFS starts.
int ArAdxPort::PlayStartMemory(void* data)
{
    if (!NeedHandle())
        return 0;
    ADXT_StartMem(m_handle, data);
    return 1;
}

int ArAdxPort::PlayStartMemoryIndex(void* data, int index)
{
    if (!NeedHandle())
        return 0;
    ADXT_StartMemIdx(m_handle, data, index);
    return 1;
}

// Also ends a running fade, which would otherwise go on changing the volume of the stopped handle.
void ArAdxPort::PlayStop()
{
    if (!m_handle)
        return;
    ADXT_Stop(m_handle);
    SetFlag(AR_ADX_FADING, false);
}

// Takes tenths of a decibel and holds them within -960..0, so -1200 becomes -960 and 5 becomes 0.
// The port's loud and quiet ends are not applied.
void ArAdxPort::VolumeDirectSet(int level)
{
    if (!m_handle)
        return;
    int v = std::clamp<int>(static_cast<int16_t>(level), AR_ADX_VOLUME_SILENT, 0);
    ADXT_SetOutVol(m_handle, v);
}

int ArAdxPort::VolumeDirectGet()
{
    return m_handle ? static_cast<int16_t>(ADXT_GetOutVol(m_handle)) : AR_ADX_VOLUME_SILENT;
}

// Squares the distance from full volume, so the level falls slowly near 1 and faster towards 0.
// With ends of 0 and -960, volume 0.5 gives t = 0.5 and a level of -240, or -24 dB.
void ArAdxPort::VolumeSet(float volume)
{
    if (!m_handle)
        return;
    // Zero means full silence, not the quiet end, which may be set higher than -960.
    if (volume == 0.0f) {
        ADXT_SetOutVol(m_handle, AR_ADX_VOLUME_SILENT);
        return;
    }
    float x = std::clamp(volume, 0.0f, 1.0f);
    float t = 1.0f - x;
    float level = float(m_volumeLoud) + float(m_volumeQuiet - m_volumeLoud) * t * t;
    ADXT_SetOutVol(m_handle, static_cast<int>(level));
}

// Inverts the curve of VolumeSet: with ends of 0 and -960, a level of -240 gives a ratio of 0.25,
// a root of 0.5 and a volume of 0.5. Levels are whole numbers, so the result can differ slightly
// from the volume that was set.
float ArAdxPort::VolumeGet()
{
    int level = VolumeDirectGet();
    if (level == AR_ADX_VOLUME_SILENT)
        return 0.0f;
    // Clamped: a level outside the range, or a range whose ends meet, would give
    // the root of a negative or undefined ratio.
    int span = m_volumeQuiet - m_volumeLoud;
    float ratio = span == 0 ? 0.0f : float(level - m_volumeLoud) / float(span);
    ratio = std::clamp(ratio, 0.0f, 1.0f);
    return 1.0f - std::sqrt(ratio);
}

// A level outside -960..0 is ignored, not clamped. The stream's present level does not change; the
// new end counts from the next VolumeSet or VolumeGet.
void ArAdxPort::VolumeRangeMax(int level)
{
    if (level >= AR_ADX_VOLUME_SILENT && level <= 0)
        m_volumeLoud = static_cast<int16_t>(level);
}

void ArAdxPort::VolumeRangeMin(int level)
{
    if (level >= AR_ADX_VOLUME_SILENT && level <= 0)
        m_volumeQuiet = static_cast<int16_t>(level);
}

void ArAdxPort::PanpotDirectSet(int pan)
{
    if (!NeedHandle())
        return;
    if (m_channels == 2) {
        // A stereo stream keeps its channels where they are.
        ADXT_SetOutPan(m_handle, 0, ADXT_PAN_AUTO);
        ADXT_SetOutPan(m_handle, 1, ADXT_PAN_AUTO);
    } else {
        ADXT_SetOutPan(m_handle, 0, pan);
    }
}

void ArAdxPort::PanpotSet(float pan)
{
    if (!m_handle) {
        NeedHandle();
        return;
    }
    // The fraction is cut towards zero, so 0.5 becomes 7 and -0.5 becomes -7.
    PanpotDirectSet(static_cast<int>(std::clamp(pan, -1.0f, 1.0f) * 15.0f));
}

int ArAdxPort::PanpotDirectGet()
{
    if (!NeedHandle())
        return 0;
    return m_channels == 2 ? 0 : ADXT_GetOutPan(m_handle, 0);
}

// The result runs 0..1, not the -1..1 that PanpotSet takes: -15 reads as 0, centre as 0.5 and 15
// as 1. A stereo stream or a missing handle reads as centre.
float ArAdxPort::PanpotGet() { return float(PanpotDirectGet() + 15) / 30.0f; }

void ArAdxPort::PanpotSet3D(float x, float y)
{
    if (!m_handle || !Flag(AR_ADX_3D)) {
        IzErrorPrint("[Ar] ADX handle is not create, or not 3D handle.\n");
        return;
    }
    _ArAdxPan3DX = static_cast<int>(std::clamp(x, -1.0f, 1.0f) * 127.0f);
    _ArAdxPan3DY = static_cast<int>(std::clamp(y, -1.0f, 1.0f) * 127.0f);
}

void ArAdxPort::PanpotDirectSet3D(int, int)
{
    if (!m_handle || !Flag(AR_ADX_3D))
        IzErrorPrint("[Ar] ADX handle is not create, or not 3D handle.\n");
}

// Ignores values other than 0 and 1, and records the switch in m_pause even without a handle.
void ArAdxPort::PauseSwitchSet(int on)
{
    if (on != 0 && on != 1)
        return;
    m_pause = on;
    if (m_handle)
        ADXT_Pause(m_handle, on);
}

void ArAdxPort::PauseOn() { PauseSwitchSet(1); }
void ArAdxPort::PauseOff() { PauseSwitchSet(0); }

void ArAdxPort::SeamlessPlayStart()
{
    if (!m_handle)
        return;
    ADXT_SetSeamlessLp(m_handle, Flag(AR_ADX_LOOP_PLAY) ? 1 : 0);
    ADXT_StartSeamless(m_handle);
}

void ArAdxPort::SeamlessPlayEntry(const char* name)
{
    if (m_handle && name)
        ADXT_EntryFname(m_handle, name);
}

void ArAdxPort::SeamlessPlayEntryAfs(int partition, int file)
{
    if (m_handle)
        ADXT_EntryAfs(m_handle, partition, file);
}

// Clears the entries only when the stream is stopped or played out. That is judged by the status
// of the last Execute, so a stop made since then does not count yet.
void ArAdxPort::SeamlessPlayReset()
{
    if (m_handle && (m_streamStatus == ADXT_STAT_STOP || m_streamStatus == ADXT_STAT_PLAYEND))
        ADXT_ResetEntry(m_handle);
}

void ArAdxPort::SeamlessPlayStop()
{
    if (m_handle)
        ADXT_ReleaseSeamless(m_handle);
}

void ArAdxPort::DecodeAhxAttach()
{
    if (!m_handle)
        return;
    DecodeAhxDetach(); // a second attach would lose the first buffer
    // If this fails, m_ahxWork stays null and a later detach has nothing to undo.
    m_ahxWork = IzHeapAlloc(AR_ADX_AHX_WORK_SIZE, 0);
    if (!m_ahxWork)
        return;
    m_ahxWorkSize = AR_ADX_AHX_WORK_SIZE;
    ADXT_AttachAhx(m_handle, m_ahxWork, AR_ADX_AHX_WORK_SIZE);
}

void ArAdxPort::DecodeAhxDetach()
{
    if (!m_handle || !m_ahxWork)
        return;
    // The kit lets go of the buffer before it is freed.
    ADXT_DetachAhx(m_handle);
    IzHeapFree(m_ahxWork, 0);
    m_ahxWork = nullptr;
    m_ahxWorkSize = 0;
}

void ArAdxPort::AutoFadeStart(unsigned frames, float target, unsigned stop)
{
    if (frames < 2) {
        SetFlag(AR_ADX_FADING, false);
        VolumeSet(target);
        return;
    }
    SetFlag(AR_ADX_FADE_STOP, stop != 0);
    m_fadeCounter = 0;
    m_fadeLength = frames;
    m_fadeStart = VolumeGet();
    m_fadeTarget = target;
    SetFlag(AR_ADX_FADING, true);
    SetFlag(AR_ADX_FADE_RISING, target > m_fadeStart);
}

// The flag is kept even without a handle, but the next HandleCreate turns it on again.
void ArAdxPort::LoopEnableSet(int on)
{
    SetFlag(AR_ADX_LOOP_ENABLED, on != 0);
    if (m_handle)
        ADXT_SetLpFlg(m_handle, on ? 1 : 0);
}

// Returns 1 when the port is idle, which means no handle, stopped or played out, and 0 otherwise.
int ArAdxPort::Execute()
{
    if (!m_handle)
        return 1;
    int code = ADXT_GetErrCode(m_handle);
    if (code == 0) {
        m_errorCode = 0;
        SetFlag(AR_ADX_ERROR, false);
    } else {
        // Read and data errors keep their kit code; other codes are folded into one.
        m_errorCode = code == ADXT_ERR_READ || code == ADXT_ERR_DATA ? code : AR_ADX_ERR_OTHER;
        SetFlag(AR_ADX_ERROR, true);
    }
    if (Flag(AR_ADX_FADING)) {
        ++m_fadeCounter;
        // Calls the method and not ArAdxVolumeSet, which would clear AR_ADX_FADING and end the
        // fade after one step.
        VolumeSet(m_fadeStart + (m_fadeTarget - m_fadeStart) * float(m_fadeCounter) / float(m_fadeLength));
        // The fraction is 1 on the last step, so the target volume is set before the stream is
        // stopped.
        if (m_fadeCounter >= m_fadeLength) {
            if (Flag(AR_ADX_FADE_STOP))
                PlayStop();
            m_fadeCounter = 0;
            SetFlag(AR_ADX_FADING, false);
        }
    }
    // Read after the fade, so that a stop made there can already show in this step's status.
    m_streamStatus = ADXT_GetStat(m_handle);
    return m_streamStatus == ADXT_STAT_STOP || m_streamStatus == ADXT_STAT_PLAYEND ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Plain functions by port number

int ArAdxHandleCreate(unsigned port, int channels, int rate, int streams, void* work, int reloadSectors)
{
    // A stream count below 1 sizes the buffer for as many files as the system may have open.
    if (streams < 1)
        streams = IzAdxSystemGetMaxOpenFile();
    ArAdxPort* p = Port(port);
    if (!p)
        return AR_ERR_NO_PORT;
    // The method takes streams before rate, the reverse of this function; both are int, so a
    // mix-up would still compile.
    return p->HandleCreate(channels, streams, rate, work, reloadSectors, 0) ? 0 : AR_ERR_NO_WORK;
}

int ArAdxHandleCreate3D(unsigned port, int rate, int streams, void* work, int reloadSectors)
{
    if (streams < 1)
        streams = IzAdxSystemGetMaxOpenFile();
    ArAdxPort* p = Port(port);
    if (!p)
        return AR_ERR_NO_PORT;
    return p->HandleCreate(1, streams, rate, work, reloadSectors, 1) ? 0 : AR_ERR_NO_WORK;
}

int ArAdxHandleDestroy(unsigned port)
{
    ArAdxPort* p = Port(port);
    if (!p)
        return AR_ERR_NO_PORT;
    p->HandleDestroy();
    return 0;
}

int ArAdxHandleCheck(unsigned port)
{
    ArAdxPort* p = Port(port);
    return p && p->m_handle ? 1 : 0;
}

// Gives the lowest port without a handle, or -1. Nothing is reserved, so a second search before
// HandleCreate finds the same port.
int ArAdxFreePortSearch()
{
    for (int i = 0; i < _SdSystem.counts[AR_COUNT_ADX_PORTS]; ++i)
        if (Port(i) && !Port(i)->m_handle)
            return i;
    return -1;
}

int ArAdxPlayStartFile(unsigned port, const char* folder, const char* name, int loop)
{
    ArAdxPort* p = Port(port);
    if (!p)
        return 0;
    // A fade left over from the last stream would go on in Execute and could stop the new one. The
    // volume stays where that fade had brought it.
    p->SetFlag(AR_ADX_FADING, false);
    p->SetFlag(AR_ADX_LOOP_PLAY, loop != 0);
    return p->PlayStartFile(folder, name);
}

int ArAdxPlayStartAfs(unsigned port, int partition, int file, int loop)
{
    ArAdxPort* p = Port(port);
    if (!p)
        return 0;
    p->SetFlag(AR_ADX_FADING, false);
    p->SetFlag(AR_ADX_LOOP_PLAY, loop != 0);
    return p->PlayStartAfs(partition, file);
}

int ArAdxPlayStartMemory(unsigned port, void* data)
{
    ArAdxPort* p = Port(port);
    if (!p)
        return 0;
    p->SetFlag(AR_ADX_FADING, false);
    return p->PlayStartMemory(data);
}

int ArAdxPlayStartMemoryIndex(unsigned port, void* data, int index)
{
    ArAdxPort* p = Port(port);
    if (!p)
        return 0;
    p->SetFlag(AR_ADX_FADING, false);
    return p->PlayStartMemoryIndex(data, index);
}

void ArAdxPlayStop(unsigned port)
{
    if (ArAdxPort* p = Port(port))
        p->PlayStop();
}

int ArAdxStatusGet(unsigned port)
{
    ArAdxPort* p = Port(port);
    return p ? p->StatusGet() : 0;
}

int ArAdxErrorCodeGet(unsigned port)
{
    ArAdxPort* p = Port(port);
    // An unknown port reads as an error, since 0 would mean that all is well.
    return p ? p->ErrorCodeGet() : AR_ADX_ERR_OTHER;
}

void ArAdxVolumeSet(unsigned port, float volume)
{
    if (ArAdxPort* p = Port(port)) {
        // A running fade would overwrite the new volume at the next step.
        p->SetFlag(AR_ADX_FADING, false);
        p->VolumeSet(volume);
    }
}

float ArAdxVolumeGet(unsigned port)
{
    ArAdxPort* p = Port(port);
    return p ? p->VolumeGet() : 0.0f;
}

void ArAdxVolumeDirectSet(unsigned port, int level)
{
    if (ArAdxPort* p = Port(port)) {
        p->SetFlag(AR_ADX_FADING, false);
        p->VolumeDirectSet(level);
    }
}

int ArAdxVolumeDirectGet(unsigned port)
{
    ArAdxPort* p = Port(port);
    return p ? p->VolumeDirectGet() : 0;
}

// The two ends are checked separately, so one can be taken while the other is refused.
void ArAdxVolumeRange(unsigned port, int loud, int quiet)
{
    if (ArAdxPort* p = Port(port)) {
        p->VolumeRangeMax(loud);
        p->VolumeRangeMin(quiet);
    }
}

void ArAdxVolumeRangeMax(unsigned port, int loud)
{
    if (ArAdxPort* p = Port(port))
        p->VolumeRangeMax(loud);
}

void ArAdxVolumeRangeMin(unsigned port, int quiet)
{
    if (ArAdxPort* p = Port(port))
        p->VolumeRangeMin(quiet);
}

void ArAdxPanpotSet(unsigned port, float pan)
{
    if (ArAdxPort* p = Port(port))
        p->PanpotSet(pan);
}

float ArAdxPanpotGet(unsigned port)
{
    ArAdxPort* p = Port(port);
    return p ? p->PanpotGet() : 0.0f;
}

void ArAdxPauseOn(unsigned port)
{
    if (ArAdxPort* p = Port(port))
        p->PauseOn();
}

void ArAdxPauseOff(unsigned port)
{
    if (ArAdxPort* p = Port(port))
        p->PauseOff();
}

void ArAdxSeamlessPlayEntry(unsigned port, const char* name)
{
    if (ArAdxPort* p = Port(port))
        p->SeamlessPlayEntry(name);
}

void ArAdxSeamlessPlayEntryAfs(unsigned port, int partition, int file)
{
    if (ArAdxPort* p = Port(port))
        p->SeamlessPlayEntryAfs(partition, file);
}

void ArAdxSeamlessPlayStart(unsigned port)
{
    if (ArAdxPort* p = Port(port))
        p->SeamlessPlayStart();
}

void ArAdxSeamlessPlayReset(unsigned port)
{
    if (ArAdxPort* p = Port(port))
        p->SeamlessPlayReset();
}

void ArAdxSeamlessPlayStop(unsigned port)
{
    if (ArAdxPort* p = Port(port))
        p->SeamlessPlayStop();
}

void ArAdxDecodeAhxAttach(unsigned port)
{
    if (ArAdxPort* p = Port(port))
        p->DecodeAhxAttach();
}

void ArAdxDecodeAhxDetach(unsigned port)
{
    if (ArAdxPort* p = Port(port))
        p->DecodeAhxDetach();
}

void ArAdxAutoFadeStart(unsigned port, unsigned frames, float target, unsigned stop)
{
    if (ArAdxPort* p = Port(port))
        p->AutoFadeStart(frames, target, stop);
}

int ArAdxAutoFadeCheck(unsigned port)
{
    ArAdxPort* p = Port(port);
    return p && p->Flag(AR_ADX_FADING) ? 1 : 0;
}

// The volume stays at the step reached, and the stream plays on even if the fade was started with
// stop set.
void ArAdxAutoFadeStop(unsigned port)
{
    if (ArAdxPort* p = Port(port))
        p->SetFlag(AR_ADX_FADING, false);
}

void ArAdxLoopEnableSet(unsigned port, int on)
{
    if (ArAdxPort* p = Port(port))
        p->LoopEnableSet(on);
}

int ArAdxLoopEnableGet(unsigned port)
{
    ArAdxPort* p = Port(port);
    return p && p->Flag(AR_ADX_LOOP_ENABLED) ? 1 : 0;
}

int ArAdxLoopCountGet(unsigned port)
{
    ArAdxPort* p = Port(port);
    return p && p->m_handle ? ADXT_GetLpCnt(p->m_handle) : 0;
}
