/*
 * Plays movies on two channels. Load opens a movie and starts its analysis, Standby starts it held
 * on pause once that is done, and MainProc lets it run when Play has been requested, so a
 * channel's state climbs from 1 to 3. Play and Pause only leave requests for the next Main to act
 * on. While a movie runs, MainProc hands out its subtitle cues and follows the player from one
 * queued movie to the next; Draw composes the three colour planes with the shared shader program.
 * The free functions that drive a channel do nothing while pSofdecMgr is null.
 */
#include "game/frame/movie/SofdecMgr.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/render/ShaderMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "graphics/HyEnv.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnGL.h"
#include "platform/PlSystem.h"
#include "sofdec/MlSfdSimple.h"
#include "system/IzError.h"
#include "system/IzFile.h"
#include "system/iz_timer.h"

CSofdecMgr* pSofdecMgr = nullptr;
unsigned YUV_prog = 0;
SofdecSubTitleEntry g_SofdecSubTitleEntry = nullptr;
alignas(64) uint8_t g_SofdecWork[SFD_CHANNEL_COUNT * SFD_WORK_SIZE];

namespace {

constexpr int kUiEnv = 15;
constexpr int kGameMode = 8;
constexpr int kSilentVolume = -960;
constexpr unsigned kLayerTop = 0xFFFF;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr float kBlackZ = -3.0f;
constexpr float kMovieZ = -1.0f;
// A movie that stops delivering frames is given up this many frames past its end.
constexpr float kEndGrace = 30.0f;
constexpr float kStallGrace = 300.0f;

// The reclaim before a start stays within one frame.
constexpr uint64_t kReclaimUsec = 16666;

bool ValidChannel(int channel) { return channel >= 0 && channel < SFD_CHANNEL_COUNT; }
// Queued numbers pass this test first, since MainProc later indexes SfdSubTitleTbl with them
// unchecked.
bool ValidMovie(int movie) { return movie >= 0 && movie < SFD_MOVIE_COUNT; }

HyEnv* UiEnv() { return EnvMgr_SetEnv(kUiEnv); }

} // namespace

CSofdecMgr::CSofdecMgr(MlTask* parent) : MlTask(parent)
{
    pSofdecMgr = this;
    memset(m_Channel, 0, sizeof m_Channel);
    if (YUV_prog == 0) {
        char name[] = "YUVCompose";
        YUV_prog = unsigned(uintptr_t(SetShadersFromFile(name)));
    }
    // The Y plane is the primitive's own texture (unit 0); Cr and Cb are its two
    // further textures, which the shader primitive binds to units 1 and 2.
    HyPrimitiveShaderDefault(&m_Shader);
    m_Shader.program = int32_t(YUV_prog);
    if (YUV_prog != 0) {
        const NnGlTable& gl = nnGetGlTable();
        const GLhandleARB p = GLhandleARB(YUV_prog);
        m_Shader.samplerLocation = gl.GetUniformLocationARB(p, "YTexture");
        m_Shader.intCount = 2;
        m_Shader.intLocation[0] = gl.GetUniformLocationARB(p, "CrTexture");
        m_Shader.intValue[0] = 1;
        m_Shader.intLocation[1] = gl.GetUniformLocationARB(p, "CbTexture");
        m_Shader.intValue[1] = 2;
    }
    unsigned w, h;
    GetSpriteResolution(&w, &h);
    // How far a picture 960 high at a width of 1280 exceeds the sprite screen at each end: 1280 by
    // 720 gives (960 - 720) / 2 = 120, and 640 by 480 gives 0.
    m_Margin = (960.0f - float(h) * 1280.0f / float(w)) / 2.0f;
    // Half of a band of 120, scaled to the sprite width: 60 at 1280, 30 at 640.
    m_Band = float(w) / 1280.0f * 120.0f / 2.0f;
}

CSofdecMgr::~CSofdecMgr()
{
    // A newer manager may already have taken the pointer; then it stays.
    if (pSofdecMgr == this)
        pSofdecMgr = nullptr;
    for (Channel& c : m_Channel) {
        if (c.movie)
            c.movie->Destroy();
        c.movie = nullptr;
    }
}

CSofdecMgr* new_SofdecMgr(MlTask* parent) { return new (std::nothrow) CSofdecMgr(parent); }

