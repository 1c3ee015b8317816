// The cue players: each player owns one kit stream handle, which the mixer pulls.
#include "platform/PlCriAu.h"

#include "platform/PlAdx.h"
#include "platform/PlVcue.h"

#include <algorithm>
#include <new>
#include <vector>

// The stored status is only ever STOP or PLAYING; the ended and failed states are read from the
// stream when asked for. The sheet pointer is set exactly while the status is PLAYING.
struct _criauply_obj {
    ADXT stream = nullptr;
    float volume = 1.0f;
    int status = CRIAUPLY_STATUS_STOP;
    _criaucuesheet_obj* sheet = nullptr; // what the voice reads, while it plays
};

struct _criaucuesheet_obj {
    int status = CRIAUCUESHEET_STATUS_EMPTY;
    PlVcue package;
    CriAuCueSheetBufferParameter_VARNHOLME buffer{};
};

namespace {

bool g_up = false;
CriAuErrCallback g_callback = nullptr;
CriAuInitialParameter_VARNHOLME g_param{};
// Live handles: a call with anything else (a stale or foreign pointer) is refused.
std::vector<_criauply_obj*> g_players;
std::vector<_criaucuesheet_obj*> g_sheets;

void Report(int code)
{
    if (g_callback)
        g_callback(code);
}

// Compares the pointer with the list and never dereferences it, so a destroyed handle can be
// checked. Refusal also reports CRIAU_ERR_ARGUMENT, so callers here just return.
template <class T> bool Live(const std::vector<T*>& list, T* p)
{
    if (p && std::find(list.begin(), list.end(), p) != list.end())
        return true;
    Report(CRIAU_ERR_ARGUMENT);
    return false;
}

template <class T> void Forget(std::vector<T*>& list, T* p) { list.erase(std::remove(list.begin(), list.end(), p), list.end()); }

// Silences the player's voice; once ADXT_Stop returns the mixer reads nothing of it.
void Silence(_criauply_obj* p)
{
    ADXT_Stop(p->stream);
    p->status = CRIAUPLY_STATUS_STOP;
    p->sheet = nullptr;
}

void DestroyPlayer(_criauply_obj* p)
{
    // The stream goes first, so that nothing is still playing through the player when its record
    // is freed.
    ADXT_Destroy(p->stream);
    Forget(g_players, p);
    delete p;
}

void DestroySheet(_criaucuesheet_obj* s)
{
    // Voices read straight from the package's memory, so each one playing from this sheet is
    // stopped before the sheet goes. The players themselves stay alive and can play another sheet.
    for (_criauply_obj* p : g_players)
        if (p->sheet == s)
            Silence(p);
    Forget(g_sheets, s);
    delete s;
}

} // namespace

void criAu_SetupInitialParameter_VARNHOLME(const CriAuInitialParameter_VARNHOLME* param)
{
    if (param)
        g_param = *param;
}

void criAu_Initialize() { g_up = true; }

void criAu_SetErrCallback(CriAuErrCallback callback) { g_callback = callback; }

void criAu_ExecuteMain()
{
    for (_criauply_obj* p : g_players) {
        if (p->status != CRIAUPLY_STATUS_PLAYING)
            continue;
        // Only players marked PLAYING are asked, and Silence sets them to STOP, so a failed voice
        // is reported once and not on every later call.
        const int stat = ADXT_GetStat(p->stream);
        if (stat == ADXT_STAT_PLAYEND || stat == ADXT_STAT_ERROR) {
            Silence(p);
            if (stat == ADXT_STAT_ERROR)
                Report(CRIAU_ERR_VOICE);
        }
    }
}

void criAu_Finalize()
{
    // Each destroy call removes its handle from the list, which is what ends these loops. With the
    // players gone first, no voice is left to silence when the sheets follow.
    while (!g_players.empty())
        DestroyPlayer(g_players.back());
    while (!g_sheets.empty())
        DestroySheet(g_sheets.back());
    g_up = false;
}

void criAu_Shutdown_VARNHOLME()
{
    // Drops only the start-up record and the callback; players and sheets are left to
    // criAu_Finalize. Faults after this call are silent until a callback is set again.
    g_param = {};
    g_callback = nullptr;
}

_criauply_obj* criAuPly_Create()
{
    if (!g_up) {
        Report(CRIAU_ERR_NOT_INITIALIZED);
        return nullptr;
    }
    auto* p = new (std::nothrow) _criauply_obj;
    if (p)
        p->stream = ADXT_Create(2, nullptr, 0);
    // Covers both failures, no record and no stream; deleting a null p does nothing. The handle
    // enters the list only when complete, so a listed player has a stream.
    if (!p || !p->stream) {
        delete p;
        Report(CRIAU_ERR_MEMORY);
        return nullptr;
    }
    g_players.push_back(p);
    return p;
}

