/*
 * Plays a movie, or several in sequence, from files, archive entries or memory. Sources are
 * registered in a list; the first may be analysed for its type and size; PlayStart then builds
 * work memory, textures and a player handle from the parameters, and Main passes decoded frames to
 * _setupFrame. Main has to be called regularly, as it advances both analysis and play. In
 * m_status, busy without playing means an analysis is running, busy with playing means the first
 * picture is awaited, and ready means one has arrived.
 */
#include "sofdec/MlSfdControl.h"

#include <cstdio>
#include <cstring>

#include "sofdec/MlSfdAnalyze.h"
#include "system/IzError.h"
#include "system/IzFileServer.h"
#include "system/IzHeap.h"
#include "system/IzAdxSystem.h"

namespace {

// The source must not be null. The copy belongs to the caller, who returns it with IzHeapFree; a
// failed allocation gives null.
char* HeapCopy(const char* s)
{
    const size_t n = strlen(s) + 1;
    auto* p = static_cast<char*>(IzHeapAlloc(static_cast<unsigned>(n), 0));
    if (p)
        memcpy(p, s, n);
    return p;
}

// Frees the strings the node owns; the archive manager and the memory block belong to whoever
// registered them. Null strings are skipped, so a half-built node can be passed.
void FreeMovie(MlSfdControl::Movie* m)
{
    if (m->folder)
        IzHeapFree(m->folder, 0);
    if (m->fname)
        IzHeapFree(m->fname, 0);
    if (m->fpath)
        IzHeapFree(m->fpath, 0);
    IzHeapFree(m, 0);
}

MlSfdControl::Movie* NewMovie(int kind)
{
    auto* m = static_cast<MlSfdControl::Movie*>(IzHeapAlloc(sizeof(MlSfdControl::Movie), 0));
    if (m) {
        // The zeroes matter: a null next ends the list, and null strings tell FreeMovie what was
        // not allocated.
        memset(m, 0, sizeof *m);
        m->kind = kind;
    }
    return m;
}

// The kit's allocation hooks: the pieces of a divided work come from the control's
// work operations.
void* _usrMwsfdMalloc(void* context, unsigned size)
{
    // Without a context there is no control to ask, so the call ends here; a size of 0 is reported
    // but still passed on.
    if (!context || size == 0) {
        IzErrorPrint("[mlsfd]err: illegal function call.\n");
        if (!context)
            return nullptr;
    }
    return static_cast<MlSfdControl*>(context)->AllocWork(size, 64);
}

void _usrMwsfdFree(void* context, void* p)
{
    // As in the allocation hook, a missing context ends the call, while a null block is reported
    // and still passed on.
    if (!context || !p) {
        IzErrorPrint("[mlsfd]err: illegal function call.\n");
        if (!context)
            return;
    }
    static_cast<MlSfdControl*>(context)->FreeWork(p);
}

// Null for a code not listed here makes LogCode print the number instead; the other text functions
// below do the same.
const char* FileTypeText(int t)
{
    switch (t) {
    case MWSFD_FTYPE_SFD:
        return "Sofdec data (video+sound)";
    case MWSFD_FTYPE_SFV:
        return "Sofdec video (video only)";
    case MWSFD_FTYPE_SFD_NOSOUND:
        return "Sofdec data (video only)";
    case MWSFD_FTYPE_MPEG2TS:
        return "MPEG-2 Transport Stream";
    default:
        return nullptr;
    }
}

const char* CompoText(int c)
{
    switch (c) {
    case MWSFD_COMPO_AUTO:
        return "auto";
    case MWSFD_COMPO_OPAQ:
        return "opaque";
    case MWSFD_COMPO_ALPHFULL:
        return "alpha full";
    case MWSFD_COMPO_ALPHLUMI:
        return "alpha luminous";
    case MWSFD_COMPO_ALPH3:
        return "alpha 3 value";
    case MWSFD_COMPO_Z:
        return "Z";
    default:
        return nullptr;
    }
}

const char* BufFmtText(int f)
{
    static const char* const kText[] = {"default", "YCC 4:2:0 Macroblock", "RGB 32bit Macroblock",
                                        "YCC 4:2:0 Plane"};
    // The range is tested before the table is indexed, since the code comes from the caller's
    // parameters unchecked.
    return f >= 0 && f <= 3 ? kText[f] : nullptr;
}

const char* SoundTypeText(int s)
{
    static const char* const kText[] = {"ADX", "AHX", "DOLLBY"};
    return s >= 0 && s <= 2 ? kText[s] : nullptr;
}

const char* SyncModeText(int s)
{
    static const char* const kText[] = {"none", "V-Sync", "audio"};
    return s >= 0 && s <= 2 ? kText[s] : nullptr;
}

const char* FrameSyncText(int s)
{
    static const char* const kText[] = {"time", "none"};
    return s >= 0 && s <= 1 ? kText[s] : nullptr;
}

// A value line of the log page: the prefix, then the code's text or "unknown(code)".
void LogCode(const char* prefix, const char* text, int code)
{
    if (text)
        IzLogPrint("%s%s", prefix, text);
    else
        IzLogPrint("%sunknown(%d)", prefix, code);
}

} // namespace