// Replaces whatever the channel holds, but bad numbers return before Release and leave the running
// movie alone. The old movie must be destroyed first because the new one gets the same work slice.
// Play requests are cleared here, so Play has to follow Load.
void CSofdecMgr::Load(int channel, int movie, unsigned flags, eSfdType type)
{
    if (!ValidChannel(channel) || !ValidMovie(movie))
        return;
    Release(channel);
    Channel& c = m_Channel[channel];
    auto* m = new (std::nothrow) MlSfdSimple("fsys+/sfd", SfdNameTbl[movie]);
    if (!m)
        return;
    m->RegistMemory(g_SofdecWork + size_t(channel) * SFD_WORK_SIZE, SFD_WORK_SIZE, SFD_WORK_SIZE, 4096, 127);
    m->AnalyzeDataStart();
    m->SetEnv(g_EnvMgr ? g_EnvMgr->GetEnvPtr(kUiEnv) : nullptr);
    m->SetSortGroup(kLayerTop);
    KfVectorNNGL at{};
    at.Set(0.0f, 0.0f, kMovieZ);
    m->SetPosition(&at);
    c.movie = m;
    c.state = 1;
    c.playReq = 0;
    c.pauseReq = 0;
    c.time = 0.0f;
    c.part = 0;
    c.cursor = 0;
    c.failed = 0;
    c.flags = flags;
    c.queue[0] = movie;
    c.queueLength = 1;
    unsigned w, h;
    GetSpriteResolution(&w, &h);
    // At 1280 by 720 a letterbox movie gets d = 120 and runs from y -120 to 840; a band movie gets
    // 120 - 60 = 60 and runs from -60 to 780.
    const float d = type == SFD_TYPE_LETTERBOX ? m_Margin : type == SFD_TYPE_BAND ? m_Margin - m_Band : 0.0f;
    const float fw = float(w), fh = float(h);
    const KfTextureVertex quad[4] = {{0.0f, -d, kMovieZ, 0.0f, 0.0f, 0xFFFFFFFFu},
                                     {fw, -d, kMovieZ, 1.0f, 0.0f, 0xFFFFFFFFu},
                                     {0.0f, fh + d, kMovieZ, 0.0f, 1.0f, 0xFFFFFFFFu},
                                     {fw, fh + d, kMovieZ, 1.0f, 1.0f, 0xFFFFFFFFu}};
    memcpy(c.quad, quad, sizeof quad);
}

void CSofdecMgr::LoadNext(int channel, int movie)
{
    if (!ValidChannel(channel) || !ValidMovie(movie))
        return;
    Channel& c = m_Channel[channel];
    if (!c.movie || c.queueLength >= SFD_QUEUE_LENGTH)
        return;
    // The queue grows only when the player accepted the file, so that its index keeps matching the
    // player's concat_cnt, which MainProc uses as one.
    if (c.movie->RegistMovie("fsys+/sfd", SfdNameTbl[movie]))
        c.queue[c.queueLength++] = movie;
}

void CSofdecMgr::Play(int channel)
{
    if (!ValidChannel(channel))
        return;
    m_Channel[channel].playReq = 1;
    m_Channel[channel].pauseReq = 0;
}

void CSofdecMgr::Pause(int channel, unsigned pause)
{
    if (ValidChannel(channel))
        m_Channel[channel].pauseReq = pause;
}

void CSofdecMgr::Release(int channel)
{
    if (!ValidChannel(channel))
        return;
    Channel& c = m_Channel[channel];
    if (c.movie)
        c.movie->Destroy();
    c.movie = nullptr;
    c.state = 0;
    c.playReq = 0;
    c.failed = 0;
}

