// The commands that direct the presentation: the rail camera and its modes, mirror
// reflections, lights, fog, screen effects and shadows, sound effects, music and loop
// sounds, movies, captions and subtitles, and the players' hold, select, talk, catch
// and push-down. Most hand their arguments to one manager and do nothing without it;
// only the two reflection commands wait, while a scene cross-fade runs.
#include "game/stage/events/EvtMgr.h"

// Before X11's headers, whose macros clash with the command table's names.
#include "game/stage/events/EventArgs.h"

#include "game/effect/PEffectMgr.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/movie/SofdecMgr.h"
#include "game/frame/render/FogMgr.h"
#include "game/frame/render/GlareMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/CreditMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "game/frame/ui/TelopMgr.h"
#include "game/player/PlayerMgr.h"
#include "game/stage/background/BgMgr.h"
#include "kf_varn/KfMath.h"
#include "system/IzError.h"

using evtarg::Arg;
using evtarg::ArgF;

namespace {

// The camera commands' eased transitions.
constexpr float kCamModeFrames = 10.0f;
// CamMotionFrame hands this length over with every jump, eased or not; the ease flag goes beside
// it as a separate argument.
constexpr float kCamFrameJumpFrames = 30.0f;
// Degrees to 16-bit angle units.
constexpr float kDegreeUnits = 182.04445f;
// Used by the parallel, angle, point and extra-type kinds of EVENT_LIGHTSET, whose records carry
// no length. The two eased kinds read theirs from the record.
constexpr float kLightFrames = 60.0f;
// Goes to FogSet whatever a5 says about easing; a fog record has no word for it.
constexpr float kFogEaseFrames = 30.0f;
// A catch or push-down from a script starts no camera mode or shake of its own.
constexpr int32_t kScriptCatchBits = 0xC;
constexpr float kPushDownGauge = 5.0f;
constexpr float kPushDownGaugeMax = 10.0f;
// The placement a movie takes when the record gives none.
constexpr int32_t kMovieDefaultType = SFD_TYPE_BAND;
// Stands in for a10 when an EVENT_REFLECTSTART record ends before it.
constexpr int32_t kReflectDefaultAspect = 15;

// True for every value but the keyword off, so a missing argument counts as on. Options that must
// be off when missing compare with EVKW_ON instead; swapping the two forms changes what a short
// record means.
bool IsOn(int argc, const int32_t* args, int i) { return Arg(argc, args, i, EVKW_ON) != EVKW_OFF; }

// w is assigned by hand because Set is given only x, y and z. Directions keep the default 0; the
// point light's position and the first vector of a mirror plane pass 1.
KfVectorNNGL Vec(float x, float y, float z, float w = 0.0f)
{
    KfVectorNNGL v;
    v.Set(x, y, z);
    v.w = w;
    return v;
}

// Three words in a row from first on: first = 6 reads a6, a7 and a8, each 0 when missing. w comes
// from the caller, not from the record.
KfVectorNNGL VecArgs(int argc, const int32_t* args, int first, float w = 0.0f)
{
    return Vec(ArgF(argc, args, first, 0.0f), ArgF(argc, args, first + 1, 0.0f), ArgF(argc, args, first + 2, 0.0f), w);
}

// a0 to a2 become the first vector with w = 1, a3 to a5 the second with w = 0, as for a point and
// a direction. The second is passed on at the length the record gives it.
ReflectPlane PlaneArgs(int argc, const int32_t* args)
{
    return {VecArgs(argc, args, 0, 1.0f), VecArgs(argc, args, 3)};
}

// (0, 0, 1) turned by the unit matrix rotated about X by x, then about Y by y, each
// right-multiplied: the turn about Y acts on the vector first.
KfVectorNNGL AngleDirection(int x, int y)
{
    // The record's integers reach both rotations as they are, with no conversion from degrees.
    // With x = y = 0 the matrix stays the unit matrix and the result is (0, 0, 1).
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    KfRotateTargetMatrixX(&m, x);
    KfRotateTargetMatrixY(&m, y);
    const KfVectorNNGL z = Vec(0.0f, 0.0f, 1.0f);
    KfVectorNNGL out;
    KfCalcVector(&out, &m, &z);
    // Set after the transform, so that the result is a pure direction whatever the matrix product
    // left in w.
    out.w = 0.0f;
    return out;
}

void CamMode(int mode, unsigned ease, float frames)
{
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamCtrlMode(mode, ease, frames);
}

void CamMotionFrame(float frame, unsigned ease)
{
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamMotionFrame(frame, ease, kCamFrameJumpFrames);
}

// A plain switch, not a count: EVENT_HOLDSTART writes 0 and EVENT_HOLDEND writes 1, so a single
// end turns the panel on again after any number of starts.
void SetCreditPanel(int on)
{
    if (pCreditMgr)
        pCreditMgr->m_PanelOn = on;
}

} // namespace