MlSfdControl::MlSfdControl()
    : m_movies(nullptr), m_soundType(0), m_soundWork(nullptr), m_analyzer(nullptr), m_handleParam{},
      m_handle(nullptr), m_frame{}, m_audioCh(0), m_videoCh(0), m_keyText{}
{
    m_tag = MLSFD_TAG_CONTROL;
}

MlSfdControl::~MlSfdControl()
{
    // The analyser goes first because it keeps pointers to the folder and file name strings in the
    // movie list.
    delete m_analyzer;
    m_analyzer = nullptr;
    // The handle is destroyed before the list because play was started with paths the list owns.
    DestorySofdecResource();
    while (m_movies) {
        Movie* next = m_movies->next;
        FreeMovie(m_movies);
        m_movies = next;
    }
}

// ---------------------------------------------------------------------------
// Registration

int MlSfdControl::_refuseRegist() const { return (m_status & (MLSFD_STATUS_FAILED | MLSFD_STATUS_PLAYING)) != 0; }

int MlSfdControl::_appendMovie(Movie* movie)
{
    // Walks the links rather than the nodes, so an empty list needs no special case. New movies go
    // to the end, which makes registration order the play order.
    Movie** at = &m_movies;
    while (*at)
        at = &(*at)->next;
    *at = movie;
    return 1;
}

int MlSfdControl::_movieCount() const
{
    int n = 0;
    for (Movie* m = m_movies; m; m = m->next)
        ++n;
    return n;
}

int MlSfdControl::RegistMovie(const char* folder, const char* name)
{
    // A null name is refused, whereas a null folder counts as an empty one.
    if (_refuseRegist() || !name)
        return 0;
    Movie* m = NewMovie(Movie::KIND_FILE);
    if (!m)
        return 0;
    m->folder = HeapCopy(folder ? folder : "");
    m->fname = HeapCopy(name);
    // Starts as -1 so that a failed string copy is handled like a path that could not be built.
    int device = -1;
    if (m->folder && m->fname)
        device = IzFileServerCreateDirectName(&m->fpath, m->folder, m->fname);
    // The movie is dropped and the whole control is marked failed, yet the call returns 1. The
    // failed bit tells this apart from a real registration, and it also blocks later ones.
    if (!m->folder || !m->fname || device == -1 || !m->fpath) {
        FreeMovie(m);
        m_status |= MLSFD_STATUS_FAILED;
        return 1;
    }
    return _appendMovie(m);
}

