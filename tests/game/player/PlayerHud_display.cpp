// The players' HUD on a real display, from bank 61 as the generator writes it: each
// element of both players and of the manager draws the cell of the bank it plays at
// its own place of the 2-D layout (640 x 480 on this 320 x 240 window), and
// nothing of the HUD lands in the corner the credit display covers.
// The collision headers before the display kit's X11 ones, whose macros clash with
// their names (the folder's display files build as one).
#include "game/player/collision/AttackColliMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "tests/game/effect/EffectSceneDisplay.h"

#include <algorithm>
#include <string>

#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/fixtures/LabelPixels.h"
#include "tools/contentkit/content/CkHud.h"
#include "tools/contentkit/content/CkResident.h"

namespace {

constexpr int kModeGame = 8;
constexpr int kHudEnvironment = 15;

class PlayerHudDisplay : public EffectSceneDisplay {
protected:
    void SetUp() override
    {
        EffectSceneDisplay::SetUp();
        if (HasFatalFailure())
            return;
        // Environment 15 on its camera and layout screen, as the mode controller binds it.
        ASSERT_EQ(1, g_CamMgr->SetCam(EnvMgr_GetEnvPtr(kHudEnvironment), kHudEnvironment));
        frame.SetMode(kModeGame);
        const CkBank hud = CkHudSpriteBank();
        // Through a flush, whose server pass finishes the texture upload the load waits on.
        frame.data.Write(hud.number, CkBankLists(hud, hud.number));
        frame.data.Load(hud.number);
        g_pJobMgr->Flush();
        ASSERT_EQ(1, DataMgr_IsLoadDataBank(PLMGR_BANK_HUD));
        ASSERT_GT(CkHudAtlas(61).width, 0u) << "DejaVu Sans is missing";
    }
    void OpenCameras() override { frame.Open(false); }
    void CloseCameras() override { frame.Close(); }

    // The window pixels over the cell an item of bank 61 puts at its place, each with
    // where the atlas has the cell of its bank `bank` there.
    static LabelVerdict CellShown(const std::vector<uint8_t>& px, int item, int bank)
    {
        static const CkPicture picture = CkHudAtlas(61);
        const auto place = std::find_if(CK_HUD_PLACES.begin(), CK_HUD_PLACES.end(),
                                        [item](const CkSpritePlace& p) { return p.item == item; });
        if (place == CK_HUD_PLACES.end())
            return {};
        const CkPictureLayout atlas = CkHudAtlasLayout();
        const CkCellRect cell = CkHudCellArea(CkHudCellOf(CkHudMeaningOf(item, bank, 0.0f)));
        // The 640 x 480 layout on the 320 x 240 window: a pixel is two layout units.
        const float scale = float(kWidth) / 640.0f;
        std::vector<LabelSample> samples;
        const int x0 = int(place->x * scale), y0 = int(place->y * scale);
        const int w = int(float(cell.w) * scale), h = int(float(cell.h) * scale);
        // The edge pixels mix the cell with what lies beside it.
        for (int y = y0 + 1; y < y0 + h - 1; ++y)
            for (int x = x0 + 1; x < x0 + w - 1; ++x) {
                const float lx = (float(x) + 0.5f) / scale - place->x, ly = (float(y) + 0.5f) / scale - place->y;
                samples.push_back({Pixel(px, x, y), (float(cell.x) + lx) / float(atlas.width),
                                   (float(cell.y) + ly) / float(atlas.height)});
            }
        return LabelCompare(picture, CkBankColour(61), samples);
    }
    // Pixel (x, y) of the window, y down from the top.
    static const uint8_t* Pixel(const std::vector<uint8_t>& px, int x, int y)
    {
        return &px[(size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 4];
    }
    // The share of the window's top-left corner (where every cell used to pile up, under
    // the credit display) in bank 61's colour.
    static float CornerInHudColour(const std::vector<uint8_t>& px)
    {
        int n = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 32; ++x)
                n += label_pixels::Distance2(Pixel(px, x, y), CkBankColour(61)) <= 24 * 24 * 3;
        return float(n) / (8.0f * 32.0f);
    }

    // The pixels of the window outside every element's cell (the score digits reach
    // seven steps of 13 to the left of theirs) in bank 61's colour: a cell drawn
    // elsewhere than its place shows there.
    static int OutsideThePlaces(const std::vector<uint8_t>& px)
    {
        const float scale = float(kWidth) / 640.0f;
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const float lx = (float(x) + 0.5f) / scale, ly = (float(y) + 0.5f) / scale;
                const bool inside = std::any_of(CK_HUD_PLACES.begin(), CK_HUD_PLACES.end(), [&](const CkSpritePlace& p) {
                    const float reach = p.item == 36 || p.item == 37 ? 7 * 13.0f : 0.0f;
                    return lx >= p.x - reach - 2 && lx < p.x + float(CkHudItemWidth(p.item)) + 2 && ly >= p.y - 2 &&
                           ly < p.y + float(CkHudAtlasLayout().cellHeight) + 2;
                });
                n += !inside && label_pixels::Distance2(Pixel(px, x, y), CkBankColour(61)) <= 24 * 24 * 3;
            }
        return n;
    }