// Answers 1 from a successful Load on, even before Play, so a caller can wait on it from the
// start; 0 once the movie has failed or is over.
int CSofdecMgr::IsPlay(int channel) const
{
    if (!ValidChannel(channel))
        return 0;
    const Channel& c = m_Channel[channel];
    if (!c.movie || c.failed || (c.movie->m_status & MLSFD_STATUS_FAILED))
        return 0;
    if (c.state == 1 || c.state == 2)
        return 1;
    const MwsfdFrmObj* f = c.movie->GetFrame();
    // The count of the file on screen; 0 until the player has read it, and no end
    // can be judged before.
    const int total = PlSfdGetEntryFrmNum(c.movie->GetHandle(), c.part);
    if (total <= 0)
        return 1;
    const float t = float(total);
    // For a 300 frame movie at the end of the queue: over at frame 299, or when the clock reaches
    // 330 if that frame never shows.
    if (c.part == c.queueLength - 1 && (f->fno_per_file >= total - 1 || c.time >= t + kEndGrace))
        return 0;
    // A 300 frame movie with a follow-up has until 600 on the clock for the player to move on to
    // the next file before the channel is given up.
    if (c.time >= t + kStallGrace && f->concat_cnt == c.part)
        return 0;
    return 1;
}

float CSofdecMgr::GetFrame(int) const
{
    // Channel 0 whatever is asked: every caller asks for it.
    const Channel& c = m_Channel[0];
    if (!c.movie || c.failed || c.state != 3 || !(c.movie->m_status & MLSFD_STATUS_READY))
        return -1.0f;
    return float(c.movie->GetFrame()->fno);
}

void CSofdecMgr::Main()
{
    MainProc(0);
    MainProc(1);
}

// Called each frame in state 1 until the analysis is no longer busy. It then leaves state 1
// whatever the outcome, so the start is tried once per Load.
void CSofdecMgr::Standby(int channel)
{
    Channel& c = m_Channel[channel];
    if (!c.movie || (c.movie->m_status & MLSFD_STATUS_BUSY))
        return;
    c.state = 2;
    // A failed analysis leaves the movie unable to start: it is over at once instead of
    // holding its caller in the loaded state.
    if (c.movie->m_status & MLSFD_STATUS_FAILED) {
        c.failed = 1;
        return;
    }
    MlSfdParam param{};
    param.max_bps = 0x1E00000;
    param.nfrm_pool = 5;
    param.max_stm = 1;
    param.compo_mode = MWSFD_COMPO_OPAQ;
    // Planar output gives Y, Cr and Cb separately, which DrawChannel feeds to the shader as three
    // textures.
    param.buf_fmt = MWSFD_BUFFMT_PLANE_YCC420;
    param.audio_type = MLSFD_SOUND_ADX;
    c.movie->m_plane = 1;
    if (!c.movie->PlayStart(&param, c.flags)) {
        c.failed = 1;
        return;
    }
    // Started but held, so that Play later only has to lift the pause.
    c.movie->SetPause(1);
    if (GetMainMode() != kGameMode && !ConfigMgr_GetAdverSound())
        c.movie->SetVolume(kSilentVolume);
}

void CSofdecMgr::MainProc(int channel)
{
    Channel& c = m_Channel[channel];
    if (!c.movie || c.failed)
        return;
    if (c.state == 1)
        Standby(channel);
    if (c.failed)
        return;
    // Standby and this step can both run in one call, so a Play made during the analysis takes
    // effect on the frame the analysis ends.
    if (c.state == 2 && c.playReq) {
        c.movie->SetPause(0);
        c.state = 3;
        c.time = 0.0f;
        c.part = 0;
        c.cursor = 0;
    }
    if (c.state != 3)
        return;
    const int paused = g_CPauseMgr.GetLevel() != 0 || c.pauseReq != 0;
    c.movie->SetPause(paused ? 1 : 0);
    // Leaving before the clock moves keeps a long pause from counting towards the time limits in
    // IsPlay.
    if (paused)
        return;
    const MwsfdFrmObj* f = c.movie->GetFrame();
    const SfdSubTitleRow& row = SfdSubTitleTbl[c.queue[c.part]];
    // At most one cue a call. The test is for reached or passed, so a cue whose start frame was
    // jumped over still goes out, on this call or a following one.
    if (c.cursor < row.count && row.parts[c.cursor].start <= float(unsigned(f->fno_per_file))) {
        const SfdSubTitlePart& cue = row.parts[c.cursor];
        if (g_SofdecSubTitleEntry)
            g_SofdecSubTitleEntry(cue.textNo, cue.time);
        // Moves on whether or not the cue found a taker, so a refused subtitle is not tried again.
        ++c.cursor;
    }
    if (c.movie->m_status & MLSFD_STATUS_READY) {
        c.time += FrameRateMgr_GetDiffByVcntf();
        const int part = f->concat_cnt;
        // The player has gone on to another queued file, so clock and cues start over. The range
        // test keeps c.part a valid index for the queue.
        if (part != c.part && part >= 0 && part < c.queueLength) {
            c.time = 0.0f;
            c.part = part;
            c.cursor = 0;
        }
    }
}