int MlSfdControl::RegistMovie(IzAfsManager* manager, int fileId)
{
    if (_refuseRegist() || !manager)
        return 0;
    Movie* m = NewMovie(Movie::KIND_AFS);
    if (!m)
        return 0;
    // The manager is borrowed and is asked for its partition id at play start, so it must live at
    // least that long.
    m->afs = manager;
    m->fid = fileId;
    return _appendMovie(m);
}

int MlSfdControl::RegistMovie(void* data, unsigned size)
{
    if (_refuseRegist() || !data || size == 0)
        return 0;
    Movie* m = NewMovie(Movie::KIND_MEMORY);
    if (!m)
        return 0;
    // The block is not copied: analysis and play both read it through this pointer, so the caller
    // must keep it valid.
    m->data = data;
    m->dsize = size;
    return _appendMovie(m);
}

// ---------------------------------------------------------------------------
// Analysis

int MlSfdControl::CalcAnalyzeBufferSize() const
{
    // Answers for the first movie, the one that gets analysed: -1 when none is registered, 0 for
    // memory, which is parsed in place.
    if (!m_movies)
        return -1;
    if (m_movies->kind == Movie::KIND_MEMORY)
        return 0;
    return MlSfd_CalcAnalyzeBufferSize();
}

template <typename Setup>
int MlSfdControl::_analyzeStart(Setup setup)
{
    // An existing analyser, even a finished one, refuses another analysis, since its result stays
    // in use for PlayStart.
    if ((m_status & (MLSFD_STATUS_FAILED | MLSFD_STATUS_PLAYING | MLSFD_STATUS_BUSY)) || m_analyzer || !m_movies)
        return 0;
    Movie* m = m_movies;
    MlSfdAnalyze* a = nullptr;
    switch (m->kind) {
    case Movie::KIND_FILE:
        a = new MlSfdAnalyze(m->folder, m->fname);
        break;
    case Movie::KIND_AFS:
        a = new MlSfdAnalyze(m->afs, m->fid);
        break;
    case Movie::KIND_MEMORY:
        a = new MlSfdAnalyze(m->data, m->dsize);
        break;
    default:
        return 0;
    }
    bool ok = !(a->m_status & MLSFD_STATUS_FAILED);
    // A memory source is ready as constructed, so setup is called for files and archive entries
    // alone.
    if (ok && !(a->m_status & MLSFD_STATUS_READY))
        ok = setup(a) != 0;
    if (ok)
        ok = a->Start() != 0;
    if (!ok) {
        delete a;
        return 0;
    }
    // Stored after everything has succeeded, so a failed attempt leaves the control unchanged and
    // can be repeated.
    m_analyzer = a;
    // Set even for a memory source that is already parsed; the next Main clears it, and PlayStart
    // is refused until then.
    m_status |= MLSFD_STATUS_BUSY;
    return 1;
}

int MlSfdControl::AnalyzeDataStart(IzHeap* heap)
{
    // The heap is required even when the first movie is in memory and would not use it.
    if (!heap)
        return 0;
    return _analyzeStart([heap](MlSfdAnalyze* a) { return a->SetBuffer(heap); });
}

int MlSfdControl::AnalyzeDataStart(void* buffer)
{
    if (!buffer)
        return 0;
    // The buffer needs the size CalcAnalyzeBufferSize gives and must stay valid until the busy bit
    // falls.
    return _analyzeStart([buffer](MlSfdAnalyze* a) { return a->SetBuffer(buffer); });
}

int MlSfdControl::AnalyzeDataStart()
{
    return _analyzeStart([](MlSfdAnalyze* a) { return a->SetBuffer(); });
}

// ---------------------------------------------------------------------------
// Play

