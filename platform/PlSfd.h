// The movie kit's player (mwPly) as the movie wrapper calls it.
//
// The board's kit is not available here; this library answers its calls with its own
// demultiplexer and FFmpeg's MPEG video decoders (loaded at run time, see PlAv.h).
// Containers, as the kit's file types name them:
//   1  MPEG program stream with video and ADX audio,
//   2  MPEG-1/2 video elementary stream,
//   3  MPEG program stream with video only,
//   5  MPEG-2 transport stream (its video is played).
// Audio of a program stream is ADX carried in an MPEG audio stream (0xC0..0xDF); it
// plays through the stream layer (PlAdx.h) into the sound mixer.
//
// Timing: a movie clock runs at the movie's frame rate from the first picture handed
// out and stands still while paused; the current frame handed out is the newest
// decoded frame that is due. While the movie's sound plays, the clock is the sound's
// position in the mixer; otherwise it runs on the platform clock. Each playing handle
// has a decoding thread that reads the movies and then keeps its frame pool filled
// ahead of the clock, until the end of play; tests switch it off (PlSfdUseThread(0))
// and reading and decoding then happen inside the player's calls, so every result
// depends only on the platform clock and the mixer.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Records

// Set-up record of mwPlyInitSfdFx: only the first four words are read.
struct MwsfdInitSfdPrm {
    float vhz;          // display rate
    int disp_cycle;     // display periods per frame
    int disp_latency;   // frames between decoding and display
    int dec_svr;        // decoding server mode
    int rsv[12];
};
static_assert(sizeof(MwsfdInitSfdPrm) == 64);

// Creation record of a player handle.
struct MwsfdCrePrm {
    int ftype;        // file type (see above)
    int max_bps;      // bits per second
    int max_width;    // largest picture the handle plays; frames use it as their pitch
    int max_height;
    int nfrm_pool_wk; // frames decoded ahead
    int max_stm;
    void* buf;        // work buffer (mwPlyCalcWorkCprmSfd bytes), or null with the hooks
    int wksize;
    int compo_mode;
    int buf_fmt;
    int rsv[2];
};
static_assert(sizeof(MwsfdCrePrm) == 48);
static_assert(offsetof(MwsfdCrePrm, buf) == 24);
static_assert(offsetof(MwsfdCrePrm, buf_fmt) == 36);

// A frame handed out by mwPlyGetCurFrm.
struct MwsfdFrmObj {
    uint8_t* bufadr;   // null when no frame is handed out
    int rsv0;
    int buf_fmt;
    int width;
    int height;
    int x_mb;
    int y_mb;
    int ptype;         // 1 I, 2 P, 3 B, 4 D
    int fps;           // frames per second × 1000
    int fno;           // frame number from the start
    int time;
    int tunit;
    int concat_cnt;    // entry of the seamless list on screen, from 0
    int fno_per_file;  // frame number within the entry, restarting each pass
    int time_per_file;
    int errcnt;
    int rcvcnt;
    void* usrdatptr;
    int usrdatsize;
    int frm_type;      // 0 undetermined, 1 progressive, 2 interlaced
    int rsv[12];
};
static_assert(offsetof(MwsfdFrmObj, fno) == 36);
static_assert(offsetof(MwsfdFrmObj, concat_cnt) == 48);
static_assert(offsetof(MwsfdFrmObj, frm_type) == 76);

// What mwPlyGetHdrInf tells of a movie's first bytes.
struct MwsfdHdrInf {
    int playable;
    int ftype;
    int width;
    int height;
    int fps;   // × 1000
    int nfrm;  // frames when the bytes hold the whole movie, else 0
    int rsv[3];
    int afreq; // audio sampling rate, 0 without audio
    int anch;  // audio channels
};
static_assert(sizeof(MwsfdHdrInf) == 44);

// The three planes of a frame buffer (Y at the start, then Cb and Cr, each with the
// handle's maximum width, or half of it, as pitch).
struct MwsfdYccPlane {
    uint8_t* y;
    uint8_t* cb;
    uint8_t* cr;
    int y_width;
    int cb_width;
    int cr_width;
};

// Codes.
enum : int {
    MWSFD_FTYPE_SFD = 1,
    MWSFD_FTYPE_SFV = 2,
    MWSFD_FTYPE_SFD_NOSOUND = 3,
    MWSFD_FTYPE_MPEG2TS = 5,
};
enum : int {
    MWSFD_STAT_STOP = 0,
    MWSFD_STAT_PREP = 1,
    MWSFD_STAT_PLAYING = 2,
    MWSFD_STAT_PLAYEND = 3,
    MWSFD_STAT_ERROR = 4,
};
enum : int {
    MWSFD_BUFFMT_DEFAULT = 0,
    MWSFD_BUFFMT_MB_YCC420 = 1,
    MWSFD_BUFFMT_MB_ARGB8888 = 2,
    MWSFD_BUFFMT_PLANE_YCC420 = 3,
};
enum : int {
    MWSFD_COMPO_AUTO = 0,
    MWSFD_COMPO_OPAQ = 17,
    MWSFD_COMPO_ALPHFULL = 33,
    MWSFD_COMPO_ALPHLUMI = 49,
    MWSFD_COMPO_ALPH3 = 65,
    MWSFD_COMPO_Z = 257,
};
constexpr int MWSFD_HDRINF_SIZE = 20480; // bytes of a movie's start the header fits in