// ---- Camera ----

int CEvtMgr::EVENT_CAMMOTION_func(int argc, const int32_t* args, unsigned int)
{
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamMotion(Arg(argc, args, 0), Arg(argc, args, 1), 0, kCamModeFrames, nullptr, 0);
    return Advance();
}

int CEvtMgr::EVENT_CAMMODE_func(int argc, const int32_t* args, unsigned int)
{
    const int32_t mode = Arg(argc, args, 0);
    CamMode(mode, IsOn(argc, args, 1) ? 1 : 0, kCamModeFrames);
    // Only the two enemy-lock modes read a2, and a record without it turns the rotation limit on.
    // Every other mode leaves the limit's setting as it was.
    if (mode == CAMCTRL_MODE_ENMLOCK || mode == CAMCTRL_MODE_MOTION_ENMLOCK)
        CamCtrlMgr_SetEnmLockRotLimitEnable(IsOn(argc, args, 2) ? 1 : 0);
    return Advance();
}

int CEvtMgr::EVENT_CAMSHAKE_func(int, const int32_t*, unsigned int)
{
    // The shake is fixed and the record's arguments are ignored: only the y component is non-zero.
    const KfVectorNNGL amplitude = Vec(0.0f, 0.2f, 0.0f);
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetShake(&amplitude, 100.0f, 0, 3, 0.0f);
    return Advance();
}

int CEvtMgr::EVENT_CAMCHANGEFRAME_func(int argc, const int32_t* args, unsigned int)
{
    // Each argument is one frame, entered in record order, so a record of three makes three
    // entries and an empty one makes none. The manager is tested in the loop condition, which ends
    // the loop at once without it.
    for (int i = 0; i < argc && pCamCtrlMgr; ++i)
        pCamCtrlMgr->EntryCamChangeFrame(ArgF(argc, args, i, 0.0f));
    return Advance();
}

int CEvtMgr::EVENT_CAMMOTIONFRAME_func(int argc, const int32_t* args, unsigned int)
{
    // a0 decides where the other words lie. An unknown keyword changes nothing and the script
    // still moves on.
    switch (Arg(argc, args, 0)) {
    case EVKW_CAMFRAME_AT:
        // The ease needs an explicit keyword on; a missing a2 means none, the reverse of the ease
        // in EVENT_CAMMODE.
        CamMotionFrame(ArgF(argc, args, 1, 0.0f), Arg(argc, args, 2, EVKW_OFF) == EVKW_ON ? 1 : 0);
        break;
    case EVKW_CAMFRAME_LAST:
        // The target frame comes from the camera manager, so the record has no word for it and the
        // ease flag moves up from a2 to a1.
        CamMotionFrame(CamCtrlMgr_GetMaxCamMotionFrame(), Arg(argc, args, 1, EVKW_OFF) == EVKW_ON ? 1 : 0);
        break;
    default:
        break;
    }
    return Advance();
}

int CEvtMgr::EVENT_CAMENEMY_func(int argc, const int32_t* args, unsigned int)
{
    switch (Arg(argc, args, 0)) {
    case EVKW_CAMENEMY_ROTLIMIT:
        // Only the keyword off lifts the limit. Any other value turns it on and also sets its size
        // from a2, so a2 must be given with it.
        if (Arg(argc, args, 1) == EVKW_OFF) {
            CamCtrlMgr_SetEnmLockRotLimitEnable(0);
        } else {
            CamCtrlMgr_SetEnmLockRotLimitEnable(1);
            // Whole degrees in the record. 90 gives 16384, a quarter of 65536; 30 gives about
            // 5461.33, which the cast cuts to 5461.
            CamCtrlMgr_SetEnmLockRotLimit(int(float(Arg(argc, args, 2)) * kDegreeUnits));
        }
        break;
    case EVKW_CAMENEMY_SPEED:
        CamCtrlMgr_SetEnmLockCamSpeed(ArgF(argc, args, 1, 0.0f));
        break;
    case EVKW_CAMENEMY_LENGTH:
        CamCtrlMgr_SetEnmCamMotLength(ArgF(argc, args, 1, 0.0f), ArgF(argc, args, 2, 0.0f));
        break;
    case EVKW_CAMENEMY_LOOKBOSS:
        // Here and for the target request below, only the keyword on gives 1 and any other value
        // gives 0, unlike the rotation limit above.
        CamCtrlMgr_SetLookBoss(Arg(argc, args, 1) == EVKW_ON ? 1 : 0);
        break;
    case EVKW_CAMENEMY_TARGET:
        CamCtrlMgr_ReqCamMotEnmTgt(Arg(argc, args, 1) == EVKW_ON ? 1 : 0);
        break;
    default:
        break;
    }
    return Advance();
}