int MlSfdControl::_setHandleParam(MwsfdCrePrm* out, const MlSfdParam* param) const
{
    // This also wipes buf and wksize, so PlayStart must have released the old work first or its
    // pointer would be lost.
    memset(out, 0, sizeof *out);
    out->max_bps = param->max_bps;
    out->nfrm_pool_wk = param->nfrm_pool;
    out->max_stm = param->max_stm;
    out->compo_mode = param->compo_mode;
    out->buf_fmt = param->buf_fmt;
    // With an analyser, type and size come from the movie and the caller's values for them are
    // ignored. If its result is not there yet, the call fails rather than fall back on those
    // values.
    if (m_analyzer) {
        const MwsfdHdrInf* info = m_analyzer->Get();
        if (!info)
            return 0;
        out->ftype = info->ftype;
        out->max_width = info->width;
        out->max_height = info->height;
    } else {
        out->ftype = param->ftype;
        out->max_width = param->max_width;
        out->max_height = param->max_height;
    }
    return 1;
}

int MlSfdControl::CalcWorkSize(const MlSfdParam* param) const
{
    if ((m_status & MLSFD_STATUS_FAILED) || !param)
        return -1;
    // A local copy keeps the question free of side effects, so it can be asked while a movie
    // plays. With an analyser it gives -1 until the result is in.
    MwsfdCrePrm prm;
    if (!_setHandleParam(&prm, param))
        return -1;
    return mwPlyCalcWorkCprmSfd(&prm);
}

void MlSfdControl::_detachSoundWork()
{
    if (m_soundType == MLSFD_SOUND_AHX)
        IzErrorPrint("Not Support AHX on varnholme.");
    else if (m_soundType == MLSFD_SOUND_DOLBY)
        IzErrorPrint("not support DOLBY on Varnholme.");
}

void MlSfdControl::_attachSoundWork() { _detachSoundWork(); }

void MlSfdControl::_destroyHandle()
{
    if (!m_handle)
        return;
    // PlayStop also clears the playing, busy, finished and loop bits, so no play state outlives
    // the handle.
    PlayStop();
    mwPlyDestroy(m_handle);
    m_handle = nullptr;
}

void MlSfdControl::_freeWork()
{
    // A divided work leaves buf null, so there is no single block to return here.
    if (m_handleParam.buf) {
        FreeWork(m_handleParam.buf);
        m_handleParam.buf = nullptr;
        m_handleParam.wksize = 0;
    }
    if (m_soundWork) {
        IzHeapFree(m_soundWork, 0);
        m_soundWork = nullptr;
    }
}

void MlSfdControl::DestorySofdecResource()
{
    _detachSoundWork();
    // The handle was created over the work memory, so it has to go before that memory is freed.
    _destroyHandle();
    _freeWork();
}

int MlSfdControl::_allocWork()
{
    if (m_soundType == MLSFD_SOUND_AHX)
        IzErrorPrint("not support AHX on Varnholme.");
    else if (m_soundType == MLSFD_SOUND_DOLBY)
        IzErrorPrint("not support DOLBY on Varnholme.");
    const int size = mwPlyCalcWorkCprmSfd(&m_handleParam);
    if (size < 0)
        return 0;
    // A work that is to be divided gets no block here: buf stays null and the kit asks for its
    // pieces through the hooks set in _createHandle.
    if (!IsWorkDivide(static_cast<unsigned>(size))) {
        m_handleParam.wksize = size;
        m_handleParam.buf = AllocWork(static_cast<unsigned>(size), 64);
        if (!m_handleParam.buf)
            return 0;
    }
    return 1;
}

int MlSfdControl::_createHandle()
{
    if (m_handle)
        return 0;
    const int size = mwPlyCalcWorkCprmSfd(&m_handleParam);
    // This test must agree with the one in _allocWork, or the kit would get neither a block nor
    // hooks. The hooks go in before the handle is created, with this control as their context.
    if (IsWorkDivide(static_cast<unsigned>(size)))
        mwPlySetMallocFn(_usrMwsfdMalloc, _usrMwsfdFree, this);
    m_handle = mwPlyCreateSofdec(&m_handleParam);
    return m_handle ? 1 : 0;
}

