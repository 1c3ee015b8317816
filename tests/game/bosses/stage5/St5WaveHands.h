// The hands (P3) the wave sets hold: every launch rewrites its set's, so a test keeps
// what it found and puts it back.
#pragma once

#include "game/bosses/stage5/St5BossWave.h"

class St5WaveHands {
public:
    void Keep()
    {
        for (int i = 0; i < ST5WAVE_SETS; ++i) {
            const SSt5WaveSet& s = St5Wave_Set(i);
            kept_[i][0] = s.x[3], kept_[i][1] = s.y[3], kept_[i][2] = s.z[3];
        }
    }
    void PutBack() const
    {
        for (int i = 0; i < ST5WAVE_SETS; ++i) {
            const SSt5WaveSet& s = St5Wave_Set(i);
            s.x[3] = kept_[i][0], s.y[3] = kept_[i][1], s.z[3] = kept_[i][2];
        }
    }

private:
    float kept_[ST5WAVE_SETS][3] = {};
};