// ---- Mirror reflections ----

// The outgoing scene still draws during a cross-fade: a new plane waits until it has gone.
int CEvtMgr::EVENT_REFLECTSTART_func(int argc, const int32_t* args, unsigned int)
{
    // Returning 0 without Advance is the wait. It stands before any call to the reflection
    // manager, so running the record again leaves no plane started twice.
    if (m_CrossFade)
        return 0;
    ReflectPlane plane = PlaneArgs(argc, args);
    ReflectMgr_StartReflect(&plane, Arg(argc, args, 6), Arg(argc, args, 7), Arg(argc, args, 8), Arg(argc, args, 9),
                            Arg(argc, args, 10, kReflectDefaultAspect));
    return Advance();
}

int CEvtMgr::EVENT_REFLECTFINISH_func(int argc, const int32_t* args, unsigned int)
{
    ReflectMgr_FinishReflect(Arg(argc, args, 0));
    return Advance();
}

int CEvtMgr::EVENT_REFLECTPARAM_func(int argc, const int32_t* args, unsigned int)
{
    // The same wait as in EVENT_REFLECTSTART. The finish and draw-flag commands do not look at
    // m_CrossFade and act at once, even during a cross-fade.
    if (m_CrossFade)
        return 0;
    ReflectPlane plane = PlaneArgs(argc, args);
    ReflectMgr_ChangeReflectParam(&plane, Arg(argc, args, 6));
    return Advance();
}

int CEvtMgr::EVENT_REFLECTDRAW_func(int argc, const int32_t* args, unsigned int)
{
    ReflectMgr_SetReflectDrawFlag(Arg(argc, args, 0), Arg(argc, args, 1) != EVKW_OFF ? 1 : 0);
    return Advance();
}

// ---- Lights, fog and screen ----

int CEvtMgr::EVENT_AMBIENTSET_func(int argc, const int32_t* args, unsigned int)
{
    if (pLightMgr)
        pLightMgr->SetGlobalAmbient(Arg(argc, args, 0), ArgF(argc, args, 1, 0.0f), ArgF(argc, args, 2, 0.0f),
                                    ArgF(argc, args, 3, 0.0f), 0.0f);
    return Advance();
}

