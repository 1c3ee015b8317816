// A scripted stand-in for the kit's movie player (mwPly*), defined in the one test
// program that includes it, so the movie wrapper links against it instead of the
// FFmpeg player: each call is logged with its arguments, and what the wrapper reads
// (play state, frames, channel counts, work size, header information) is set by the
// test.
#pragma once

#include "platform/PlSfd.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

// The mwPly* functions below share their state through the one global record g_ply and ignore any
// handle they are given, so a single movie is modelled at a time. A test fills in the answers and
// queues frames, runs the wrapper, then looks at the recorded calls and parameters. Pause, the
// timer channel and getters such as mwPlyGetStat leave no log line. The record outlives a single
// test, so whoever needs clean state assigns a fresh MwPlyFake to it first.
struct MwPlyFake {
    std::vector<std::string> calls;
    // Answers.
    int stat = MWSFD_STAT_PREP;
    int workSize = 4096;
    bool createFails = false;
    int numAudioCh = 2;
    int numVideoCh = 1;
    int pan[2] = {-15, 15};
    int decPool = 3, dropFrm = 4, skipDec = 5, skipDisp = 6, totalFrm = 240;
    std::vector<int> entryFrm; // each entry's pictures (PlSfdGetEntryFrmNum)
    int compo = MWSFD_COMPO_OPAQ;
    int alp3[3] = {0, 0, 0};
    bool nextReady = false;
    std::deque<MwsfdFrmObj> frames; // handed out one per mwPlyGetCurFrm
    MwsfdHdrInf header{};
    // What was seen.
    MwsfdInitSfdPrm init{};
    MwsfdCrePrm created{};
    int timerCh = 0;
    int pause = 0;
    int volume = 0;
    int lumi[3] = {0, 0, 0};
    MwsfdMallocFn alloc = nullptr;
    MwsfdFreeFn free = nullptr;
    void* object = nullptr;
    void* piece = nullptr; // taken through the hooks by the handle
    bool live = false;
    // Gives queued frames a picture address that is not null. They all share these 16 bytes, so
    // nothing should read pixels of a real picture size through it.
    uint8_t frameBytes[16] = {};
    // Only its address is used, as the value of the handle. Assigning a new MwPlyFake to g_ply
    // leaves that address as it is, so a handle taken before still compares equal.
    char store[4] = {};

    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char text[256];
        va_list args;
        va_start(args, format);
        // Writes at most 255 characters and the terminator, so a line with a very long path is
        // cut, and a test has to expect the cut text.
        vsnprintf(text, sizeof text, format, args);
        va_end(args);
        calls.push_back(text);
    }
    // A frame the next mwPlyGetCurFrm hands out.
    void QueueFrame(int fno, int concat = 0, int fnoPerFile = -1)
    {
        MwsfdFrmObj f{};
        // Points into this very object: queue frames on g_ply itself, because a record filled
        // elsewhere and then copied would still point at the other one's bytes.
        f.bufadr = frameBytes;
        f.fno = fno;
        f.concat_cnt = concat;
        // A negative fnoPerFile falls back to fno: QueueFrame(7) gives 7 for both fields,
        // QueueFrame(7, 1, 2) gives 7 and 2.
        f.fno_per_file = fnoPerFile < 0 ? fno : fnoPerFile;
        frames.push_back(f);
    }
    // Compares whole lines, arguments included: after mwPlyStartAfs with 0 and 3, "StartAfs 0 3"
    // is found and "StartAfs" is not.
    bool Called(const std::string& call) const
    {
        for (const auto& c : calls)
            if (c == call)
                return true;
        return false;
    }
};

inline MwPlyFake g_ply;

inline MWPLY FakeHandle() { return reinterpret_cast<MWPLY>(g_ply.store); }

