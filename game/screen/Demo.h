// The movie demo (mode DEMO): one of three demo movies in rotation from one attract
// cycle to the next, with its music and with sound effects laid on the movie by the
// demo sound tables. It ends when the movie has played to its end or when the mode's
// frame limit is passed. Before the movie starts it reclaims memory.
#pragma once

#include <cstdint>

#include "task/MlTask.h"

constexpr int DEMO_COUNT = 3;
// The reclaim before the movie starts: at most this long.
constexpr uint32_t DEMO_RECLAIM_USEC = 16666;
// A scan of a sound table reads at most this many entries.
constexpr int DEMO_SCAN_LIMIT = 16384;
constexpr int DEMO_MOVIE_CHANNEL = 0;
constexpr int DEMO_MUSIC_CHANNEL = 0;

// Movies by demo number: 73-75 on 5:3 screens, 76-78 on the others.
extern const int demoStSc[2 * DEMO_COUNT];
// Music streams by demo number (archive 0).
extern const int demoBgm[DEMO_COUNT];

// The rotation: the demo the next demo mode plays; advanced when a demo starts and
// kept across modes.
extern int s_demoCnt;

class CDemo : public MlTask {
public:
    explicit CDemo(MlTask* parent);
    ~CDemo() override;

    void Main() override;

    // The demo whose sound table runs now (the rotation has already moved on).
    static int PlayingDemo();
    // Starts the sound of the first entry of the table at `frame`, if any; the entry's
    // index or -1.
    static int PlayFrameSound(int table, int frame);

    int m_Frame;   // Main calls since construction
    int m_Started; // the movie has been seen playing
};

extern CDemo* pDemoMgr;

MlTask* NewDEMO();