    // The players' and the manager's Main and Draw, then the frame read back.
    std::vector<uint8_t> Shown()
    {
        frame.Frame(true);
        return Render();
    }

    FakeGameFrame frame;
};

TEST_F(PlayerHudDisplay, EachElementShowsItsBankAtItsPlace)
{
    new_PlayerMgr(frame.ModeTask());
    ASSERT_NE(nullptr, pPlayerMgr);
    CPlayer* players[2] = {pPlayerMgr->m_pPlayer[0], pPlayerMgr->m_pPlayer[1]};
    for (CPlayer* p : players) {
        ASSERT_NE(nullptr, p);
        ASSERT_EQ(1, p->m_HudLoaded);
        p->m_State = PLSTATE_CHARAINIT;
    }
    // Joined players draw their gauges once in play.
    const std::vector<uint8_t> playing = Shown();
    ASSERT_EQ(PLSTATE_PLAY, players[0]->m_State);
    ASSERT_EQ(3, players[0]->m_Life);
    ASSERT_EQ(1, ConfigMgr_GetScreenRatio()) << "the 640 x 480 layout and its banks";
    struct Element {
        const char* what;
        int item;
        const CCsPlayer& sprite;
        int bank;
        bool inkWhole; // its ink shows whole at this half size (a life's pips and small
                       // label blur away here: the 640 x 480 tests read them)
    } elements[] = {
        {"player 0 life", 27, players[0]->m_SprLife, 20, false},
        {"player 1 life", 28, players[1]->m_SprLife, 20, false},
        {"player 0 gun state", 29, players[0]->m_SprGun, 3, true},
        {"player 1 gun state", 32, players[1]->m_SprGun, 3, true},
    };
    for (const Element& e : elements) {
        SCOPED_TRACE(e.what);
        ASSERT_EQ(e.bank, e.sprite.GetAnimBankNo());
        const LabelVerdict v = CellShown(playing, e.item, e.bank);
        ASSERT_GT(v.points, 150);
        EXPECT_GE(v.Matched(), 0.9f) << v;
        if (e.inkWhole) {
            EXPECT_GT(v.InkShownShare(), v.InkShare() - 0.1f) << v;
        }
    }
    EXPECT_LT(CornerInHudColour(playing), 0.05f);
    EXPECT_LT(OutsideThePlaces(playing), 16) << "a cell is 32 x 8 pixels here";

    // The manager's hold: both players' hold sprites and the banner over the scene.
    pPlayerMgr->SetHoldMode(1);
    const std::vector<uint8_t> held = Shown();
    ASSERT_EQ(1, pPlayerMgr->m_HoldShown);
    const int holdBank = pPlayerMgr->m_Spr[PLSPR_HOLD0].GetAnimBankNo();
    EXPECT_EQ(3, holdBank);
    for (int item : {25, 26}) {
        SCOPED_TRACE("hold sprite item " + std::to_string(item));
        EXPECT_GE(CellShown(held, item, holdBank).Matched(), 0.9f) << CellShown(held, item, holdBank);
    }
    EXPECT_LT(CornerInHudColour(held), 0.05f);
    EXPECT_LT(OutsideThePlaces(held), 16);
}

// The hand effect of a player in play is drawn in the game scene under the background's
// light set; with no player in play nothing selects it.
TEST_F(PlayerHudDisplay, TheHandEffectIsLitAsTheBackground)
{
    const CkBank common = CkCommonBank();
    frame.data.Write(common.number, CkBankLists(common, common.number));
    frame.data.Load(common.number);
    g_pJobMgr->Flush();
    ASSERT_EQ(1, DataMgr_IsLoadDataBank(PLMGR_BANK_EFFECT));
    new_LightMgr(frame.ModeTask());
    ASSERT_NE(nullptr, pLightMgr);
    new_PlayerMgr(frame.ModeTask());
    ASSERT_NE(nullptr, pPlayerMgr);
    CPlayer* p = pPlayerMgr->m_pPlayer[0];
    ASSERT_NE(nullptr, p->m_pHand);
    for (int state : {PLSTATE_WAIT, PLSTATE_CHARAINIT}) {
        SCOPED_TRACE(state);
        p->m_State = state;
        pLightMgr->SetLightScene(4);
        Shown();
        EXPECT_EQ(state == PLSTATE_WAIT ? 4 : 1, pLightMgr->m_CurrentScene);
    }
    EXPECT_EQ(PLSTATE_PLAY, p->m_State);
}

} // namespace
