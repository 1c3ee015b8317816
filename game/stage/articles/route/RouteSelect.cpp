/*
 * Runs the route choice as a state machine paced by sprite animations. Main steps the two preview
 * effects and then the sprites, and StateMain moves on when the animation it waits for reaches its
 * end frame. While choosing, Point turns the players' aim into m_Side and m_bDecided, from which
 * Decide writes the route variable. Post finishes the previews' frame. Draw puts the sprites into
 * their own environment and each preview into the one whose texture its panel shows.
 */
#include "game/stage/articles/route/RouteSelect.h"

#include <initializer_list>
#include <new>

#include "cellsprite/CellSpriteScene.h"
#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "game/screen/BootSprite.h"
#include "game/stage/articles/doors/Trigger.h"
#include "game/stage/articles/doors/TriggerNeighbours.h"
#include "game/stage/events/EvtMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HyLight.h"
#include "kf_varn/KfMath.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

constexpr int kPreviewTrunk = 0;
constexpr int kPriorityFrame = 7000, kPriorityCursor = 2000, kPriorityPanel = 3000, kPriorityBehind = 5000;
constexpr int kFightSignalVar = 2;

// Animation banks by player for the screen-ratio class 2 and for the others.
struct Banks {
    int wide, other;
};
// Rows follow the BRANCH_SPR_ order, so a sprite number is the index.
constexpr Banks kOpening[BRANCH_SPRITES] = {{0, 4}, {0, 8}, {0, 4}, {0, 5}, {0, 5}};
constexpr Banks kChoosing[BRANCH_SPRITES] = {{1, 5}, {1, 9}, {1, 5}, {1, 6}, {1, 6}};
// The countdown must not loop, because reaching its end is what closes the choosing state.
constexpr bool kChoosingLoops[BRANCH_SPRITES] = {true, true, false, true, true};
constexpr Banks kCursorLit[2] = {{2, 10}, {3, 11}};
constexpr Banks kCursorDecided[2] = {{4, 12}, {5, 13}};
constexpr Banks kCursorLast[2] = {{6, 14}, {7, 15}};
// Indexed by the side chosen, not by the panel: both panels play the same bank number, each from
// its own scene.
constexpr Banks kPanelDecided[2] = {{2, 7}, {3, 8}};
constexpr Banks kPanelLast = {4, 9};
constexpr Banks kFrameDecided = {2, 6}, kFrameLast = {3, 7};
constexpr Banks kCountdownTimeUp = {2, 6}, kCountdownLast = {3, 7};

int PanelOf(int side) { return side == 0 ? BRANCH_SPR_LEFT : BRANCH_SPR_RIGHT; }

} // namespace

SRouteSelectSet RouteSelect_Set(int word)
{
    switch (word) {
    case 3: return {134, 0, 1};
    case 4:
    case 5: return {150, 2, 6};
    case 6: return {150, 3, 7};
    default: return {122, 6, 13};
    }
}

CBRANCH00::CBRANCH00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleRenderTex(parent, record, slot, BRANCH_SURFACE, BRANCH_SURFACE, BRANCH_SURFACE, BRANCH_SURFACE,
                        4.0f / 3.0f, BRANCH_ENV_LEFT, BRANCH_ENV_RIGHT, -1),
      m_pAmbient(nullptr), m_pParallel(nullptr), m_pSet(nullptr), m_pPreview{}, m_State(BRANCH_STATE_OPENING),
      m_pScene{}, m_pCrops(nullptr), m_Side(-1), m_bDecided(0), m_CueNum(0), m_Cue{}, m_PlayHandle(-1),
      m_VoiceStage(0)
{
    MakeSet(record->variant);
    SpriteInit();
    SetPanelTexture(BRANCH_SPR_LEFT, BRANCH_ENV_LEFT);
    SetPanelTexture(BRANCH_SPR_RIGHT, BRANCH_ENV_RIGHT);
    // Only the left environment is tested here; LightPreviews looks up each one again before using
    // it.
    if (EnvMgr_GetEnvPtr(BRANCH_ENV_LEFT))
        LightPreviews();
    // A negative frame marks an empty cue, which QueueCues passes over; the zero left by the
    // initialiser would be a valid frame.
    for (SubtitleCue& c : m_Cue)
        c.frame = -1;
    SoundMgr_SePlay(BRANCH_SE_OPEN, 0.0f);
    // The countdown and both voices are started on this one handle. Decide stops it, and the
    // destructor stops and frees it.
    m_PlayHandle = SoundMgr_SeGetPlyHandle();
}