int CEvtMgr::EVENT_LIGHTSET_func(int argc, const int32_t* args, unsigned int)
{
    // a0 to a2 mean the same for every kind: kind, set and light. From a3 on the layout depends on
    // the kind, so a new kind needs its own reading of those words.
    const int32_t kind = Arg(argc, args, 0);
    const int set = Arg(argc, args, 1);
    const int light = Arg(argc, args, 2);
    // Read ahead for all kinds, but used only by the parallel, angle and point ones. The motion
    // and extra kinds read the same words again with another meaning, some of them as integers.
    const float r = ArgF(argc, args, 3, 0.0f), g = ArgF(argc, args, 4, 0.0f), b = ArgF(argc, args, 5, 0.0f);
    KfVectorNNGL dir;
    switch (kind) {
    case EVKW_LIGHT_OFF:
        LightMgr_SetLightOff(set, light);
        break;
    case EVKW_LIGHT_PARALLEL:
    case EVKW_LIGHT_ANGLES:
        // The two kinds differ only in how the direction is written: three components in a6 to a8,
        // or two angles in a6 and a7. Everything after that is shared.
        if (kind == EVKW_LIGHT_PARALLEL) {
            dir = VecArgs(argc, args, 6);
            // The record's components go through Unit before use. AngleDirection needs no such
            // step, since it only turns a vector of length 1.
            dir.Unit();
        } else {
            dir = AngleDirection(Arg(argc, args, 6), Arg(argc, args, 7));
        }
        if (pLightMgr)
            pLightMgr->SetParallelLight(set, light, r, g, b, &dir, 1, kLightFrames, -1, -1);
        break;
    case EVKW_LIGHT_PARALLEL_EASED:
        dir = VecArgs(argc, args, 6);
        dir.Unit();
        LightMgr_SetParallelLight(set, light, r, g, b, &dir, ArgF(argc, args, 9, 0.0f), Arg(argc, args, 10),
                                  Arg(argc, args, 11));
        break;
    case EVKW_LIGHT_ANGLES_EASED:
        // Two angles take one word less than three components, so the words after them sit one
        // place earlier than in the eased parallel kind: a8, a9 and a10 instead of a9, a10 and
        // a11.
        dir = AngleDirection(Arg(argc, args, 6), Arg(argc, args, 7));
        LightMgr_SetParallelLight(set, light, r, g, b, &dir, ArgF(argc, args, 8, 0.0f), Arg(argc, args, 9),
                                  Arg(argc, args, 10));
        break;
    case EVKW_LIGHT_POINT: {
        // w = 1 marks a position; the directions of the other kinds carry 0.
        const KfVectorNNGL position = VecArgs(argc, args, 6, 1.0f);
        const float range = ArgF(argc, args, 9, 0.0f);
        // The record gives one distance and the second is always twice it: a range of 5 passes 5
        // and 10.
        if (pLightMgr)
            pLightMgr->SetPointLight(set, light, r, g, b, &position, range, 2.0f * range, 1, kLightFrames);
        break;
    }
    // Equal to EVKW_LIGHT_MOTION_KIND with a kind of 0. That form puts the kind in a3 and so has
    // its pair in a4 and a5, where this one has a3 and a4.
    case EVKW_LIGHT_MOTION:
        if (pLightMgr)
            pLightMgr->SetLightMotion(set, light, Arg(argc, args, 3), Arg(argc, args, 4), 0, 0.0f);
        break;
    case EVKW_LIGHT_EXTRA:
        if (pLightMgr)
            pLightMgr->SetLightExtraType(set, light, Arg(argc, args, 3), ArgF(argc, args, 4, 0.0f),
                                         ArgF(argc, args, 5, 0.0f), ArgF(argc, args, 6, 0.0f), kLightFrames);
        break;
    case EVKW_LIGHT_MOTION_KIND:
        if (pLightMgr)
            pLightMgr->SetLightMotion(set, light, Arg(argc, args, 4), Arg(argc, args, 5), Arg(argc, args, 3), 0.0f);
        break;
    default:
        break;
    }
    return Advance();
}

int CEvtMgr::EVENT_LIGHTUNIFORM_func(int argc, const int32_t* args, unsigned int)
{
    // Both calls end in a fixed 0 here; EVENT_LIGHTUNIFORMINTER fills that last place from the
    // record.
    const float x = ArgF(argc, args, 1, 0.0f), y = ArgF(argc, args, 2, 0.0f), z = ArgF(argc, args, 3, 0.0f);
    if (Arg(argc, args, 0) == EVKW_UNIFORM_1)
        LightMgr_SetLightUniform1(x, y, z, 0.0f);
    else if (Arg(argc, args, 0) == EVKW_UNIFORM_2)
        LightMgr_SetLightUniform2(x, y, z, ArgF(argc, args, 4, 0.0f), 0.0f);
    return Advance();
}

int CEvtMgr::EVENT_LIGHTUNIFORMINTER_func(int argc, const int32_t* args, unsigned int)
{
    // Uniform 1 takes three values, so its last argument is a4. Uniform 2 takes a fourth value in
    // a4, which moves its last argument to a5.
    const float x = ArgF(argc, args, 1, 0.0f), y = ArgF(argc, args, 2, 0.0f), z = ArgF(argc, args, 3, 0.0f);
    if (Arg(argc, args, 0) == EVKW_UNIFORM_1)
        LightMgr_SetLightUniform1(x, y, z, ArgF(argc, args, 4, 0.0f));
    else if (Arg(argc, args, 0) == EVKW_UNIFORM_2)
        LightMgr_SetLightUniform2(x, y, z, ArgF(argc, args, 4, 0.0f), ArgF(argc, args, 5, 0.0f));
    return Advance();
}