void criAuPly_Destroy(_criauply_obj* player)
{
    if (Live(g_players, player))
        DestroyPlayer(player);
}

void criAuPly_PlayCue(_criauply_obj* player, _criaucuesheet_obj* sheet, int cue)
{
    if (!Live(g_players, player))
        return;
    // Comes before the sheet is checked, so a request with a bad sheet, an unloaded one or a cue
    // that is not found still stops the old voice.
    Silence(player);
    if (!Live(g_sheets, sheet))
        return;
    if (sheet->status != CRIAUCUESHEET_STATUS_LOADED) {
        Report(CRIAU_ERR_SHEET_NOT_LOADED);
        return;
    }
    PlVcueEntry e;
    // No entry is not reported as an error here; the player simply stays stopped.
    if (!PlVcueFind(sheet->package, cue, &e))
        return;
    // The stream gets a pointer into the package, not a copy made here. Recording the sheet below
    // is what lets DestroySheet find this voice.
    PlAdxStartMemCue(player->stream, sheet->package.data + e.offset, e.size, (e.flags & PL_VCUE_LOOP) ? 1 : 0);
    player->status = CRIAUPLY_STATUS_PLAYING;
    player->sheet = sheet;
}

void criAuPly_Stop(_criauply_obj* player)
{
    if (Live(g_players, player))
        Silence(player);
}

void criAuPly_SetVolume(_criauply_obj* player, float volume)
{
    if (!Live(g_players, player))
        return;
    // Written as "greater than zero" because a comparison with NaN is false: 1.7 becomes 1, while
    // -0.5 and NaN become 0.
    player->volume = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f; // NaN is silence
    PlAdxSetOutGain(player->stream, player->volume);
}

float criAuPly_GetVolume(_criauply_obj* player) { return Live(g_players, player) ? player->volume : 0.0f; }

int criAuPly_GetStatus(_criauply_obj* player)
{
    if (!Live(g_players, player))
        return CRIAUPLY_STATUS_STOP;
    // A playing voice can end between two criAu_ExecuteMain calls, so the stream is asked for the
    // present state. Nothing is changed here: reaping is left to criAu_ExecuteMain.
    if (player->status != CRIAUPLY_STATUS_PLAYING)
        return player->status;
    switch (ADXT_GetStat(player->stream)) {
    case ADXT_STAT_PLAYEND:
        return CRIAUPLY_STATUS_PLAYEND;
    case ADXT_STAT_ERROR:
        return CRIAUPLY_STATUS_ERROR;
    default:
        return CRIAUPLY_STATUS_PLAYING;
    }
}

_criaucuesheet_obj* criAuCueSheet_Create()
{
    if (!g_up) {
        Report(CRIAU_ERR_NOT_INITIALIZED);
        return nullptr;
    }
    auto* s = new (std::nothrow) _criaucuesheet_obj;
    if (!s) {
        Report(CRIAU_ERR_MEMORY);
        return nullptr;
    }
    g_sheets.push_back(s);
    return s;
}

void criAuCueSheet_SetBufferParameter_VARNHOLME(_criaucuesheet_obj* sheet,
                                                const CriAuCueSheetBufferParameter_VARNHOLME* param)
{
    if (Live(g_sheets, sheet) && param)
        sheet->buffer = *param;
}

void criAuCueSheet_StartLoadMemory(_criaucuesheet_obj* sheet, const void* data, int size)
{
    if (!Live(g_sheets, sheet))
        return;
    // A sheet loads once; a second load would pull the package from under its voices.
    if (sheet->status != CRIAUCUESHEET_STATUS_EMPTY) {
        Report(CRIAU_ERR_ARGUMENT);
        return;
    }
    const char* why = nullptr;
    // A negative size is caught before the conversion to size_t would make it huge. PlVcueOpen is
    // then not called and why stays null, hence the fallback text. The error state is not EMPTY,
    // so a refused sheet cannot be loaded again.
    if (size < 0 || !PlVcueOpen(data, size_t(size), &sheet->package, &why)) {
        PlAdxReportError("cue sheet: the package is refused: %s", why ? why : "negative size");
        sheet->status = CRIAUCUESHEET_STATUS_ERROR;
        Report(CRIAU_ERR_PACKAGE);
        return;
    }
    sheet->status = CRIAUCUESHEET_STATUS_LOADED;
}

int criAuCueSheet_GetStatus(_criaucuesheet_obj* sheet)
{
    // A dead handle reads as ERROR and is reported as well.
    return Live(g_sheets, sheet) ? sheet->status : CRIAUCUESHEET_STATUS_ERROR;
}

void criAuCueSheet_Destroy(_criaucuesheet_obj* sheet)
{
    if (Live(g_sheets, sheet))
        DestroySheet(sheet);
}