void CBRANCH00::MakeSet(int word)
{
    // The set owns one running trunk per trunk of its data; it is loaded through the
    // checked loader, so a missing or damaged item leaves the selector without previews.
    const SRouteSelectSet s = RouteSelect_Set(word);
    m_pSet = new (std::nothrow) CAvpDiamante(1);
    if (m_pSet && !AvpDiamante_LoadSet(m_pSet, s.bank, s.dataItem, s.resourceItem, 1)) {
        delete m_pSet;
        m_pSet = nullptr;
    }
    if (!m_pSet)
        return;
    // Both previews start the same trunk of the set; the side number given to StartBranch, 0 or 1,
    // is what makes them differ.
    for (int side = 0; side < 2; ++side)
        if ((m_pPreview[side] = Effect_StartTrunk(m_pSet, kPreviewTrunk, nullptr)))
            m_pPreview[side]->StartBranch(side, 1);
}

void CBRANCH00::SpriteInit()
{
    m_pCrops = BootSprite_MakeCrops(BRANCH_SPRITE_BANK, BRANCH_CROPS_ITEM, BRANCH_TEXTURE_ITEM);
    for (int i = 0; i < BRANCH_SPRITES; ++i) {
        m_pScene[i] = BootSprite_MakeScene(BRANCH_SPRITE_BANK, BRANCH_SCENE_ITEMS[i]);
        CCsPlayer& p = m_Spr[i];
        // The players share one set of crops and have a scene each, all owned by the selector, so
        // the destructor unbinds the players before deleting either.
        p.Initialize(m_pCrops, m_pScene[i], 0, 1.0f, p.m_priority);
        p.SetAnimBankNo(0);
        p.SetFrame(0);
        p.CalcScene(true);
    }
    m_State = BRANCH_STATE_OPENING;
    for (int i = 0; i < BRANCH_SPRITES; ++i)
        Play(i, kOpening[i].wide, kOpening[i].other, false);
    m_Spr[BRANCH_SPR_FRAME].m_priority = kPriorityFrame;
    m_Spr[BRANCH_SPR_CURSOR].m_priority = kPriorityCursor;
    m_Spr[BRANCH_SPR_LEFT].m_priority = kPriorityPanel;
    m_Spr[BRANCH_SPR_RIGHT].m_priority = kPriorityPanel;
}

void CBRANCH00::SetPanelTexture(int sprite, int env)
{
    // The panel's preview entry takes its picture from the environment's render texture, which is
    // how the effect drawn there gets onto the panel. With no such texture the override is left
    // alone.
    if (HyTextureSurface* surface = EnvMgr_GetRenderTex(env))
        m_Spr[sprite].m_override[0] = {BRANCH_PREVIEW_ENTRY, surface, 1, 0};
}

void CBRANCH00::LightPreviews()
{
    m_pAmbient = new (std::nothrow) HyLight;
    m_pParallel = new (std::nothrow) HyLight;
    // If one light cannot be allocated, neither is attached; the destructor still deletes the
    // other.
    if (!m_pAmbient || !m_pParallel)
        return;
    const KfColorNNGL grey = {0.2f, 0.2f, 0.2f, 1.0f}, white = {1.0f, 1.0f, 1.0f, 1.0f};
    KfVectorNNGL direction = KfPoint(-0.2f, 1.0f, -0.2f);
    // This is a direction, not a point, so w is cleared before normalising. The length is the root
    // of 1.08, about 1.039, which gives roughly (-0.192, 0.962, -0.192).
    direction.w = 0.0f;
    KfNormalizeVector(&direction, &direction);
    m_pAmbient->SetLightAmbient(&grey);
    m_pParallel->SetLightParallel(&direction, &white);
    for (int envNo : {BRANCH_ENV_LEFT, BRANCH_ENV_RIGHT})
        if (HyEnv* env = EnvMgr_GetEnvPtr(envNo)) {
            env->_stackLight();
            for (HyLightPack* pack : {env->GetLightPack(), &env->m_lightA}) {
                pack->_setLightAmbient(m_pAmbient);
                pack->_setLight(0, m_pParallel);
            }
        }
}