int CEvtMgr::EVENT_FOGSET_func(int argc, const int32_t* args, unsigned int)
{
    if (pFogMgr)
        pFogMgr->FogSet(ArgF(argc, args, 0, 0.0f), ArgF(argc, args, 1, 0.0f), ArgF(argc, args, 2, 0.0f),
                        ArgF(argc, args, 3, 0.0f), ArgF(argc, args, 4, 0.0f), IsOn(argc, args, 5) ? 1 : 0,
                        kFogEaseFrames);
    return Advance();
}

int CEvtMgr::EVENT_FOGOFF_func(int, const int32_t*, unsigned int)
{
    FogMgr_FogOff();
    return Advance();
}

namespace {

// Spread a1, threshold a2, intensity a3.
GlareParam GlareArgs(int argc, const int32_t* args)
{
    // The record's order differs from the structure's: threshold and intensity change places. A
    // record with 1, 0.5 and 2 in a1 to a3 gives {1, 2, 0.5}.
    return {ArgF(argc, args, 1, 0.0f), ArgF(argc, args, 3, 0.0f), ArgF(argc, args, 2, 0.0f)};
}

GlareParam CurrentGlare()
{
    // Zeroed first, so that every field has a defined value before the manager is asked to fill
    // it.
    GlareParam p{};
    GlareMgr_GetParam(&p);
    return p;
}

} // namespace

int CEvtMgr::EVENT_SCREENEFFECTON_func(int argc, const int32_t* args, unsigned int)
{
    if (Arg(argc, args, 0) == EVKW_SCREEN_GLARE) {
        GlareParam p = GlareArgs(argc, args);
        GlareMgr_On(&p);
    } else if (Arg(argc, args, 0) == EVKW_SCREEN_MONO) {
        // Selecting the effect also stops a monochrome fade under way.
        PEffectMgr_SelectEffect(POSTEFFECT_EFFECT_MONOCHROME);
        // Effect and strength are both set before the switch below, so the effect does not come on
        // with an earlier value.
        PEffectMgr_SetMonoParam(ArgF(argc, args, 1, 0.0f));
        PEffectMgr_On();
    }
    return Advance();
}

int CEvtMgr::EVENT_SCREENEFFECTOFF_func(int argc, const int32_t* args, unsigned int)
{
    if (Arg(argc, args, 0) == EVKW_SCREEN_GLARE) {
        // The parameters are cleared too, so the old spread, threshold and intensity do not stay
        // set behind the switched-off glare. The monochrome branch only switches off.
        GlareMgr_Off();
        GlareParam zero{};
        GlareMgr_SetParam(&zero);
    } else if (Arg(argc, args, 0) == EVKW_SCREEN_MONO) {
        PEffectMgr_Off();
    }
    return Advance();
}

int CEvtMgr::EVENT_SCREENEFFECTONINTER_func(int argc, const int32_t* args, unsigned int)
{
    if (Arg(argc, args, 0) == EVKW_SCREEN_GLARE) {
        // Switched on with no parameters; the target goes only to the smooth change, which takes
        // its length from a4.
        GlareMgr_On(nullptr);
        GlareParam target = GlareArgs(argc, args);
        GlareMgr_SetSmoothChange(&target, ArgF(argc, args, 4, 0.0f));
    } else if (Arg(argc, args, 0) == EVKW_SCREEN_MONO) {
        PEffectMgr_SetMonoParamFade(ArgF(argc, args, 1, 0.0f), ArgF(argc, args, 2, 0.0f), unsigned(Arg(argc, args, 3)));
    }
    return Advance();
}

int CEvtMgr::EVENT_SCREENEFFECTOFFINTER_func(int argc, const int32_t* args, unsigned int)
{
    if (Arg(argc, args, 0) == EVKW_SCREEN_GLARE) {
        GlareParam target = CurrentGlare();
        // Spread and threshold keep their present values and only the intensity goes to 0, so the
        // glare fades without changing shape. This command does not call GlareMgr_Off itself.
        target.intensity = 0.0f;
        GlareMgr_SetSmoothChange(&target, ArgF(argc, args, 1, 0.0f));
    } else if (Arg(argc, args, 0) == EVKW_SCREEN_MONO && pEffectMgr) {
        // The second value is fixed at 0, so the count stands in a2 here and in a3 in
        // EVENT_SCREENEFFECTONINTER.
        pEffectMgr->Set_MonoParamFade(ArgF(argc, args, 1, 0.0f), 0.0f, unsigned(Arg(argc, args, 2)));
    }
    return Advance();
}

