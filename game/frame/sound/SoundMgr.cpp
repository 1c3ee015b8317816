/*
 * Plays sound effects on a pool of cue players and streams music and voices, behind free functions
 * that do nothing or return a neutral value while no manager exists. Init must run first: it
 * starts the audio library, opens both archives and takes the resident and shared players from the
 * pool. A bank's cue sheet has to be registered before its effects can start; a start then
 * resolves the handle to a slot and the id to a sheet, and gives 0 if either is absent. Volume
 * changes wait in the groups until the next ExecServer pass applies them.
 */
#include "game/frame/sound/SoundMgr.h"

#include "audio/ArAdxPort.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/app/MyApp.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/sound/SoundPackages.h"
#include "platform/PlCriAu.h"
#include "system/IzAdxSystem.h"
#include "system/IzError.h"
#include "system/iz_timer.h"

#include <algorithm>
#include <new>

CSoundMgr* pSoundMgr = nullptr;
int bInitFlag = 0;

namespace {

// The kit's start-up words, passed as the game has always passed them.
constexpr CriAuInitialParameter_VARNHOLME kCriAuParam = {{0x4000, 0, 1, 24, 0x6E000}};

constexpr float kMusicVolume = 0.88f;
constexpr float kVoiceVolume = 1.0f;
constexpr float kSeVolume = 0.92f;

// Creates the archive manager, starts its load and runs the server pass until the
// load has ended, loaded or failed (a failed load ends at once or on the next pass).
IzAfsManager* OpenArchive(const char* name, int partition, int files)
{
    IzAfsParameter param = {partition, files, nullptr};
    auto* afs = new (std::nothrow) IzAfsManager("bgm+", name, &param);
    if (!afs)
        return nullptr;
    afs->Load();
    while (!afs->CheckLoad())
        AppServerExec();
    // Returned however the load ended, so a non-null result tells only that the manager was
    // allocated.
    return afs;
}

// NaN fails the comparison and becomes 0; 1.3 becomes 1.
float Clamp01(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

} // namespace

// Bank 76 gives package 3 (2 + 2 / 2) and its boss bank 77 package 9 (8 + 3 / 2). The last enemy
// bank, 109, gives 37, the highest index m_Pack has, so the result can index it without a check.
int CSoundMgr::BankNoToPackId(int bank) { return SoundBankPackage(bank); }

bool CSoundMgr::IsAudible() { return GetMainMode() == SOUNDMGR_MODE_GAME || ConfigMgr_GetAdverSound() == 1; }

void CSoundMgr::SetVolume(_criauply_obj* player, float volume)
{
    if (player)
        criAuPly_SetVolume(player, Clamp01(volume));
}

void CSoundMgr::Init()
{
    criAu_SetupInitialParameter_VARNHOLME(&kCriAuParam);
    criAu_Initialize();
    criAu_SetErrCallback(ErrFunc_Criau);
    m_BgmAfs = OpenArchive("bgm.afs", 0, 28);
    m_VoiceAfs = OpenArchive("voice.afs", 1, 220);
    for (int ch = 0; ch < SOUNDMGR_ADX_CHANNELS; ++ch)
        ArAdxHandleCreate(unsigned(ch), 2, 48000, 0, nullptr, 0);
    // The applied values start at 0, unlike the wanted ones, so Changed() holds and the first
    // ExecServer pass sends each volume. Until then Product() is 0 and the players created below
    // start silent. SeGetPlyHandle reads m_Se, so the groups must be set before it is called.
    m_Music = {kMusicVolume, 0.0f, 1.0f, 0.0f};
    m_Voice = {kVoiceVolume, 0.0f, 1.0f, 0.0f};
    m_Se = {kSeVolume, 0.0f, 1.0f, 0.0f};
    for (Pack& p : m_Pack)
        p = {0, nullptr};
    // Chains slots 0 to 31 and ends at m_Term, which alone also forms the empty used list. List
    // walks stop at its address, not at null.
    for (int i = 0; i < SOUNDMGR_SLOT_COUNT; ++i)
        m_Slot[i] = {nullptr, 1.0f, i, i + 1 < SOUNDMGR_SLOT_COUNT ? &m_Slot[i + 1] : &m_Term};
    m_Term = {nullptr, 1.0f, -1, nullptr};
    m_FreeHead = &m_Slot[0];
    m_UsedHead = &m_Term;
    m_Generation = 0;
    // Residents are taken first and the free list hands out slots in order, so they get slots 0 to
    // 2 and the shared players 3 to 18, leaving 13 for callers. ClearOnGame and ExecServer rely on
    // resident 0 being slot 0.
    for (int& h : m_Resident)
        h = SeGetPlyHandle();
    for (int& h : m_Shared)
        h = SeGetPlyHandle();
    m_SharedIndex = 0;
    m_RecentCount = 0;
    m_ServerCount = 0;
    m_WindowStart = IzTimerGetCount();
    // Raised last: ExecServer returns at once until then, so a server pass during the archive
    // loads cannot touch unset fields.
    bInitFlag = 1;
}

void CSoundMgr::Finish()
{
    for (int ch = 0; ch < SOUNDMGR_ADX_CHANNELS; ++ch)
        ArAdxHandleDestroy(unsigned(ch));
    delete m_BgmAfs;
    delete m_VoiceAfs;
    m_BgmAfs = m_VoiceAfs = nullptr;
    // Resident and shared players sit in the used list too, so this walk destroys every player
    // before the library is finalised.
    for (Slot* s = m_UsedHead; s != &m_Term; s = s->next) {
        if (s->player)
            criAuPly_Destroy(s->player);
        s->player = nullptr;
    }
    criAu_Finalize();
    criAu_Shutdown_VARNHOLME();
}

int CSoundMgr::SeGetPlyHandleResident(int i) const { return i >= 0 && i < SOUNDMGR_RESIDENT_COUNT ? m_Resident[i] : -1; }

int CSoundMgr::SeGetPlyHandle()
{
    Slot* s = m_FreeHead;
    if (s == &m_Term)
        return -1;
    m_FreeHead = s->next;
    s->next = m_UsedHead;
    m_UsedHead = s;
    // If no player comes back, the slot still counts as taken and a handle is returned, but SlotOf
    // refuses that handle.
    s->player = criAuPly_Create();
    s->volume = 1.0f;
    // The first shared player takes slot 3 when the generation is 0x300, which makes its handle
    // 0x303.
    s->handle = int(s - m_Slot) | m_Generation;
    SetVolume(s->player, m_Se.Product());
    // Steps by 256 to leave the slot byte free. Bit 31 stays clear because SeStart reads a
    // negative handle as a request for any player.
    m_Generation = (m_Generation + 256) & 0x7FFFFFFF;
    return s->handle;
}

void CSoundMgr::SeFreePlyHandle(int handle)
{
    // Compares the slot byte alone, so no handle naming a resident's slot, whatever its
    // generation, can free it.
    for (int r : m_Resident)
        if ((handle & 0xFF) == (r & 0xFF))
            return;
    // The link is the pointer that leads to the slot, so unlinking works alike at the head and in
    // the middle. A handle already given back matches nothing here and changes nothing.
    for (Slot** link = &m_UsedHead; *link != &m_Term; link = &(*link)->next) {
        Slot* s = *link;
        if (s->handle != handle)
            continue;
        *link = s->next;
        s->next = m_FreeHead;
        m_FreeHead = s;
        if (s->player)
            criAuPly_Destroy(s->player);
        s->player = nullptr;
        s->handle = int(s - m_Slot);
        return;
    }
}

// Handle -1 has slot byte 255 and fails the range test. A freed slot has no player, and a reused
// one carries another generation, so stale handles give null.
CSoundMgr::Slot* CSoundMgr::SlotOf(int handle) const
{
    const int i = handle & 0xFF;
    if (i >= SOUNDMGR_SLOT_COUNT)
        return nullptr;
    const Slot* s = &m_Slot[i];
    return s->player && s->handle == handle ? const_cast<Slot*>(s) : nullptr;
}

int CSoundMgr::SeCheckPlyHandle(int handle) const { return SlotOf(handle) ? 1 : 0; }

int CSoundMgr::SeStop(int handle)
{
    Slot* s = SlotOf(handle);
    if (!s)
        return 0;
    criAuPly_Stop(s->player);
    return 1;
}

// The unsigned shift turns a negative id into a large package number that fails the range test,
// not into a negative index. Id 0x00020005 is cue 5 of package 2.
_criaucuesheet_obj* CSoundMgr::SheetOf(int id) const
{
    const uint32_t pack = uint32_t(id) >> 16;
    return pack < SOUNDMGR_PACK_COUNT && m_Pack[pack].loaded ? m_Pack[pack].sheet : nullptr;
}

int CSoundMgr::PlayOn(int handle, int id)
{
    Slot* s = SlotOf(handle);
    _criaucuesheet_obj* sheet = SheetOf(id);
    if (!s || !sheet)
        return 0;
    criAuPly_PlayCue(s->player, sheet, id & 0xFFFF);
    return 1;
}

int CSoundMgr::SePlay(int id, float arg)
{
    if (id == 0)
        return 0;
    const int handle = m_Shared[m_SharedIndex];
    // The turn moves on even when the id is then refused as a repeat.
    m_SharedIndex = (m_SharedIndex + 1) % SOUNDMGR_SHARED_COUNT;
    for (int i = 0; i < m_RecentCount; ++i)
        if (m_Recent[i].id == id)
            return 0;
    // Once 32 ids are noted, further ones still play but are not remembered. An id is noted before
    // PlayOn, so one that fails to start is also held back until the window ends.
    if (m_RecentCount < SOUNDMGR_RECENT_COUNT)
        m_Recent[m_RecentCount++] = {id, arg};
    return PlayOn(handle, id);
}

// A start on a given handle bypasses the repeat filter, so the same id can start twice within one
// window.
int CSoundMgr::SeStart(int handle, int id, float arg)
{
    if (handle < 0)
        return SePlay(id, arg);
    // The demo tables name slots that may hold no player: only a live handle plays.
    return id != 0 ? PlayOn(handle, id) : 0;
}

void CSoundMgr::StreamStart(int channel, int id)
{
    ArAdxPlayStartAfs(unsigned(channel), int(uint32_t(id) >> 16), id & 0xFFFF, 0);
}

// A package already loaded is kept and the new data ignored, so the bank must be freed before it
// can be replaced. Every path returns -1; the result tells nothing.
int CSoundMgr::SeEntryPackExec(int bank, void* data, int size)
{
    Pack& p = m_Pack[BankNoToPackId(bank)];
    if (p.loaded)
        return -1;
    _criaucuesheet_obj* sheet = criAuCueSheet_Create();
    if (!sheet)
        return -1;
    const CriAuCueSheetBufferParameter_VARNHOLME buffer = {{0, 0}};
    criAuCueSheet_SetBufferParameter_VARNHOLME(sheet, &buffer);
    // The bank's memory stays where it is while the bank is loaded: the sheet reads it.
    criAuCueSheet_StartLoadMemory(sheet, data, size);
    p = {1, sheet};
    return -1;
}

// Has to run while the bank's memory still exists, since the sheet reads it. Afterwards SheetOf
// gives null for the package and its cues no longer start.
int CSoundMgr::SeFreePackExec(int bank)
{
    Pack& p = m_Pack[BankNoToPackId(bank)];
    if (p.loaded) {
        criAuCueSheet_Destroy(p.sheet);
        p = {0, nullptr};
    }
    return -1;
}

// ExecServer sends volumes only when a group changes, so a change in IsAudible alone reaches the
// existing players and channels from here.
void CSoundMgr::ClearOnGame()
{
    const bool audible = IsAudible();
    for (Slot* s = m_UsedHead; s != &m_Term; s = s->next) {
        // Slot 0 plays the coin sounds, which no mode change cuts or mutes.
        if (!s->player || s == &m_Slot[0])
            continue;
        criAuPly_Stop(s->player);
        SetVolume(s->player, audible ? m_Se.Product() : 0.0f);
    }
    for (int ch = 0; ch < SOUNDMGR_ADX_CHANNELS; ++ch) {
        ArAdxPlayStop(unsigned(ch));
        const float v = ch == 0 ? m_Music.Product() : m_Voice.Product();
        ArAdxVolumeSet(unsigned(ch), audible ? v : 0.0f);
    }
}

void CSoundMgr::ExecServer()
{
    if (!bInitFlag)
        return;
    const bool audible = IsAudible();
    if (m_Music.Changed()) {
        // Apply comes first because Product multiplies the applied values, not the wanted ones.
        m_Music.Apply();
        ArAdxVolumeSet(0, audible ? m_Music.Product() : 0.0f);
    }
    if (m_Voice.Changed()) {
        m_Voice.Apply();
        ArAdxVolumeSet(1, audible ? m_Voice.Product() : 0.0f);
        ArAdxVolumeSet(2, audible ? m_Voice.Product() : 0.0f);
    }
    criAu_ExecuteMain();
    ++m_ServerCount;
    const uint64_t now = IzTimerGetCount();
    // All ids share one window: an id started 60 ms into it may start again about 7 ms later, once
    // a pass has cleared the list.
    if (IzTimerCountToMicro(now - m_WindowStart) > SOUNDMGR_WINDOW_USEC) {
        m_RecentCount = 0;
        m_WindowStart = now;
    }
    if (m_Se.Changed()) {
        m_Se.Apply();
        // The condition groups as (slot 0 or audible), so the coin player keeps its volume while
        // the others are muted.
        for (Slot* s = m_UsedHead; s != &m_Term; s = s->next)
            SetVolume(s->player, s == &m_Slot[0] || audible ? m_Se.Product() : 0.0f);
    }
}

void SoundMgr_Init()
{
    if (!pSoundMgr)
        pSoundMgr = new (std::nothrow) CSoundMgr;
    if (pSoundMgr)
        pSoundMgr->Init();
}

void SoundMgr_Finish()
{
    if (!pSoundMgr)
        return;
    pSoundMgr->Finish();
    bInitFlag = 0;
    delete pSoundMgr;
    pSoundMgr = nullptr;
}

void SoundMgr_ExecServer()
{
    if (pSoundMgr)
        pSoundMgr->ExecServer();
}

void SoundMgr_ClearOnGame()
{
    if (pSoundMgr)
        pSoundMgr->ClearOnGame();
}

int SoundMgr_SePlay(int id, float arg) { return pSoundMgr ? pSoundMgr->SePlay(id, arg) : 0; }
int SoundMgr_SeStart(int handle, int id, float arg) { return pSoundMgr ? pSoundMgr->SeStart(handle, id, arg) : 0; }
// Without a manager there is no player to reserve (0 would be resident handle 0).
int SoundMgr_SeGetPlyHandle() { return pSoundMgr ? pSoundMgr->SeGetPlyHandle() : -1; }

void SoundMgr_SeFreePlyHandle(int handle)
{
    if (pSoundMgr)
        pSoundMgr->SeFreePlyHandle(handle);
}

int SoundMgr_SeStop(int handle) { return pSoundMgr ? pSoundMgr->SeStop(handle) : 0; }

void SoundMgr_StreamStart(int channel, int id)
{
    if (pSoundMgr)
        pSoundMgr->StreamStart(channel, id);
}

void SoundMgr_StreamStop(int channel)
{
    if (pSoundMgr)
        ArAdxPlayStop(unsigned(channel));
}

void SoundMgr_DispDebug() {}

void SoundMgr_SeEntryPackExec(int bank, void* data, uint32_t size)
{
    // A size that int cannot hold is passed on as -1.
    if (pSoundMgr)
        pSoundMgr->SeEntryPackExec(bank, data, size > uint32_t(INT32_MAX) ? -1 : int(size));
}

void SoundMgr_SeFreePackExec(int bank)
{
    if (pSoundMgr)
        pSoundMgr->SeFreePackExec(bank);
}

void ErrFunc_Criau(int error) { IzErrorPrint("ErrFunc_Criau:Err : %d", error); }