CBRANCH00::~CBRANCH00()
{
    if (m_PlayHandle >= 0) {
        SoundMgr_SeStop(m_PlayHandle);
        SoundMgr_SeFreePlyHandle(m_PlayHandle);
    }
    m_PlayHandle = -1;
    m_VoiceStage = 0;
    // The running trunks were started from the set, so they go before it.
    for (AckTrunk*& t : m_pPreview) {
        delete t;
        t = nullptr;
    }
    delete m_pSet;
    m_pSet = nullptr;
    // The light packs hold pointers to the selector's lights; they are cleared in the same two
    // packs LightPreviews filled, before the lights are deleted.
    for (int envNo : {BRANCH_ENV_LEFT, BRANCH_ENV_RIGHT})
        if (HyEnv* env = EnvMgr_GetEnvPtr(envNo))
            for (HyLightPack* pack : {env->GetLightPack(), &env->m_lightA})
                if (pack) {
                    pack->_setLightAmbient(nullptr);
                    pack->_setLight(0, nullptr);
                }
    delete m_pAmbient;
    delete m_pParallel;
    m_pAmbient = m_pParallel = nullptr;
    for (CCsPlayer& p : m_Spr)
        BootSprite_Unbind(&p);
    delete m_pCrops;
    m_pCrops = nullptr;
    for (CellSprite::CScene*& s : m_pScene) {
        delete s;
        s = nullptr;
    }
}

void CBRANCH00::SetParam(int n, void* p)
{
    // Once all ten cues are taken, further ones are dropped without notice.
    if (n != BRANCH_PARAM_CUE || m_CueNum >= BRANCH_CUES || !p)
        return;
    // The caller must pass at least five 32-bit words in the order of SubtitleCue: frame, group,
    // text, time, voice.
    const int32_t* w = static_cast<const int32_t*>(p);
    m_Cue[m_CueNum++] = {w[0], w[1], w[2], w[3], w[4]};
}

int CBRANCH00::GetSelectSide(float x, float y)
{
    unsigned width = 0, height = 0;
    GetResolution(&width, &height);
    // The sprite corners are in pixels, so the fractions are scaled first: x 0.25 on a screen 1280
    // wide becomes 320.
    const float X = x * float(width), Y = y * float(height);
    for (int side = 0; side < 2; ++side) {
        // A panel without its preview entry cannot be hit.
        const CellSprite::TDRAWQUEUE* e = m_Spr[PanelOf(side)].GetDrawQueue(BRANCH_PREVIEW_ENTRY);
        // Corners 0 and 3 are the low and high ends of the rectangle. The left panel is tested
        // first and would win where the two overlap.
        if (e && e->corners[0].x < X && X < e->corners[3].x && e->corners[0].y < Y && Y < e->corners[3].y)
            return side;
    }
    return -1;
}

void CBRANCH00::Play(int sprite, int wide, int other, bool loop)
{
    CCsPlayer& p = m_Spr[sprite];
    p.SetAnimBankNo(ConfigMgr_GetScreenRatio() == BRANCH_RATIO_WIDE ? wide : other);
    p.SetLoop(loop);
    p.SetFrame(0);
    // Decide may have stopped the countdown with speed 0, so each new animation sets the speed
    // again.
    p.SetSpeed(1.0f);
}

bool CBRANCH00::AtEnd(int sprite) const
{
    // A negative end frame never counts as reached, so the state waiting on that sprite does not
    // advance.
    const int end = m_Spr[sprite].GetEndFrame();
    return end >= 0 && m_Spr[sprite].GetFrame() >= float(end);
}

void CBRANCH00::Main()
{
    if (Effect_Paused())
        return;
    if (m_pSet) {
        const float step = BRANCH_PREVIEW_RATE * Effect_FrameStep();
        for (int side = 0; side < 2; ++side)
            if (m_pPreview[side]) {
                Effect_SetEnvUnit(side == 0 ? BRANCH_ENV_LEFT : BRANCH_ENV_RIGHT);
                Effect_SetRootUnit(m_pPreview[side]);
                m_pPreview[side]->ServerExec(step);
            }
    }
    SpriteMain();
}

void CBRANCH00::SpriteMain()
{
    for (int i = 0; i < BRANCH_SPRITES; ++i) {
        // Only in the choosing state does the countdown run at its own faster rate and release
        // subtitle cues.
        if (i == BRANCH_SPR_COUNTDOWN && m_State == BRANCH_STATE_CHOOSING) {
            const float before = m_Spr[i].GetFrame();
            m_Spr[i].NextFrameSkip(BRANCH_COUNTDOWN_RATE);
            const float after = m_Spr[i].GetFrame();
            if (before != after)
                QueueCues(before, after);
        } else {
            m_Spr[i].NextFrameSkip(1.0f);
        }
    }
    // The states run after the step and before CalcScene, so an animation started here is
    // calculated from its first frame in the same pass.
    StateMain();
    for (CCsPlayer& p : m_Spr)
        p.CalcScene(true);
}

