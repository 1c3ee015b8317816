/*
 * Plays one movie per mode and lays effects on it by frame number. The constructor loads the
 * movie, starts the music and advances s_demoCnt. Main asks for playback until the movie is seen
 * running, then looks up the movie's frame in a sound table, and asks for the next mode when
 * playback stops or the frame limit is passed.
 */
#include "game/screen/Demo.h"

#include "game/frame/app/PauseMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/movie/SofdecMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/sound/DemoSoundBuf.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/screen/BootSprite.h"
#include "game/screen/ScreenCommon.h"

const int demoStSc[2 * DEMO_COUNT] = {73, 74, 75, 76, 77, 78};
const int demoBgm[DEMO_COUNT] = {25, 22, 27};

int s_demoCnt = 0;
CDemo* pDemoMgr = nullptr;

namespace {

// The movie's own render environment while it loads: the game scene's.
constexpr int kSceneEnv = 5;

} // namespace

CDemo::CDemo(MlTask* parent) : MlTask(parent), m_Frame(0), m_Started(0)
{
    pDemoMgr = this;
    SoundMgr_ClearOnGame();
    EnvMgr_SetEnv(kSceneEnv);
    new_SofdecMgr(this);
    // A counter outside the tables falls back to 0. With n at 2 the movie is 75 or 78 and the
    // music 27, and the rotation then wraps to 0.
    const int n = s_demoCnt >= 0 && s_demoCnt < DEMO_COUNT ? s_demoCnt : 0;
    if (pSofdecMgr)
        pSofdecMgr->Load(DEMO_MOVIE_CHANNEL, Screen_Bank(demoStSc[n], demoStSc[DEMO_COUNT + n]), 0,
                         SFD_TYPE_NORMAL);
    SoundMgr_StreamStart(DEMO_MUSIC_CHANNEL, demoBgm[n]);
    // Moved on now, so a demo cut short still hands the next cycle the next movie.
    s_demoCnt = n + 1 < DEMO_COUNT ? n + 1 : 0;
}

CDemo::~CDemo()
{
    if (pSofdecMgr)
        pSofdecMgr->Release(DEMO_MOVIE_CHANNEL);
    if (pDemoMgr == this)
        pDemoMgr = nullptr;
}

// Steps back from the advanced counter: 1 gives 0, and 0 gives 2.
int CDemo::PlayingDemo() { return s_demoCnt == 0 ? DEMO_COUNT - 1 : s_demoCnt - 1; }

int CDemo::PlayFrameSound(int table, int frame)
{
    if (table < 0 || table >= DEMO_SOUND_TABLES)
        return -1;
    const DemoSoundEntry* entries = demosoundbuf[table];
    for (int i = 0; i < DEMO_SCAN_LIMIT; ++i) {
        const DemoSoundEntry& e = entries[i];
        // The entries must be sorted by frame: the first later one ends the search.
        if (e.frame == DEMO_SOUND_END || e.frame > frame)
            return -1;
        if (e.frame == frame) {
            SoundMgr_SeStart(e.handle, e.id, e.value);
            return i;
        }
    }
    return -1;
}

void CDemo::Main()
{
    if (g_CPauseMgr.GetLevel() != 0)
        return;
    // Reclaim and play request are repeated on each unpaused frame until the movie is seen
    // playing.
    if (!m_Started && pSofdecMgr) {
        AppGarbageCollectionOnce(DEMO_RECLAIM_USEC);
        pSofdecMgr->Play(DEMO_MOVIE_CHANNEL);
    }
    if (m_Started) {
        const float frame = pSofdecMgr ? pSofdecMgr->GetFrame(DEMO_MOVIE_CHANNEL) : -1.0f;
        if (frame >= 0.0f)
            PlayFrameSound(PlayingDemo(), int(frame));
    }
    if (pSofdecMgr && pSofdecMgr->IsPlay(DEMO_MOVIE_CHANNEL)) {
        // Not playing means the end only once this is set; before that the movie has simply not
        // begun.
        m_Started = 1;
    } else if (m_Started) {
        ModeCtrl_SetNextMode(ModeCtrl_WalkNextMode(GetMainMode()));
        return;
    }
    const int mode = GetMainMode();
    const int limit = ModeCtrl && ModeCtrl->m_pTbl && mode >= 0 && mode < MAINMODE_NUM
                          ? ModeCtrl->m_pTbl[mode].frameLimit
                          : 0;
    // A limit of 0 means none. m_Frame is raised after the test, so a limit of 600 is passed on
    // the 602nd unpaused call.
    if (limit != 0 && m_Frame > limit)
        ModeCtrl_SetNextMode(ModeCtrl_WalkNextMode(mode));
    ++m_Frame;
}

int DemoMgr_GetDemoNo() { return pDemoMgr ? s_demoCnt : -1; }

MlTask* NewDEMO() { return BootScreen_MakeModeTask<CDemo>(); }
