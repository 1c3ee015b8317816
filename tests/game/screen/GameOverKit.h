// The game-over screens' rig: the player manager's rig (whose players say who joined
// and who is still in the game) with a game manager in its game-over state that is
// never stepped, the mode controller over the game's mode table (so the game
// manager's answer to message 7, a mode request, shows that the message came), the
// music archive with file 7, the subtitle and check-point managers, and the banks the
// screens load as the tree writes them, less their pictures (no display here):
// bank 65's scenes and crop tables, bank 60's game-over cameras, the figure banks
// 211, 213 and 221.
#pragma once

#include "tests/game/player/PlayerMgrKit.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "game/screen/GameOver.h"
#include "game/stage/events/CheckPointMgr.h"
#include "platform/PlAdx.h"
#include "system/IzFileServer.h"
#include "tests/fixtures/AdxStream.h"
#include "tests/fixtures/RecordingSoundMgr.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkGameOver.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/formats/CkAfs.h"

// Bank 65 without its atlases.
inline std::vector<CkItem> GameOverSpriteItems()
{
    return {CkSceneItem(Dblk::WriteScene(CkGameOverTextScene()).Bytes()),
            CkSceneItem(Dblk::WriteScene(CkGameOverMapScene()).Bytes()),
            CkCropsItem(Dblk::WriteTexCrops(CkGameOverTextCrops()).Bytes()),
            CkCropsItem(Dblk::WriteTexCrops(CkGameOverMapCrops()).Bytes()),
            CkEmptyItem(),
            CkEmptyItem()};
}

// A resident figure bank as the tree writes it, its pictures left out.
inline CkBank GameOverFigureBank(int number)
{
    for (const CkFigureBankDesc& d : CkResidentFigures())
        if (d.bank == number) {
            CkBank bank = CkFigureBank(d);
            bank.lists[0].erase(bank.lists[0].begin() + std::ptrdiff_t(d.nodesPerModel.size()) + d.motions,
                                bank.lists[0].end());
            bank.variants.clear();
            return bank;
        }
    return CkBank{number, {}, {}};
}

class GameOverRig : public PlayerMgrRig {
protected:
    void SetUp() override
    {
        PlayerMgrRig::SetUp();
        GameInPlay();
        game->m_Phase = GMMGR_PHASE_GAMEOVER;
        std::copy(std::begin(MainModeInitFuncTbl), std::end(MainModeInitFuncTbl), modes_);
        for (INITFUNCTBL_TYPE& row : modes_)
            row.func = nullptr;
        savedTable_ = ModeCtrl->m_pTbl;
        ModeCtrl->m_pTbl = modes_;
        savedRatio_ = pConfigMgr->m_ScreenRatio;
        pConfigMgr->m_ScreenRatio = 1;
        // The music archive: only file 7 is a stream the ports play.
        std::vector<std::string> music(GAMEOVER_MUSIC, std::string("not a stream"));
        music.push_back(SfdEncodeAdx(SfdToneFrames(440, 48000, 4800, 2), 2, 48000));
        frame.data.dir.Write("bgm/bgm.afs", CkMakeAfsArchive(music));
        ASSERT_EQ(1, IzFileServerAssign("bgm+", IZFS_DEVICE_HOST, (frame.data.dir / "bgm").c_str(), IZFS_ACCESS_ADX));
        sound.Open();
        PlSetMemswapCollector([](int) { return 0; });
        new_SubTitleMgr(frame.ModeTask());
        new_CheckPointMgr(frame.ModeTask());
        frame.data.Write(GAMEOVER_BANK, {GameOverSpriteItems()});
        std::vector<std::pair<int, CkItem>> cameras;
        for (int i = 0; i < 3; ++i)
            cameras.push_back({GAMEOVER_CAMERA_BOTH + i, CkItem("HCAM", CkGameOverCameraImage(i))});
        frame.data.Write(GAMEOVER_CAMERA_BANK, {EffectKitItems(cameras)});
        for (int bank : {GAMEOVER_FIGURE_A_BANK, GAMEOVER_FIGURE_B_BANK, GAMEOVER_SECOND_BANK})
            frame.data.Write(bank, CkBankLists(GameOverFigureBank(bank), bank));
    }
    void TearDown() override
    {
        if (screen)
            screen->Kill();
        frame.Frame();
        sound.Close();
        IzFileServerUnassign("bgm+");
        PlSetMemswapCollector(nullptr);
        ModeCtrl->m_pTbl = savedTable_;
        ModeCtrl->m_ReqChange = 0;
        pConfigMgr->m_ScreenRatio = savedRatio_;
        PlayerMgrRig::TearDown();
    }

    // Players (bit 0 player 1, bit 1 player 2) who joined the game, none in it now.
    void Joined(int players)
    {
        if (!pPlayerMgr)
            Make();
        for (int p = 0; p < 2; ++p)
            pPlayerMgr->m_pPlayer[p]->m_Joined = (players >> p) & 1;
    }
    // The queued jobs run to their end.
    void Load() { frame.data.Steps(); }
    // One frame; a screen that killed itself is gone after it.
    void Tick()
    {
        Frame();
        if (screen && !InTree(screen))
            screen = nullptr;
    }
    bool InTree(const MlTask* task) const
    {
        for (MlTask* c = frame.ModeTask()->GetChild(); c; c = c->GetNext())
            if (c == task)
                return true;
        return false;
    }
    // The game manager heard message 7 in its game-over state: the mode after GAME.
    bool HeardGameOverDone() const { return ModeCtrl->m_ReqChange != 0; }

    MlTask* screen = nullptr;
    RecordingSoundMgr sound;

private:
    INITFUNCTBL_TYPE modes_[MAINMODE_NUM + 1] = {};
    INITFUNCTBL_TYPE* savedTable_ = nullptr;
    int savedRatio_ = 0;
};
