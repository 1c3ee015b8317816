// The rig of the whole-game ranking screen, the name entry and the ranking board: the
// evaluation's rig (player manager, simulated cabinet over a temporary state folder,
// a game manager that is never stepped) with the recording cue players, the subtitle
// manager, the UI host and a 4:3 screen; banks 68 and 70 as the content kit writes
// them without their atlases (no display here), banks 1 and 126 empty (the board only
// waits for them). Sounds played are kept with the frame they played in.
#pragma once

#include "tests/game/screen/ResultKit.h"

#include <zlib.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "game/frame/ui/UiGameHost.h"
#include "game/player/GunMgr.h"
#include "game/screen/NameEntry.h"
#include "game/screen/PlRankingScreen.h"
#include "game/screen/Ranking.h"
#include "platform/PlSystem.h"
#include "tests/fixtures/RecordingSoundMgr.h"
#include "tools/contentkit/content/CkPlRanking.h"
#include "tools/contentkit/content/CkRanking.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/writers/CkEffect.h"

// Bank 68 without its atlas.
inline std::vector<CkItem> RankingKitBank68() { return CkSpriteSceneItems(CkPlRankingSheet()); }

// Bank 70 without its atlas: the effect, the scenes, the crops.
inline std::vector<CkItem> RankingKitBank70()
{
    std::vector<CkItem> list;
    list.push_back(CkEffectDataItem(CkLabelledQuadEffect(1)));
    list.push_back(CkEffectResourceItem(CkEffectResources{}));
    std::vector<CkItem> sprites = CkSpriteSceneItems(CkRankingSheet());
    list.insert(list.end(), sprites.begin() + CK_RANKING_FIRST_SCENE, sprites.end());
    return list;
}

class RankingRig : public ResultRig {
protected:
    void SetUp() override
    {
        ResultRig::SetUp();
        UiHost_Install(&uiHost);
        sound.Open();
        new_SubTitleMgr(frame.ModeTask());
        PlSetMemswapCollector([](int) { return 0; });
        savedRatio_ = pConfigMgr->m_ScreenRatio;
        pConfigMgr->m_ScreenRatio = 1;
        std::copy(std::begin(MainModeInitFuncTbl), std::end(MainModeInitFuncTbl), modeTable_);
        savedTable_ = ModeCtrl->m_pTbl;
        ModeCtrl->m_pTbl = modeTable_;
    }
    void TearDown() override
    {
        ModeCtrl->m_pTbl = savedTable_;
        for (MlTask* c = frame.ModeTask()->GetChild(); c; c = c->GetNext())
            if (c != pSubTitleMgr && c != pPlayerMgr)
                c->Kill();
        frame.Frame();
        sound.Close();
        UiHost_Install(nullptr);
        if (pConfigMgr)
            pConfigMgr->m_ScreenRatio = savedRatio_;
        PlSetMemswapCollector(nullptr);
        ResultRig::TearDown();
    }

    void WriteBank68() { frame.data.Write(CK_PLRANKING_BANK, {RankingKitBank68()}); }
    int LoadBank68() { return frame.LoadBank(CK_PLRANKING_BANK, RankingKitBank68()); }
    void WriteBoardBanks()
    {
        frame.data.Write(CK_RANKING_BANK, {RankingKitBank70()});
        frame.data.Write(1, {{}});
        frame.data.Write(CK_BACKDROP_BANK, {{}});
    }

    // One frame of the tree (jobs run first when autoJobs); the sounds it played, with
    // the frame's number.
    void Tick()
    {
        if (autoJobs && JobMgr_GetNumQueuedJob() > 0)
            frame.data.Steps();
        pSoundMgr->m_RecentCount = 0;
        frame.Frame();
        ++frameNo;
        stops += g_kit.Count("Stop");
        for (int id : RecordingSoundMgr::Cues())
            played.push_back({frameNo, id});
    }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            Tick();
    }
    int Count(int id) const
    {
        int n = 0;
        for (const auto& p : played)
            n += p.second == id;
        return n;
    }
    // The gun record of a player as the gun manager would leave it for the frame.
    void Gun(int player, int x, int y, bool trigger, bool off = false)
    {
        CGunMgr::INPUT_SET& in = pGunMgr->m_Input[player];
        in.targetX = uint8_t(x);
        in.targetY = uint8_t(y);
        in.shotOn = trigger ? 1 : 0;
        in.reloadOn = off ? 1 : 0;
    }
    // Copy k (0, 1) of the ranking record in the board's backup memory.
    std::string Copy(int k) { return board.Sram(CONFIGMGR_RANK_ADDRESS[k], sizeof(UserRankData)); }
    // The board's image of a stored ranking record: CRC of bytes 4.. (zlib's, inverted),
    // the id, the rows.
    static bool KeptRecord(const std::string& image, UserRankData* out)
    {
        if (image.size() != sizeof(UserRankData))
            return false;
        memcpy(out, image.data(), sizeof *out);
        const uint32_t z =
            uint32_t(crc32(0, reinterpret_cast<const Bytef*>(image.data()) + 4, uInt(image.size() - 4)));
        return out->header.crc == (z ^ 0xFFFFFFFFu) && memcmp(out->header.id, "KVMD\0\0\0\0", 8) == 0;
    }
    // The gun bytes that aim at a layout point of a 4:3 screen.
    static int GunX(float x) { return int(x / 640.0f * 255.0f + 0.5f); }
    static int GunY(float y) { return int(y / 480.0f * 255.0f + 0.5f); }

    RecordingSoundMgr sound;
    CUiGameHost uiHost;
    std::vector<std::pair<int, int>> played; // frame, id
    int frameNo = 0;
    int stops = 0;
    bool autoJobs = true;

private:
    int savedRatio_ = 0;
    INITFUNCTBL_TYPE modeTable_[MAINMODE_NUM + 1] = {};
    INITFUNCTBL_TYPE* savedTable_ = nullptr;
};
