// What the front-end screens share: the wait for their data banks, the animation bank
// by screen-ratio class, and the subtitle requests they queue in the subtitle
// manager's ten slots.
#pragma once

#include <initializer_list>

// The answers of Screen_WaitBanks.
constexpr int SCREEN_BANKS_LOADING = 0;
constexpr int SCREEN_BANKS_IN = 1;
constexpr int SCREEN_BANKS_FAILED = -1;

// Where the banks a screen waits for stand: all in, still on their way, or one will
// not come (its last load failed and no job is left that could load it again; a
// failure left from an earlier load counts only once the new request has run). A
// bank found failed is logged with the screen's name; the caller asks no more after
// such an answer, so the line comes once.
int Screen_WaitBanks(const char* screen, const int* banks, int count);
inline int Screen_WaitBanks(const char* screen, std::initializer_list<int> banks)
{
    return Screen_WaitBanks(screen, banks.begin(), int(banks.size()));
}

// 5:3 screens (ratio class 2) use the first of a pair of animation banks, every
// other class the second.
int Screen_IsWide();
int Screen_Bank(int wide, int other);

// A subtitle in the first free of the subtitle manager's ten slots: the text number of
// the subtitle font's message table, its voice stream (-1 none), display time and
// start delay in frame units. A request that finds no free slot (or no manager) is
// dropped. The slot index, -1 when dropped. Slot 0 is the one shown: the manager
// starts it after its delay; a later slot moves up when the ones before it are done.
int Screen_RequestSubtitle(int text, int voice, float time, float delay);
// Shows slot 0 at once (text and voice), as a request that lands there may need.
void Screen_ShowSubtitleSlot0();