int CEvtMgr::EVENT_SHADOWON_func(int argc, const int32_t* args, unsigned int)
{
    ShadowMgr_Enable(Arg(argc, args, 0));
    return Advance();
}

int CEvtMgr::EVENT_SHADOWOFF_func(int argc, const int32_t* args, unsigned int)
{
    ShadowMgr_Disable(Arg(argc, args, 0));
    return Advance();
}

int CEvtMgr::EVENT_SETTEXTURELODBIAS_func(int argc, const int32_t* args, unsigned int)
{
    const float bias = ArgF(argc, args, 1, 0.0f);
    if (Arg(argc, args, 0) == EVKW_LODBIAS_BG)
        BgMgr_SetBgTextureLODBiasParam(bias);
    else if (Arg(argc, args, 0) == EVKW_LODBIAS_ENEMY)
        EnemyMgr_SetEnemyTextureLODBiasParam(bias);
    return Advance();
}

int CEvtMgr::EVENT_EFFECTOFF_func(int, const int32_t*, unsigned int)
{
    // Both shadow indices, the post effect and the glare go off in one record. Unlike
    // EVENT_SCREENEFFECTOFF, this does not zero the glare's parameters.
    ShadowMgr_Disable(0);
    ShadowMgr_Disable(1);
    PEffectMgr_Off();
    GlareMgr_Off();
    return Advance();
}

// ---- Sound ----

int CEvtMgr::EVENT_SOUNDREQUEST_func(int argc, const int32_t* args, unsigned int skipping)
{
    // A one-shot sound is dropped while a scene is skipped. The music and loop sound commands
    // ignore the flag, so what they start or stop holds after the skip.
    if (!skipping)
        SoundMgr_SePlay(Arg(argc, args, 0), 0.0f);
    return Advance();
}

int CEvtMgr::EVENT_BGMREQUEST_func(int argc, const int32_t* args, unsigned int)
{
    // The record gives the stream second and may leave it out, for stream 0. EVENT_BGMSTOP has the
    // same default, so a stop without arguments ends what a one-word request began.
    SoundMgr_StreamStart(Arg(argc, args, 1, 0), Arg(argc, args, 0));
    return Advance();
}

int CEvtMgr::EVENT_BGMSTOP_func(int argc, const int32_t* args, unsigned int)
{
    SoundMgr_StreamStop(Arg(argc, args, 0, 0));
    return Advance();
}

// A loop sound plays on a player of its own so that EVENT_LOOPSOUNDSTOP can stop it.
// Without a free player the cue is not started at all: round-robin on no handle, no
// script could stop it. An id of 0 only reserves a player.
int CEvtMgr::EVENT_LOOPSOUNDREQUEST_func(int argc, const int32_t* args, unsigned int)
{
    const int32_t id = Arg(argc, args, 0);
    // The slots belong to m_pCurrent, so a request and its stop must run with the same object
    // there. A handle of 0 or more marks a slot as taken; with all taken, nothing is started.
    for (SEventLoopSound& s : m_pCurrent->loopSound) {
        if (s.handle >= 0)
            continue;
        // Asked for only once a free slot is found, so no player is ever reserved without a place
        // to keep its handle.
        const int handle = SoundMgr_SeGetPlyHandle();
        if (handle < 0) {
            if (id != 0)
                IzPrint("EVENT: no free sound player for loop sound %08x; not started\n", unsigned(id));
            break;
        }
        // Recorded for an id of 0 as well: the slot then holds the reserved player until
        // EVENT_LOOPSOUNDSTOP is called with 0.
        s.handle = handle;
        s.id = id;
        if (id != 0)
            SoundMgr_SeStart(handle, id, 0.0f);
        // One record fills one slot. Requesting the same id twice takes two slots and two players.
        break;
    }
    return Advance();
}

int CEvtMgr::EVENT_LOOPSOUNDSTOP_func(int argc, const int32_t* args, unsigned int)
{
    const int32_t id = Arg(argc, args, 0);
    for (SEventLoopSound& s : m_pCurrent->loopSound) {
        // The handle must be tested as well as the id: a freed slot keeps its old id, and matching
        // on that alone would stop and free a handle of -1.
        if (s.handle < 0 || s.id != id)
            continue;
        // Stopped first and freed second, so that the player is not given back while it still
        // sounds.
        SoundMgr_SeStop(s.handle);
        SoundMgr_SeFreePlyHandle(s.handle);
        s.handle = -1;
        // Only the first match ends, so a sound requested twice needs two stops.
        break;
    }
    return Advance();
}