void CBRANCH00::QueueCues(float before, float after)
{
    for (int i = 0; i < m_CueNum; ++i) {
        const SubtitleCue& c = m_Cue[i];
        // The range includes its start but not its end, so neighbouring steps do not send a cue
        // twice: a cue at 100 is left out of the step from 96 to 100 and sent in the step from 100
        // to 104.
        if (c.frame >= 0 && before <= float(c.frame) && float(c.frame) < after)
            STMgr_EntryText(c.group, c.text, float(c.time), 0.0f, c.voice);
    }
}

void CBRANCH00::StateMain()
{
    switch (m_State) {
    case BRANCH_STATE_OPENING:
        if (!AtEnd(BRANCH_SPR_FRAME))
            break;
        for (int i = 0; i < BRANCH_SPRITES; ++i)
            Play(i, kChoosing[i].wide, kChoosing[i].other, kChoosingLoops[i]);
        m_State = BRANCH_STATE_CHOOSING;
        if (m_PlayHandle >= 0)
            SoundMgr_SeStart(m_PlayHandle, BRANCH_SE_COUNTDOWN, 0.0f);
        m_VoiceStage = 0;
        break;
    case BRANCH_STATE_CHOOSING: {
        const float countdown = m_Spr[BRANCH_SPR_COUNTDOWN].GetFrame();
        // The countdown stays past the mark on later frames; m_VoiceStage is what keeps the voice
        // from starting again.
        if (countdown > BRANCH_VOICE1_FRAME && m_VoiceStage == 0) {
            if (m_PlayHandle >= 0)
                SoundMgr_SeStart(m_PlayHandle, BRANCH_SE_VOICE1, 0.0f);
            m_VoiceStage = 1;
        }
        if (countdown > BRANCH_VOICE2_FRAME && m_VoiceStage == 1 && m_PlayHandle >= 0) {
            SoundMgr_SeStart(m_PlayHandle, BRANCH_SE_VOICE2, 0.0f);
            m_VoiceStage = 2;
        }
        // Aiming comes before the time-up test, so a shot in the countdown's last frame still
        // counts as a choice.
        Point();
        if (m_bDecided || AtEnd(BRANCH_SPR_COUNTDOWN)) {
            Decide();
            m_State = BRANCH_STATE_SHOWING;
        }
        break;
    }
    case BRANCH_STATE_SHOWING:
        if (!AtEnd(BRANCH_SPR_CURSOR))
            break;
        Play(BRANCH_SPR_FRAME, kFrameLast.wide, kFrameLast.other, false);
        Play(BRANCH_SPR_COUNTDOWN, kCountdownLast.wide, kCountdownLast.other, false);
        // m_Side is a valid index here, since Decide has settled it to 0 or 1 before this state is
        // entered.
        Play(BRANCH_SPR_CURSOR, kCursorLast[m_Side].wide, kCursorLast[m_Side].other, false);
        Play(PanelOf(m_Side), kPanelLast.wide, kPanelLast.other, false);
        m_State = BRANCH_STATE_CLOSING;
        break;
    case BRANCH_STATE_CLOSING:
        if (!AtEnd(BRANCH_SPR_FRAME))
            break;
        m_State = BRANCH_STATE_FINISHED;
        // The panels let go of the render textures once the closing animation is over.
        m_Spr[BRANCH_SPR_LEFT].m_override[0] = {-1, nullptr, 0, 0};
        m_Spr[BRANCH_SPR_RIGHT].m_override[0] = {-1, nullptr, 0, 0};
        break;
    case BRANCH_STATE_FINISHED:
        Article_SetEventVar(kFightSignalVar, 0);
        break;
    default: break;
    }
}

