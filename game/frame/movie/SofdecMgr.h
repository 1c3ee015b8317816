// The movie manager: the game's pre-rendered movies on two channels, each a one-object
// movie with a queue of follow-up movies, drawn full width in the 2D layer (render
// environment 15) by a GLSL program that composes the three planes, with the
// subtitle cues of each movie handed to the subtitle manager.
#pragma once

#include <cstdint>

#include "game/frame/movie/SfdNameTbl.h"
#include "graphics/HyPrimitive.h"
#include "kf_varn/KfTypes.h"
#include "task/MlTask.h"

class HyEnv;
class MlSfdSimple;

constexpr int SFD_CHANNEL_COUNT = 2;
// Movies one channel can hold: the loaded one and those queued after it.
constexpr int SFD_QUEUE_LENGTH = 16;
// Work memory of one channel's movie.
constexpr uint32_t SFD_WORK_SIZE = 16u << 20;

// One subtitle of a movie: text line of the subtitle bank, start frame, frames shown.
struct SfdSubTitlePart {
    int textNo;
    float start;
    float time;
};
struct SfdSubTitleRow {
    const SfdSubTitlePart* parts;
    int count;
};
extern SfdSubTitleRow SfdSubTitleTbl[SFD_MOVIE_COUNT];

// Each channel's work area, channel c at c x 16 MiB.
extern uint8_t g_SofdecWork[SFD_CHANNEL_COUNT * SFD_WORK_SIZE];

// The colour-composing program, built by the first manager and kept until exit.
extern unsigned YUV_prog;

enum eSfdType : int {
    SFD_TYPE_NORMAL = 0,    // no offset
    SFD_TYPE_LETTERBOX = 1, // stretched past top and bottom by the letterbox margin
    SFD_TYPE_BAND = 2,      // by the margin less the band
};

// Where a movie's subtitle cue goes: the subtitle manager installs its entry (fills its
// first free text buffer with the text for `time` frames and answers 1, or 0 when none
// is free) and removes it when it goes. Null while there is no subtitle manager; the
// cue is then dropped.
typedef int (*SofdecSubTitleEntry)(int textNo, float time);
extern SofdecSubTitleEntry g_SofdecSubTitleEntry;

class CSofdecMgr : public MlTask {
public:
    struct Channel {
        MlSfdSimple* movie;
        int state; // 0 none, 1 loaded and analysing, 2 started and held, 3 playing
        int playReq;
        unsigned pauseReq;
        unsigned flags; // handed to the movie's start as its loop flag
        int queue[SFD_QUEUE_LENGTH];
        int queueLength;
        int part;       // index of the queue's movie now playing
        float time;     // frame-step units since the part began
        int cursor;     // next subtitle of the part
        // The analysis or the start failed: the channel neither plays nor draws.
        int failed;
        KfTextureVertex quad[4];
    };

    explicit CSofdecMgr(MlTask* parent);
    ~CSofdecMgr() override;

    void Main() override;
    void Draw() override;

    void Load(int channel, int movie, unsigned flags, eSfdType type);
    void LoadNext(int channel, int movie);
    void Play(int channel);
    void Pause(int channel, unsigned pause);
    void Release(int channel);
    int IsPlay(int channel) const;
    float GetFrame(int channel) const;

    void MainProc(int channel);
    void Standby(int channel);

    Channel m_Channel[SFD_CHANNEL_COUNT];
    HyPrimitiveShader m_Shader;
    float m_Margin;
    float m_Band;

private:
    void DrawChannel(Channel& c, HyEnv* env);
};

extern CSofdecMgr* pSofdecMgr;

CSofdecMgr* new_SofdecMgr(MlTask* parent);

void SofdecMgr_Load(int channel, int movie, unsigned flags, eSfdType type);
void SofdecMgr_LoadNext(int channel, int movie);
// Reclaims memory first: a movie start is where a frame may best be spent on it.
void SofdecMgr_Play(int channel);
void SofdecMgr_Pause(int channel, unsigned pause);
void SofdecMgr_Release(int channel);
int SofdecMgr_IsPlay(int channel);
// Deletes the composing program at exit; the GL result, or 0 when there was none.
int SofdecMgr_DeleteShader();