// ---- Movies ----

int CEvtMgr::EVENT_MOVIELOAD_func(int argc, const int32_t* args, unsigned int)
{
    SofdecMgr_Load(Arg(argc, args, 0), Arg(argc, args, 1), unsigned(Arg(argc, args, 2)),
                   eSfdType(Arg(argc, args, 3, kMovieDefaultType)));
    return Advance();
}

int CEvtMgr::EVENT_MOVIELOADNEXT_func(int argc, const int32_t* args, unsigned int)
{
    SofdecMgr_LoadNext(Arg(argc, args, 0), Arg(argc, args, 1));
    return Advance();
}

int CEvtMgr::EVENT_MOVIEPLAY_func(int argc, const int32_t* args, unsigned int)
{
    SofdecMgr_Play(Arg(argc, args, 0));
    return Advance();
}

int CEvtMgr::EVENT_MOVIEPAUSE_func(int argc, const int32_t* args, unsigned int)
{
    SofdecMgr_Pause(Arg(argc, args, 0), unsigned(Arg(argc, args, 1)));
    return Advance();
}

int CEvtMgr::EVENT_MOVIERELEASE_func(int argc, const int32_t* args, unsigned int)
{
    SofdecMgr_Release(Arg(argc, args, 0));
    return Advance();
}

// ---- Captions and subtitles ----

// The caption's animation for the screen's shape: a5 for ratio class 2, a6 otherwise.
int CEvtMgr::EVENT_TELOPCREATE_func(int argc, const int32_t* args, unsigned int)
{
    STelopCreateParam p{Arg(argc, args, 0), Arg(argc, args, 1), Arg(argc, args, 2), Arg(argc, args, 3),
                        Arg(argc, args, 4), ConfigMgr_GetScreenRatio() == 2 ? Arg(argc, args, 5) : Arg(argc, args, 6)};
    TelopMgr_CreateTelop(&p);
    return Advance();
}

int CEvtMgr::EVENT_TELOPDESTROY_func(int argc, const int32_t* args, unsigned int)
{
    const int32_t id = Arg(argc, args, 0);
    // -1 stands for all captions, so a caption created with that id cannot be removed on its own.
    if (id == -1)
        TelopMgr_KillTelopAll();
    else
        TelopMgr_KillTelopFromID(id);
    return Advance();
}

int CEvtMgr::EVENT_SUBTITLESETUP_func(int argc, const int32_t* args, unsigned int)
{
    STMgr_Setup(Arg(argc, args, 0), Arg(argc, args, 1));
    return Advance();
}

// The first free of the ten text entries; the first entry shows at once, later ones
// wait their turn in the subtitle manager.
int CEvtMgr::EVENT_SUBTITLE_func(int argc, const int32_t* args, unsigned int skipping)
{
    // A skipped scene enters no text, while the subtitle setup and restore commands still run in
    // it.
    if (!skipping)
        STMgr_EntryText(Arg(argc, args, 0), Arg(argc, args, 1), float(Arg(argc, args, 2)), 0.0f, Arg(argc, args, 3));
    return Advance();
}

int CEvtMgr::EVENT_SUBTITLERESTORE_func(int, const int32_t*, unsigned int)
{
    STMgr_Restore();
    return Advance();
}

// ---- Players ----

int CEvtMgr::EVENT_HOLDSTART_func(int argc, const int32_t* args, unsigned int)
{
    SetCreditPanel(0);
    PlMgr_SetHoldMode(IsOn(argc, args, 0) ? 1 : 0);
    return Advance();
}

int CEvtMgr::EVENT_HOLDEND_func(int, const int32_t*, unsigned int)
{
    SetCreditPanel(1);
    PlMgr_ResetHoldMode();
    return Advance();
}

int CEvtMgr::EVENT_SELECTSTART_func(int, const int32_t*, unsigned int)
{
    PlMgr_SetSelectMode();
    return Advance();
}

int CEvtMgr::EVENT_SELECTEND_func(int, const int32_t*, unsigned int)
{
    PlMgr_ResetSelectMode();
    return Advance();
}

int CEvtMgr::EVENT_SWTALKSTART_func(int, const int32_t*, unsigned int)
{
    PlMgr_SetSWTalkMode();
    return Advance();
}