int MlSfdControl::_playStartSingle()
{
    // Reads the loop bit from m_status, so PlayStart has to set it before calling.
    const bool loop = (m_status & MLSFD_STATUS_LOOP) != 0;
    Movie* m = m_movies;
    switch (m->kind) {
    case Movie::KIND_FILE:
        if (loop)
            mwPlyStartFnameLp(m_handle, m->fpath);
        else
            mwPlyStartFname(m_handle, m->fpath);
        return 1;
    case Movie::KIND_AFS:
        if (loop)
            mwPlyStartAfsLp(m_handle, m->afs->GetPartitionId(), m->fid);
        else
            mwPlyStartAfs(m_handle, m->afs->GetPartitionId(), m->fid);
        return 1;
    case Movie::KIND_MEMORY:
        mwPlyStartMem(m_handle, m->data, static_cast<int>(m->dsize));
        return 1;
    default:
        return 0;
    }
}

int MlSfdControl::_playStartMulti()
{
    // Sources are queued in registration order before the seamless start below.
    for (Movie* m = m_movies; m; m = m->next) {
        if (m->kind == Movie::KIND_FILE)
            mwPlyEntryFname(m_handle, m->fpath);
        else if (m->kind == Movie::KIND_AFS)
            mwPlyEntryAfs(m_handle, m->afs->GetPartitionId(), m->fid);
    }
    // The loop setting here covers the queued sequence, unlike the looping start calls used for a
    // single movie.
    mwPlySetSeamlessLp(m_handle, (m_status & MLSFD_STATUS_LOOP) ? 1 : 0);
    mwPlyStartSeamless(m_handle);
    return 1;
}

int MlSfdControl::PlayStart(const MlSfdParam* param, unsigned loop)
{
    // The busy test keeps play from starting while an analysis is still running.
    if ((m_status & (MLSFD_STATUS_FAILED | MLSFD_STATUS_PLAYING | MLSFD_STATUS_BUSY)) || !param || !m_movies)
        return 0;
    // A control can be played again, so the remains of the last play go first: the handle, then
    // the textures, then the work memory.
    _detachSoundWork();
    _destroyHandle();
    DestroyTexture();
    _freeWork();
    // PlayStop leaves the ready bit set, so it is cleared here; from now on it stands for a
    // picture of this play.
    m_status &= ~(MLSFD_STATUS_READY | MLSFD_STATUS_FINISHED | MLSFD_STATUS_LOOP);
    if (!_setHandleParam(&m_handleParam, param))
        return 0;
    m_soundType = param->audio_type;
    // The order is fixed, as the handle is created from the block _allocWork put into
    // m_handleParam. After a failure, the handle and work made so far stay until the next
    // PlayStart or DestorySofdecResource.
    if (!_allocWork() || !CreateTexture() || !_createHandle())
        return 0;
    _attachSoundWork();
    // A frame address left from the last play would make _updateFrame release a frame the new
    // handle did not give out.
    memset(&m_frame, 0, sizeof m_frame);
    // Channels chosen earlier are kept in the control and have to be applied to each new handle.
    if (m_soundType == MLSFD_SOUND_ADX)
        mwPlySetAudioCh(m_handle, static_cast<int>(m_audioCh));
    else if (m_soundType == MLSFD_SOUND_AHX)
        IzErrorPrint("Not Support AHX on varnholme.");
    else if (m_soundType == MLSFD_SOUND_DOLBY)
        IzErrorPrint("not support DOLBY on Varnholme.");
    mwPlySetVideoCh(m_handle, static_cast<int>(m_videoCh));
    if (loop)
        m_status |= MLSFD_STATUS_LOOP;
    // With two or more movies the seamless queue is used; a single one is started directly.
    const int started = _movieCount() > 1 ? _playStartMulti() : _playStartSingle();
    if (!started)
        return 0;
    m_status |= MLSFD_STATUS_BUSY | MLSFD_STATUS_PLAYING;
    return 1;
}