struct PlSfdPlayer;
typedef PlSfdPlayer* MWPLY;

typedef void* (*MwsfdMallocFn)(void* object, unsigned size);
typedef void (*MwsfdFreeFn)(void* object, void* ptr);

// ---------------------------------------------------------------------------
// Library

// 1 (the default): plays started from now on decode on a thread of their own. 0: they
// decode on the caller's thread, up to the frame due, inside mwPlyGetStat,
// mwPlyGetCurFrm and mwPlyIsNextFrmReady.
void PlSfdUseThread(int on);
// Called before each movie of a start is read, on the thread that reads it (the
// decoding thread, or the caller's without one); null removes it. For tests.
typedef void (*PlSfdLoadHook)(void* object);
void PlSfdSetLoadHook(PlSfdLoadHook hook, void* object);
// Decoding threads running now: one per handle from its start to its end or stop.
int PlSfdDecodingThreads();

void mwPlyInitSfdFx(MwsfdInitSfdPrm* param);
void mwPlyFinishSfdFx();
void mwPlySetTimerCh(int channel);
int mwPlyGetTimerCh();

// Describes the first `size` bytes of a movie. 1 when they were understood.
int mwPlyGetHdrInf(const void* data, int size, MwsfdHdrInf* info);

// ---------------------------------------------------------------------------
// Handles

// Work bytes a handle with these parameters needs: the frame pool and its own state.
int mwPlyCalcWorkCprmSfd(const MwsfdCrePrm* param);
// Allocation hooks for the next handles: the frame pool is then taken from them piece
// by piece instead of from the creation record's buffer. Null functions remove them.
void mwPlySetMallocFn(MwsfdMallocFn alloc, MwsfdFreeFn free, void* object);
// Null when the parameters are unusable or the work cannot hold the pool.
MWPLY mwPlyCreateSofdec(const MwsfdCrePrm* param);
void mwPlyDestroy(MWPLY ply);

void mwPlyStartFname(MWPLY ply, const char* path);
void mwPlyStartFnameLp(MWPLY ply, const char* path);
void mwPlyStartAfs(MWPLY ply, int partition, int fid);
void mwPlyStartAfsLp(MWPLY ply, int partition, int fid);
void mwPlyStartMem(MWPLY ply, const void* data, int size);
// Seamless lists.
void mwPlyEntryFname(MWPLY ply, const char* path);
void mwPlyEntryAfs(MWPLY ply, int partition, int fid);
void mwPlySetSeamlessLp(MWPLY ply, int on);
void mwPlyStartSeamless(MWPLY ply);
// The pass on screen becomes the last one.
void mwPlyReleaseLp(MWPLY ply);
void mwPlyReleaseSeamless(MWPLY ply);
void mwPlyStop(MWPLY ply);
int mwPlyGetStat(MWPLY ply);

// Frames.
void mwPlyGetCurFrm(MWPLY ply, MwsfdFrmObj* frame);
int mwPlyIsNextFrmReady(MWPLY ply);
void mwPlyRelCurFrm(MWPLY ply);
void mwPlyCalcYccPlane(uint8_t* bufadr, int width, int height, MwsfdYccPlane* plane);
void mwPlyFxSetOutBufPitchHeight(MWPLY ply, int pitch, int height);
// Converts a handed-out frame to 8-bit RGBA at the pitch set above.
void mwPlyFxCnvFrmRgba8888(MWPLY ply, const MwsfdFrmObj* frame, uint8_t* out);

// Settings and counters.
void mwPlyPause(MWPLY ply, int on);
int mwPlyIsPause(MWPLY ply);
void mwPlySetOutVol(MWPLY ply, int volume);
int mwPlyGetOutVol(MWPLY ply);
int mwPlyGetOutPan(MWPLY ply, int channel);
void mwPlySetAudioCh(MWPLY ply, int channel);
void mwPlySetVideoCh(MWPLY ply, int channel);
int mwPlyGetNumAudioCh(MWPLY ply);
int mwPlyGetNumVideoCh(MWPLY ply);
int mwPlyGetSyncMode(MWPLY ply);
int mwPlyGetFrmSync(MWPLY ply);
int mwPlyGetNumDecPool(MWPLY ply);
int mwPlyGetNumDropFrm(MWPLY ply);
int mwPlyGetNumSkipDec(MWPLY ply);
int mwPlyGetNumSkipDisp(MWPLY ply);
int mwPlyGetTotalFrmNum(MWPLY ply);
// Pictures of entry `entry` of the list being played (mwPlyGetTotalFrmNum counts a
// whole pass of the list); 0 before the movies are read or for an entry outside it.
int PlSfdGetEntryFrmNum(MWPLY ply, int entry);
int mwPlyFxGetCompoMode(MWPLY ply);
void mwPlyFxSetLumiPrm(MWPLY ply, int in, int out, int key);
void mwPlyFxGetLumiPrm(MWPLY ply, int* in, int* out, int* key);
void mwPlyFxGetAlp3Prm(MWPLY ply, int* zero, int* half, int* full);