void mwPlyInitSfdFx(MwsfdInitSfdPrm* p)
{
    g_ply.init = *p;
    g_ply.Log("InitSfdFx");
}
void mwPlyFinishSfdFx() { g_ply.Log("FinishSfdFx"); }
void mwPlySetTimerCh(int c) { g_ply.timerCh = c; }
int mwPlyGetTimerCh() { return g_ply.timerCh; }
int mwPlyGetHdrInf(const void*, int size, MwsfdHdrInf* info)
{
    g_ply.Log("GetHdrInf %d", size);
    *info = g_ply.header;
    return 1;
}
int mwPlyCalcWorkCprmSfd(const MwsfdCrePrm*) { return g_ply.workSize; }
void mwPlySetMallocFn(MwsfdMallocFn a, MwsfdFreeFn f, void* o)
{
    g_ply.alloc = a;
    g_ply.free = f;
    g_ply.object = o;
    g_ply.Log("SetMallocFn");
}
MWPLY mwPlyCreateSofdec(const MwsfdCrePrm* p)
{
    g_ply.created = *p;
    g_ply.Log("CreateSofdec");
    // The call and its parameters are recorded before this, so a test can check them for a failed
    // create too; no memory is taken and live is not set.
    if (g_ply.createFails)
        return nullptr;
    // The hook supplies the work memory only when the caller passed no buffer of its own and a
    // hook was registered; otherwise piece stays as it was and nothing is owed back.
    if (!p->buf && g_ply.alloc)
        g_ply.piece = g_ply.alloc(g_ply.object, static_cast<unsigned>(g_ply.workSize));
    g_ply.live = true;
    return FakeHandle();
}
void mwPlyDestroy(MWPLY)
{
    g_ply.Log("Destroy");
    if (g_ply.piece && g_ply.free)
        g_ply.free(g_ply.object, g_ply.piece);
    // Cleared so that a second Destroy does not free the same piece again.
    g_ply.piece = nullptr;
    g_ply.live = false;
}
void mwPlyStartFname(MWPLY, const char* path) { g_ply.Log("StartFname %s", path); }
void mwPlyStartFnameLp(MWPLY, const char* path) { g_ply.Log("StartFnameLp %s", path); }
void mwPlyStartAfs(MWPLY, int pt, int fid) { g_ply.Log("StartAfs %d %d", pt, fid); }
void mwPlyStartAfsLp(MWPLY, int pt, int fid) { g_ply.Log("StartAfsLp %d %d", pt, fid); }
void mwPlyStartMem(MWPLY, const void*, int size) { g_ply.Log("StartMem %d", size); }
void mwPlyEntryFname(MWPLY, const char* path) { g_ply.Log("EntryFname %s", path); }
void mwPlyEntryAfs(MWPLY, int pt, int fid) { g_ply.Log("EntryAfs %d %d", pt, fid); }
void mwPlySetSeamlessLp(MWPLY, int on) { g_ply.Log("SetSeamlessLp %d", on); }
void mwPlyStartSeamless(MWPLY) { g_ply.Log("StartSeamless"); }
void mwPlyReleaseLp(MWPLY) { g_ply.Log("ReleaseLp"); }
void mwPlyReleaseSeamless(MWPLY) { g_ply.Log("ReleaseSeamless"); }
void mwPlyStop(MWPLY) { g_ply.Log("Stop"); }
int mwPlyGetStat(MWPLY) { return g_ply.stat; }
void mwPlyGetCurFrm(MWPLY, MwsfdFrmObj* f)
{
    g_ply.Log("GetCurFrm");
    if (g_ply.frames.empty()) {
        f->bufadr = nullptr; // the record keeps the last frame's fields
        return;
    }
    *f = g_ply.frames.front();
    g_ply.frames.pop_front();
}
int mwPlyIsNextFrmReady(MWPLY) { return g_ply.nextReady ? 1 : 0; }
// The planes as the kit lays them out (Y, then Cb and Cr at half width and height),
// for display parts that upload them.
void mwPlyCalcYccPlane(uint8_t* bufadr, int width, int height, MwsfdYccPlane* plane)
{
    // Rounds up so that odd sizes keep their last column and row: for 5 by 3, y takes 15 bytes, cb
    // starts at 15 with 3 by 2 samples, and cr starts at 21.
    const int cw = (width + 1) / 2;
    plane->y = bufadr;
    plane->cb = bufadr ? bufadr + size_t(width) * size_t(height) : nullptr;
    plane->cr = bufadr ? plane->cb + size_t(cw) * size_t((height + 1) / 2) : nullptr;
    plane->y_width = width;
    plane->cb_width = cw;
    plane->cr_width = cw;
}
void mwPlyFxSetOutBufPitchHeight(MWPLY, int, int) {}
void mwPlyFxCnvFrmRgba8888(MWPLY, const MwsfdFrmObj*, uint8_t*) { g_ply.Log("FxCnvFrmRgba8888"); }
void mwPlyRelCurFrm(MWPLY) { g_ply.Log("RelCurFrm"); }
void mwPlyPause(MWPLY, int on) { g_ply.pause = on; }
int mwPlyIsPause(MWPLY) { return g_ply.pause; }
void mwPlySetOutVol(MWPLY, int v)
{
    g_ply.volume = v;
    g_ply.Log("SetOutVol %d", v);
}
int mwPlyGetOutVol(MWPLY) { return g_ply.volume; }
void mwPlySetAudioCh(MWPLY, int c) { g_ply.Log("SetAudioCh %d", c); }
void mwPlySetVideoCh(MWPLY, int c) { g_ply.Log("SetVideoCh %d", c); }
int mwPlyGetNumAudioCh(MWPLY) { return g_ply.numAudioCh; }
int mwPlyGetNumVideoCh(MWPLY) { return g_ply.numVideoCh; }
int mwPlyGetSyncMode(MWPLY) { return 1; }
int mwPlyGetFrmSync(MWPLY) { return 0; }
// Channels other than 0 and 1 answer 0, which keeps the index inside pan.
int mwPlyGetOutPan(MWPLY, int channel) { return channel == 0 || channel == 1 ? g_ply.pan[channel] : 0; }
int mwPlyGetNumDecPool(MWPLY) { return g_ply.decPool; }
int mwPlyGetNumDropFrm(MWPLY) { return g_ply.dropFrm; }
int mwPlyGetNumSkipDec(MWPLY) { return g_ply.skipDec; }
int mwPlyGetNumSkipDisp(MWPLY) { return g_ply.skipDisp; }
int mwPlyGetTotalFrmNum(MWPLY) { return g_ply.totalFrm; }
int PlSfdGetEntryFrmNum(MWPLY, int entry)
{
    return entry >= 0 && entry < static_cast<int>(g_ply.entryFrm.size()) ? g_ply.entryFrm[size_t(entry)] : 0;
}
int mwPlyFxGetCompoMode(MWPLY) { return g_ply.compo; }
void mwPlyFxGetLumiPrm(MWPLY, int* in, int* out, int* key)
{
    *in = g_ply.lumi[0];
    *out = g_ply.lumi[1];
    *key = g_ply.lumi[2];
}
void mwPlyFxGetAlp3Prm(MWPLY, int* zero, int* half, int* full)
{
    *zero = g_ply.alp3[0];
    *half = g_ply.alp3[1];
    *full = g_ply.alp3[2];
}
void mwPlyFxSetLumiPrm(MWPLY, int in, int out, int key)
{
    g_ply.lumi[0] = in;
    g_ply.lumi[1] = out;
    g_ply.lumi[2] = key;
    g_ply.Log("FxSetLumiPrm %d %d %d", in, out, key);
}