void MlSfdControl::_updateFrame()
{
    if (!(m_status & MLSFD_STATUS_PLAYING))
        return;
    // In this format, once a frame has been fetched, nothing happens until the kit has the next
    // one, so the same picture is not set up again. The other formats fetch at each step.
    if (m_handleParam.buf_fmt == MWSFD_BUFFMT_MB_ARGB8888 && m_frame.bufadr) {
        if (!mwPlyIsNextFrmReady(m_handle))
            return;
        mwPlyRelCurFrm(m_handle);
    }
    mwPlyGetCurFrm(m_handle, &m_frame);
    // No picture has been decoded yet; the busy bit stays and the next step asks again.
    if (!m_frame.bufadr)
        return;
    // The picture must be taken over before the release below hands the frame back to the kit.
    _setupFrame(m_handle, &m_frame);
    // The first picture ends the wait that PlayStart began; later frames find the busy bit clear.
    if (m_status & MLSFD_STATUS_BUSY) {
        m_status &= ~MLSFD_STATUS_BUSY;
        m_status |= MLSFD_STATUS_READY;
    }
    mwPlyRelCurFrm(m_handle);
}

void MlSfdControl::Main()
{
    if (m_status & MLSFD_STATUS_FAILED)
        return;
    if (m_analyzer) {
        m_analyzer->Main();
        // The playing test keeps an old, finished analysis from clearing the busy bit of a play
        // that still waits for its first picture.
        if ((m_status & MLSFD_STATUS_BUSY) && !(m_status & MLSFD_STATUS_PLAYING)) {
            if (m_analyzer->m_status & MLSFD_STATUS_FINISHED) {
                m_status &= ~MLSFD_STATUS_BUSY;
            } else if (m_analyzer->m_status & MLSFD_STATUS_FAILED) {
                // A source that cannot be read ends the movie instead of leaving it
                // busy for ever.
                m_status &= ~MLSFD_STATUS_BUSY;
                m_status |= MLSFD_STATUS_FAILED;
                return;
            }
        }
    }
    if (!m_handle) {
        _updateFrame();
        return;
    }
    switch (mwPlyGetStat(m_handle)) {
    case MWSFD_STAT_STOP:
    case MWSFD_STAT_PREP:
    case MWSFD_STAT_PLAYING:
        _updateFrame();
        break;
    case MWSFD_STAT_PLAYEND:
        // Finished replaces playing, which allows new registrations and another PlayStart. The
        // handle and its work stay until then or until DestorySofdecResource.
        _detachSoundWork();
        m_status &= ~(MLSFD_STATUS_PLAYING | MLSFD_STATUS_FINISHED | MLSFD_STATUS_LOOP);
        m_status |= MLSFD_STATUS_FINISHED;
        _updateFrame();
        break;
    default:
        // A state other than those above is taken as a player error; Main does nothing from then
        // on and PlayStart is refused.
        m_status |= MLSFD_STATUS_FAILED;
        break;
    }
}

void MlSfdControl::PlayStop()
{
    if (m_handle) {
        // The kit is told to stop only while preparing or playing; the status bits are cleared in
        // any case.
        const int stat = mwPlyGetStat(m_handle);
        if (stat == MWSFD_STAT_PREP || stat == MWSFD_STAT_PLAYING)
            mwPlyStop(m_handle);
    }
    _detachSoundWork();
    // The ready bit is left alone. A running analysis loses its busy mark here, though Main goes
    // on stepping the analyser.
    m_status &= ~(MLSFD_STATUS_BUSY | MLSFD_STATUS_PLAYING | MLSFD_STATUS_FINISHED | MLSFD_STATUS_LOOP);
}