void CBRANCH00::Point()
{
    CTriggerNeighbours* n = TriggerNeighbours();
    const int now = n->NowPlayer();
    int s[2] = {-1, -1};
    unsigned shot[2] = {0, 0};
    for (int player = 0; player < 2; ++player) {
        float x = 0.0f, y = 0.0f;
        unsigned onScreen = 0;
        n->Aim(player, &x, &y, &shot[player], &onScreen);
        // NowPlayer gives 0 or 1 for a single player and 2 for both. A player not in game keeps
        // side -1, so a shot of theirs cannot match a panel.
        const bool inGame = now == player || now == 2;
        if (onScreen && inGame)
            s[player] = GetSelectSide(x, y);
    }
    const int before = m_Side;
    // The highlight stays while anyone still points at it; player 1 wins a tie.
    if (m_Side == -1 || (s[0] != before && s[1] != before)) {
        if (s[1] != -1)
            m_Side = s[1];
        if (s[0] != -1)
            m_Side = s[0];
    }
    // Without this test a shot outside both panels would count as a choice, its side and m_Side
    // both being -1. A panel lit in this very frame can already be taken by the same shot.
    if (m_Side != -1)
        m_bDecided = (shot[0] && s[0] == m_Side) || (shot[1] && s[1] == m_Side) ? 1 : 0;
    // A choice made in this frame skips the lit animation, as Decide starts the cursor's next one
    // straight away.
    if (!m_bDecided && m_Side != before && m_Side != -1)
        Play(BRANCH_SPR_CURSOR, kCursorLit[m_Side].wide, kCursorLit[m_Side].other, true);
}

void CBRANCH00::Decide()
{
    if (m_PlayHandle >= 0)
        SoundMgr_SeStop(m_PlayHandle);
    SoundMgr_SePlay(m_bDecided ? BRANCH_SE_SHOT : BRANCH_SE_TIMEUP, 0.0f);
    Play(BRANCH_SPR_FRAME, kFrameDecided.wide, kFrameDecided.other, false);
    // A shot freezes the countdown where it stands; time-up plays its closing animation instead.
    if (m_bDecided)
        m_Spr[BRANCH_SPR_COUNTDOWN].SetSpeed(0.0f);
    else
        Play(BRANCH_SPR_COUNTDOWN, kCountdownTimeUp.wide, kCountdownTimeUp.other, false);
    // Only time-up can get here with no side lit. The side must be settled before it picks the
    // route and indexes the bank tables below.
    if (m_Side == -1)
        m_Side = KfRandomI(2) == 1 ? 1 : 0;
    Article_SetEventVar(EVTMGR_VAR_ROUTE, m_Side == 1 ? ARTICLE_ROUTE_B : ARTICLE_ROUTE_A);
    Play(BRANCH_SPR_CURSOR, kCursorDecided[m_Side].wide, kCursorDecided[m_Side].other, false);
    for (int side = 0; side < 2; ++side) {
        Play(PanelOf(side), kPanelDecided[m_Side].wide, kPanelDecided[m_Side].other, false);
        // The chosen panel keeps priority 3000 and the other moves to 5000.
        m_Spr[PanelOf(side)].m_priority = side == m_Side ? kPriorityPanel : kPriorityBehind;
    }
}

void CBRANCH00::Post()
{
    // Skipped under the same conditions as the stepping in Main, so the previews are not finished
    // for a frame they did not step.
    if (Effect_Paused() || !m_pSet)
        return;
    for (int side = 0; side < 2; ++side)
        if (m_pPreview[side]) {
            Effect_SetEnvUnit(side == 0 ? BRANCH_ENV_LEFT : BRANCH_ENV_RIGHT);
            m_pPreview[side]->ServerPostExec();
        }
}

void CBRANCH00::Draw()
{
    // Drawing has no pause test, so the selector stays on screen while Main and Post stand still.
    if (g_EnvMgr && g_EnvMgr->IsEnableRender(BRANCH_ENV_SPRITES) && Effect_SetEnvUnit(BRANCH_ENV_SPRITES)) {
        KfMatrixNNGL unit;
        KfUnitMatrix(&unit);
        for (CCsPlayer& p : m_Spr)
            if (p.m_visible)
                p._DrawProcess(0, &unit);
    }
    // Without the effect set the sprites above are still drawn and the choice still works; only
    // the previews are absent.
    if (!m_pSet)
        return;
    for (int side = 0; side < 2; ++side)
        if (Effect_SetEnvUnit(side == 0 ? BRANCH_ENV_LEFT : BRANCH_ENV_RIGHT)) {
            if (pLightMgr)
                LightMgr_SetLightScene(ARTICLE_LIGHT_SCENE_PROP);
            if (m_pPreview[side])
                Effect_Queue(m_pPreview[side]);
        }
}