int CEvtMgr::EVENT_SWTALKEND_func(int, const int32_t*, unsigned int)
{
    PlMgr_ResetSWTalkMode();
    return Advance();
}

int CEvtMgr::EVENT_STAGESPRITESET_func(int argc, const int32_t* args, unsigned int)
{
    PlMgr_SetStageSpriteData(Arg(argc, args, 0), Arg(argc, args, 1), Arg(argc, args, 2), Arg(argc, args, 3),
                             Arg(argc, args, 4));
    return Advance();
}

// Both players; the gauge rate comes as a float and the player manager counts it whole.
int CEvtMgr::EVENT_CATCHPLAYER_func(int argc, const int32_t* args, unsigned int)
{
    // The or adds the script bits to whatever a0 holds, so 1 is passed as 0xD and a record cannot
    // clear them. The cast cuts a1 toward zero: 2.9 counts as 2. A missing a4 passes -1.
    if (pPlayerMgr)
        pPlayerMgr->CatchPlayer(2, Arg(argc, args, 0) | kScriptCatchBits, int(ArgF(argc, args, 1, 0.0f)),
                                ArgF(argc, args, 2, 0.0f), float(Arg(argc, args, 3)), -1, -1, Arg(argc, args, 4, -1),
                                -1.0f);
    return Advance();
}

int CEvtMgr::EVENT_RELEASEPLAYER_func(int, const int32_t*, unsigned int)
{
    // A release with no player caught does nothing, so a script may issue it without knowing
    // whether a catch is still on.
    if (PlMgr_IsCatched())
        PlMgr_ReleasePlayer();
    return Advance();
}

// Variable 3 keeps a swing rate as its float bits between records.
int CEvtMgr::EVENT_SWINGRATE_func(int argc, const int32_t* args, unsigned int)
{
    // The value is first fetched from the source in a1, then stored to the target in a0. Players
    // to variable 3 saves the rate, and the reverse restores it. An unknown source stores 0; an
    // unknown target stores nothing.
    float value = 0.0f;
    switch (Arg(argc, args, 1)) {
    case EVKW_SWING_VALUE:
        value = ArgF(argc, args, 2, 0.0f);
        break;
    case EVKW_SWING_VAR3: {
        const int32_t bits = GetVar(3);
        // Copies the bits instead of converting the number; a conversion to integer would lose the
        // fraction. A rate of 1.5 is kept as 0x3FC00000 and reads back exactly.
        __builtin_memcpy(&value, &bits, sizeof value);
        break;
    }
    case EVKW_SWING_PLAYERS:
        value = PlMgr_GetSwingRate();
        break;
    default:
        break;
    }
    switch (Arg(argc, args, 0)) {
    case EVKW_SWING_VAR3: {
        int32_t bits;
        __builtin_memcpy(&bits, &value, sizeof bits);
        SetVar(3, bits);
        break;
    }
    case EVKW_SWING_PLAYERS:
        PlMgr_SetSwingRate(value);
        break;
    default:
        break;
    }
    return Advance();
}

int CEvtMgr::EVENT_PUSHDOWNPLAYER_func(int argc, const int32_t* args, unsigned int)
{
    // The shake sprite is set only when StartPushDown reports success; a refused push-down leaves
    // it alone. The script bits are added to a0 as in EVENT_CATCHPLAYER.
    if (pPlayerMgr &&
        pPlayerMgr->StartPushDown(Arg(argc, args, 0) | kScriptCatchBits, float(Arg(argc, args, 1)), 1.0f,
                                  kPushDownGauge, kPushDownGaugeMax))
        pPlayerMgr->SetShakeSprite();
    return Advance();
}

int CEvtMgr::EVENT_DAMAGEPLAYER_func(int argc, const int32_t* args, unsigned int)
{
    PlMgr_DamagePlayer(Arg(argc, args, 0), Arg(argc, args, 1));
    return Advance();
}

int CEvtMgr::EVENT_PLAYERMSG10_func(int, const int32_t*, unsigned int)
{
    // The message number is fixed by the command and the record's arguments are ignored: 10 here,
    // 11 in the command below.
    PlMgr_SendMessage(2, 10, 0, 0);
    return Advance();
}

int CEvtMgr::EVENT_PLAYERMSG11_func(int, const int32_t*, unsigned int)
{
    PlMgr_SendMessage(2, 11, 0, 0);
    return Advance();
}