void MlSfdControl::ReleaseLoop()
{
    if (!(m_status & MLSFD_STATUS_LOOP) || !m_handle)
        return;
    // Outside preparation and play the loop bit is left as it is.
    const int stat = mwPlyGetStat(m_handle);
    if (stat != MWSFD_STAT_PREP && stat != MWSFD_STAT_PLAYING)
        return;
    // The release must match the way play was started. The count is still the same, because
    // registration is refused during play.
    if (_movieCount() > 1)
        mwPlyReleaseSeamless(m_handle);
    else
        mwPlyReleaseLp(m_handle);
    m_status &= ~MLSFD_STATUS_LOOP;
}

// ---------------------------------------------------------------------------
// Settings

void MlSfdControl::SetPause(unsigned pause)
{
    // The setting is not stored, so without a handle the call has no effect on a later play.
    if (m_handle)
        mwPlyPause(m_handle, pause ? 1 : 0);
}

int MlSfdControl::IsPause() const { return m_handle ? mwPlyIsPause(m_handle) : 0; }

void MlSfdControl::SetVolume(int volume)
{
    if (!m_handle)
        return;
    // Limits the value to -960 through 0: -2000 becomes -960 and 100 becomes 0. It goes to the
    // current handle alone, so it has to be set again after the next PlayStart.
    if (volume < -960)
        volume = -960;
    if (volume > 0)
        volume = 0;
    mwPlySetOutVol(m_handle, volume);
}

int MlSfdControl::GetVolume() const { return m_handle ? mwPlyGetOutVol(m_handle) : 0; }

void MlSfdControl::SetLumiParam(int in, int out, MlSfd_LumiKey key)
{
    // The key values matter in the luminance alpha mode alone, so other modes ignore the call.
    if (!m_handle || m_handleParam.compo_mode != MWSFD_COMPO_ALPHLUMI)
        return;
    // Holds both values within 0 to 255: -5 becomes 0 and 300 becomes 255.
    auto clamp = [](int v) { return v < 1 ? 0 : (v > 255 ? 255 : v); };
    mwPlyFxSetLumiPrm(m_handle, clamp(in), clamp(out), key);
}

int MlSfdControl::SetAudioCh(unsigned channel)
{
    // Tests the sound type taken over by the last PlayStart, not one planned for the next.
    if (m_soundType != MLSFD_SOUND_ADX)
        return 0;
    if (channel == m_audioCh)
        return 1;
    // The number is checked once a picture has arrived: with 2 channels, 0 and 1 pass and 2 is
    // refused. Before that it is accepted unchecked.
    if ((m_status & MLSFD_STATUS_READY) && m_handle &&
        static_cast<int>(channel) >= mwPlyGetNumAudioCh(m_handle))
        return 0;
    if (m_handle)
        mwPlySetAudioCh(m_handle, static_cast<int>(channel));
    // Kept even without a handle, so that PlayStart can apply it.
    m_audioCh = channel;
    return 1;
}

int MlSfdControl::SetVideoCh(unsigned channel)
{
    if (channel == m_videoCh)
        return 1;
    // The same rule as for audio channels, but without a condition on the sound type.
    if ((m_status & MLSFD_STATUS_READY) && m_handle &&
        static_cast<int>(channel) >= mwPlyGetNumVideoCh(m_handle))
        return 0;
    if (m_handle)
        mwPlySetVideoCh(m_handle, static_cast<int>(channel));
    m_videoCh = channel;
    return 1;
}

void MlSfdControl::SetCipherKeycode(const char* text)
{
    // Cleared first, so a null text removes the old key; a text longer than the array is cut and
    // still ends in a zero.
    memset(m_keyText, 0, sizeof m_keyText);
    if (text)
        snprintf(m_keyText, sizeof m_keyText, "%s", text);
}

// ---------------------------------------------------------------------------
// Log page

