/*
 * Answers the questions screens ask while they start up, from the state of the data banks, the job
 * queue and the screen ratio, and fills subtitle slots directly in the subtitle manager.
 */
#include "game/screen/ScreenCommon.h"

#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "system/IzError.h"

namespace {

constexpr int kWideRatioClass = 2;
// The subtitle font: the manager's font 1, set up from bank 60.
constexpr int kSubtitleFont = 1;

} // namespace

int Screen_WaitBanks(const char* screen, const int* banks, int count)
{
    // Remembers the first failed bank but goes on looking, because a bank still on its way
    // outranks a failure: one failed and one loading gives SCREEN_BANKS_LOADING. An empty list
    // counts as all in.
    int failed = -1;
    for (int i = 0; i < count; ++i) {
        const int bank = banks[i];
        if (DataMgr_IsLoadDataBank(bank))
            continue;
        if (!DataMgr_IsLoadFailed(bank))
            return SCREEN_BANKS_LOADING;
        if (failed < 0)
            failed = bank;
    }
    if (failed < 0)
        return SCREEN_BANKS_IN;
    // A request of ours still queued would clear the failure when it runs.
    if (JobMgr_GetNumQueuedJob() > 0)
        return SCREEN_BANKS_LOADING;
    IzErrorPrint("%s: data bank %d did not load", screen, failed);
    return SCREEN_BANKS_FAILED;
}

int Screen_IsWide() { return ConfigMgr_GetScreenRatio() == kWideRatioClass ? 1 : 0; }

int Screen_Bank(int wide, int other) { return Screen_IsWide() ? wide : other; }

int Screen_RequestSubtitle(int text, int voice, float time, float delay)
{
    if (!pSubTitleMgr)
        return -1;
    // Takes the lowest free slot, so requests made in a row keep their order as long as no earlier
    // slot is freed between them.
    for (int i = 0; i < SUBTITLE_BUFFERS; ++i) {
        CSubTitleMgr::TEXT_BUF& b = pSubTitleMgr->m_text[i];
        if (b.active)
            continue;
        b.active = 1;
        b.fontNo = kSubtitleFont;
        b.textNo = text;
        b.time = time;
        b.delay = delay;
        b.voice = voice;
        // The font whose message table holds the subtitle lines.
        b.font = pSubTitleMgr->m_font[kSubtitleFont];
        return i;
    }
    return -1;
}

void Screen_ShowSubtitleSlot0()
{
    if (pSubTitleMgr)
        pSubTitleMgr->SetText(&pSubTitleMgr->m_text[0]);
}
