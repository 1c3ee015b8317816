/*
 * Replaces the kit's functions with ones that keep simple state in g_kit and append a text line
 * for each call. Players and sheets get their creation index as id, and that id appears in the log
 * lines. Destroying one just marks it dead, so a test can still inspect it until Reset frees the
 * objects.
 */
#include "tests/game/frame/sound/RecordingKit.h"

#include "platform/PlCriAu.h"

#include <cstdarg>
#include <cstdio>

RecordingKit g_kit;

void RecordingKit::Reset()
{
    // The objects must be deleted before the assignment below drops the last pointers to them;
    // pointers a test kept from before are then invalid. The assignment also clears the callback.
    for (_criauply_obj* p : players)
        delete p;
    for (_criaucuesheet_obj* s : sheets)
        delete s;
    *this = RecordingKit{};
}

std::vector<std::string> RecordingKit::Lines(const std::string& prefix) const
{
    // Matching is by leading characters, so "Stop 1" also finds "Stop 10"; a caller that wants one
    // id must allow for that.
    std::vector<std::string> out;
    for (const std::string& l : log)
        if (l.compare(0, prefix.size(), prefix) == 0)
            out.push_back(l);
    return out;
}

namespace {

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...)
{
    // A longer line is cut to 159 characters, not overflowed.
    char line[160];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    g_kit.log.push_back(line);
}

} // namespace

void criAu_SetupInitialParameter_VARNHOLME(const CriAuInitialParameter_VARNHOLME* p)
{
    Log("Setup %#x %#x %#x %#x %#x", p->word[0], p->word[1], p->word[2], p->word[3], p->word[4]);
}
void criAu_Initialize() { Log("Initialize"); }
void criAu_SetErrCallback(CriAuErrCallback callback)
{
    g_kit.callback = callback;
    Log("SetErrCallback");
}
void criAu_ExecuteMain() { Log("ExecuteMain"); }
void criAu_Finalize() { Log("Finalize"); }
void criAu_Shutdown_VARNHOLME() { Log("Shutdown"); }

_criauply_obj* criAuPly_Create()
{
    // The size is read before the push, so the first player gets id 0. Volume starts at 1, which
    // makes a logged and stored 0 proof that the manager set it.
    auto* p = new _criauply_obj{int(g_kit.players.size()), 1.0f, true, -1, -1};
    g_kit.players.push_back(p);
    Log("Create %d", p->id);
    return p;
}
void criAuPly_Destroy(_criauply_obj* p)
{
    p->alive = false;
    Log("Destroy %d", p->id);
}
void criAuPly_PlayCue(_criauply_obj* p, _criaucuesheet_obj* s, int cue)
{
    p->cue = cue;
    p->sheet = s->id;
    Log("PlayCue %d %d %d", p->id, s->id, cue);
}
void criAuPly_Stop(_criauply_obj* p)
{
    p->cue = -1;
    Log("Stop %d", p->id);
}
void criAuPly_SetVolume(_criauply_obj* p, float v)
{
    p->volume = v;
    Log("Volume %d %.3f", p->id, double(v));
}

_criaucuesheet_obj* criAuCueSheet_Create()
{
    auto* s = new _criaucuesheet_obj{int(g_kit.sheets.size()), true, nullptr, 0};
    g_kit.sheets.push_back(s);
    Log("SheetCreate %d", s->id);
    return s;
}
void criAuCueSheet_SetBufferParameter_VARNHOLME(_criaucuesheet_obj* s, const CriAuCueSheetBufferParameter_VARNHOLME* p)
{
    Log("SheetBuffer %d %u %u", s->id, p->word[0], p->word[1]);
}
void criAuCueSheet_StartLoadMemory(_criaucuesheet_obj* s, const void* data, int size)
{
    s->data = data;
    s->size = size;
    Log("SheetLoad %d %d", s->id, size);
}
void criAuCueSheet_Destroy(_criaucuesheet_obj* s)
{
    s->alive = false;
    Log("SheetDestroy %d", s->id);
}
