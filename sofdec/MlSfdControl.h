// The heart of a movie object: the list of sources to play, the optional header
// analysis, the kit's player handle with its work memory, single or seamless play
// with or without looping, and the frame step that hands each new frame to the
// display part. Abstract: the display and work operations come from MlSfdDisplay and
// MlSfdWork, which share one control as virtual base.
#pragma once

#include <cstdint>

#include "platform/PlSfd.h"
#include "sofdec/MlSfdBase.h"

class IzAfsManager;
class IzHeap;
class MlSfdAnalyze;

// Play parameters of PlayStart. File type and maximum size are used only without an
// analysis.
struct MlSfdParam {
    int max_bps;
    int nfrm_pool;
    int max_stm;
    int compo_mode;
    int buf_fmt;
    int audio_type; // 0 ADX, 1 AHX, 2 Dolby
    int rsv;
    int ftype;
    int max_width;
    int max_height;
};
static_assert(sizeof(MlSfdParam) == 40);

enum MlSfd_LumiKey : int { MLSFD_LUMIKEY_BLACK = 0, MLSFD_LUMIKEY_WHITE = 1 };

enum : int { MLSFD_SOUND_ADX = 0, MLSFD_SOUND_AHX = 1, MLSFD_SOUND_DOLBY = 2 };

class MlSfdControl : public MlSfdBase {
public:
    // One registered source.
    struct Movie {
        enum : int { KIND_FILE = 0, KIND_AFS = 1, KIND_MEMORY = 2 };
        int kind;
        char* folder;
        char* fname;
        char* fpath;
        IzAfsManager* afs;
        int fid;
        void* data;
        unsigned dsize;
        Movie* next;
    };

    static constexpr int kKeyTextMax = 32;

    MlSfdControl();
    ~MlSfdControl() override;

    int RegistMovie(const char* folder, const char* name);
    int RegistMovie(IzAfsManager* manager, int fileId);
    int RegistMovie(void* data, unsigned size);

    int CalcAnalyzeBufferSize() const;
    int AnalyzeDataStart(IzHeap* heap);
    int AnalyzeDataStart(void* buffer);
    int AnalyzeDataStart();

    int CalcWorkSize(const MlSfdParam* param) const;
    int PlayStart(const MlSfdParam* param, unsigned loop);
    void PlayStop() override;
    void ReleaseLoop();
    void Main() override;

    void SetPause(unsigned pause);
    int IsPause() const;
    void SetVolume(int volume);
    int GetVolume() const;
    void SetLumiParam(int in, int out, MlSfd_LumiKey key);
    int SetAudioCh(unsigned channel);
    unsigned GetAudioCh() const { return m_audioCh; }
    int SetVideoCh(unsigned channel);
    unsigned GetVideoCh() const { return m_videoCh; }
    void SetCipherKeycode(const char* text);

    MWPLY GetHandle() const { return m_handle; }
    const MwsfdCrePrm* GetHandleParam() const { return &m_handleParam; }
    const MwsfdFrmObj* GetFrame() const { return &m_frame; }
    MlSfdAnalyze* GetAnalyzer() const { return m_analyzer; }

    void ShowControlInfo() const;
    // Screen pages through the debug print, one line every `lineHeight` pixels from
    // (x, y): the player's state (0 without a handle) and the frame on screen.
    int DrawControlInfo(unsigned x, unsigned y, unsigned lineHeight, unsigned color) const;
    void DrawFrameInfo(unsigned x, unsigned y, unsigned lineHeight, unsigned color) const;

    // Filled in by the display and work parts.
    virtual int CreateTexture() = 0;
    virtual void _setupFrame(void* handle, MwsfdFrmObj* frame) = 0;
    virtual int IsWorkDivide(unsigned size) = 0;
    virtual void* AllocWork(unsigned size, unsigned align) = 0;
    virtual void FreeWork(void* ptr) = 0;

    void DestorySofdecResource();
    void _detachSoundWork();
    void _destroyHandle();
    void _freeWork();
    int _allocWork();
    int _createHandle();
    void _attachSoundWork();
    int _setHandleParam(MwsfdCrePrm* out, const MlSfdParam* param) const;
    int _playStartSingle();
    int _playStartMulti();
    void _updateFrame();

    Movie* m_movies;
    int m_soundType;
    void* m_soundWork;
    MlSfdAnalyze* m_analyzer;
    MwsfdCrePrm m_handleParam;
    MWPLY m_handle;
    MwsfdFrmObj m_frame;
    unsigned m_audioCh;
    unsigned m_videoCh;
    char m_keyText[kKeyTextMax + 1];

private:
    int _appendMovie(Movie* movie);
    int _movieCount() const;
    int _refuseRegist() const;
    template <typename Setup>
    int _analyzeStart(Setup setup);
};