void CSofdecMgr::Draw()
{
    HyEnv* env = nullptr;
    for (Channel& c : m_Channel) {
        if (!c.movie || c.failed || (c.movie->m_status & MLSFD_STATUS_FAILED))
            continue;
        if (!env)
            env = UiEnv();
        if (!env)
            return;
        DrawChannel(c, env);
    }
}

void CSofdecMgr::DrawChannel(Channel& c, HyEnv* env)
{
    // A black sheet covers the screen from the Play request on, as the movie's frames may not have
    // arrived yet.
    if ((c.state == 1 && c.playReq) || c.state == 3) {
        unsigned w, h;
        GetResolution(&w, &h);
        const float fw = float(w), fh = float(h);
        const KfPolygonVertex black[4] = {
            {0.0f, 0.0f, kBlackZ, kBlack}, {fw, 0.0f, kBlackZ, kBlack}, {0.0f, fh, kBlackZ, kBlack}, {fw, fh, kBlackZ, kBlack}};
        if (HyPrimitiveBegin()) {
            HyPrimitiveSetType(KF_PRIMITIVE_POLYGON_2D, 1);
            HyPrimitiveSetPolygonVertex(black, 4, 4);
            HyPrimitiveEnd();
        }
    }
    MlSfdSimple* m = c.movie;
    // Returns before the pushes below, which must stay paired with the pops at the end.
    if (c.state != 3 || !(m->m_status & MLSFD_STATUS_READY) || !m->m_surface)
        return;
    env->PushAttribute();
    env->_stackAttribute();
    env->m_attribute->layer = uint16_t(kLayerTop);
    env->PushMatrix();
    if (KfMatrixNNGL* matrix = env->GetCurrentMatrix())
        KfUnitMatrix(matrix);
    if (HyPrimitiveBegin()) {
        HyPrimitiveSetTextureClampMode(KF_TEXTURE_CLAMP_ST);
        HyPrimitiveSetType(KF_PRIMITIVE_SHADER_2D, 0);
        HyPrimitiveSetTextureSurface(m->m_surface);
        HyPrimitiveSetShader(&m_Shader);
        // Slot 0 must be Cr and slot 1 Cb to match units 1 and 2 set in the constructor.
        HyPrimitiveSetTextureSurfaceMulti(m->m_surfaceCr, 0);
        HyPrimitiveSetTextureSurfaceMulti(m->m_surfaceCb, 1);
        HyPrimitiveSetTextureMultiNum(2);
        HyPrimitiveSetTextureVertex(c.quad, 4, 4);
        HyPrimitiveEnd();
    }
    env->PopMatrix();
    env->PopAttribute();
}

void SofdecMgr_Load(int channel, int movie, unsigned flags, eSfdType type)
{
    if (pSofdecMgr)
        pSofdecMgr->Load(channel, movie, flags, type);
}

void SofdecMgr_LoadNext(int channel, int movie)
{
    if (pSofdecMgr)
        pSofdecMgr->LoadNext(channel, movie);
}

void SofdecMgr_Play(int channel)
{
    if (!pSofdecMgr)
        return;
    AppGarbageCollectionOnce(kReclaimUsec);
    pSofdecMgr->Play(channel);
}

void SofdecMgr_Pause(int channel, unsigned pause)
{
    if (pSofdecMgr)
        pSofdecMgr->Pause(channel, pause);
}

void SofdecMgr_Release(int channel)
{
    if (pSofdecMgr)
        pSofdecMgr->Release(channel);
}

int SofdecMgr_IsPlay(int channel) { return pSofdecMgr ? pSofdecMgr->IsPlay(channel) : 0; }

// Clearing the number makes the next manager build the program again. The answer is 0 in both
// cases.
int SofdecMgr_DeleteShader()
{
    if (YUV_prog == 0)
        return 0;
    nnGetGlTable().DeleteObjectARB(GLhandleARB(YUV_prog));
    YUV_prog = 0;
    return 0;
}