void MlSfdControl::ShowControlInfo() const
{
    IzLogPrint("\n[mlsfd]-- control.\n");
    int n = 0;
    for (Movie* m = m_movies; m; m = m->next, ++n) {
        static const char* const kMode[] = {"normal", "afs", "memory"};
        IzLogPrint("\tfile[%d]", n);
        // The kind is checked against the table's three entries before it is used as an index.
        LogCode("\t\tmode     ... ", m->kind >= 0 && m->kind <= 2 ? kMode[m->kind] : nullptr, m->kind);
        if (m->folder)
            IzLogPrint("\t\tdir      ... %s", m->folder);
        if (m->fname)
            IzLogPrint("\t\tfname    ... %s", m->fname);
        if (m->fpath)
            IzLogPrint("\t\tfpath    ... %s", m->fpath);
        if (m->kind == Movie::KIND_AFS) {
            IzLogPrint("\t\tptman    ... %d", m->afs ? m->afs->GetPartitionId() : -1);
            IzLogPrint("\t\tfid      ... %d", m->fid);
        } else if (m->kind == Movie::KIND_MEMORY) {
            IzLogPrint("\t\tdata     ... %p", m->data);
            IzLogPrint("\t\tdsize    ... %u", m->dsize);
        }
    }
    LogCode("\tsound type ... ", SoundTypeText(m_soundType), m_soundType);
    IzLogPrint("\tsound work ... %p", m_soundWork);
    // Get gives null until the parse is done, so an unfinished analysis is left out of the page.
    if (const MwsfdHdrInf* info = m_analyzer ? m_analyzer->Get() : nullptr) {
        IzLogPrint("\tanalyze result");
        IzLogPrint("\t\tplayable     ... %s", info->playable ? "yes" : "no");
        LogCode("\t\tftype        ... ", FileTypeText(info->ftype), info->ftype);
        IzLogPrint("\t\twidth        ... %d", info->width);
        IzLogPrint("\t\theight       ... %d", info->height);
        // The rate is held in thousandths: 29970 prints as 29.970.
        IzLogPrint("\t\tfps          ... %.3f", info->fps / 1000.0);
        IzLogPrint("\t\tfrequence    ... %d", info->afreq);
        IzLogPrint("\t\taudio ch num ... %d", info->anch);
        IzLogPrint("\t\tframe num    ... %d", info->nfrm);
    }
    // These are the values of the last PlayStart, or zeroes if there has been none.
    const MwsfdCrePrm& p = m_handleParam;
    IzLogPrint("\thandle param");
    LogCode("\t\tftype      ... ", FileTypeText(p.ftype), p.ftype);
    IzLogPrint("\t\tmax bps    ... %d", p.max_bps);
    IzLogPrint("\t\tmax width  ... %d", p.max_width);
    IzLogPrint("\t\tmax height ... %d", p.max_height);
    IzLogPrint("\t\tframe pool ... %d", p.nfrm_pool_wk);
    IzLogPrint("\t\tmax stream ... %d", p.max_stm);
    IzLogPrint("\t\twork       ... %p", p.buf);
    IzLogPrint("\t\twork size  ... %d", p.wksize);
    LogCode("\t\tcompo mode ... ", CompoText(p.compo_mode), p.compo_mode);
    LogCode("\t\tbuf format ... ", BufFmtText(p.buf_fmt), p.buf_fmt);
    // Sync and pause states are asked of the player itself, so they appear only while a handle
    // exists.
    if (m_handle) {
        const int sync = mwPlyGetSyncMode(m_handle);
        LogCode("\tsync mode ... ", SyncModeText(sync), sync);
        const int frmSync = mwPlyGetFrmSync(m_handle);
        LogCode("\tframe get sync ... ", FrameSyncText(frmSync), frmSync);
        IzLogPrint("\tpause ... %s", mwPlyIsPause(m_handle) ? "yes" : "no");
    }
    IzLogPrint("\taudio channel ... %d", static_cast<int>(m_audioCh));
    IzLogPrint("\tvideo channel ... %d", static_cast<int>(m_videoCh));
    IzLogPrint("\tcipher keycode ... %s", m_keyText[0] ? m_keyText : "non");
    IzLogPrint("--");
}
