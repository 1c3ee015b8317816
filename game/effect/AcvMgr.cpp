/*
 * Sets up and tears down the effect runtime around one momentum server. AcvMgrInit builds the
 * manager, whose constructor starts Corvenna, fills a server from the static class table, makes it
 * the default and opens the Ack library; AcvMgrExit undoes this through the destructor. Effect
 * code gets at the server either as the library's default or through GetAckMomServer, and both
 * refer to the same object, which the manager owns. Init must come before any use of the server,
 * and nothing may hold on to the server past Exit.
 */
#include "game/effect/AcvMgr.h"

#include <iterator>

#include "game/effect/acm_camera_motion.h"
#include "game/effect/acm_ribbon.h"
#include "game/effect/acm_scene_state.h"
#include "game/effect/acm_screen_texture.h"
#include "game/effect/acm_tex_screen.h"
#include "game/effect/acm_translate_erase.h"
#include "game/effect/acm_translate_wrap.h"
#include "game/frame/render/Corvenna.h"
#include "utility/mistrel/AckTrunk.h"
#include "utility/mistrel/momentum/acm_blur_belt.h"
#include "utility/mistrel/momentum/acm_camera.h"
#include "utility/mistrel/momentum/acm_flare.h"
#include "utility/mistrel/momentum/acm_line.h"
#include "utility/mistrel/momentum/acm_matcolor.h"
#include "utility/mistrel/momentum/acm_motion.h"
#include "utility/mistrel/momentum/acm_particle.h"
#include "utility/mistrel/momentum/acm_place.h"
#include "utility/mistrel/momentum/acm_place_polygon_shaped.h"
#include "utility/mistrel/momentum/acm_polygon.h"
#include "utility/mistrel/momentum/acm_rotate.h"
#include "utility/mistrel/momentum/acm_scale.h"
#include "utility/mistrel/momentum/acm_scene.h"
#include "utility/mistrel/momentum/acm_sendparam.h"
#include "utility/mistrel/momentum/acm_sparkle_tail.h"
#include "utility/mistrel/momentum/acm_tail.h"
#include "utility/mistrel/momentum/acm_texture.h"
#include "utility/mistrel/momentum/acm_thunder.h"
#include "utility/mistrel/momentum/acm_translate.h"
#include "utility/mistrel/momentum/acm_translate_goal.h"
#include "utility/mistrel/momentum/acm_uv.h"

// Null before AcvMgrInit and after AcvMgrExit, and GetAckMomServer relies on that to answer null
// outside the manager's life. Only those two functions here write it.
CAcvMgr* g_AcvMgr = nullptr;

// The order is the data's contract only through the two repeated entries: the
// first of each stays.
const AcvMomentumClass kAcvSystemMomentums[] = {
    {_acmTranslateNormal::SetUp, _acmTranslateNormal::GetId}, // 0
    {_acmTranslateAdd::SetUp, _acmTranslateAdd::GetId}, // 1
    {_acmTranslateAccel::SetUp, _acmTranslateAccel::GetId}, // 2
    {_acmTranslateRandomNormal::SetUp, _acmTranslateRandomNormal::GetId}, // 3
    {_acmTranslateRandomAdd::SetUp, _acmTranslateRandomAdd::GetId}, // 4
    {_acmTranslateRandomAccel::SetUp, _acmTranslateRandomAccel::GetId}, // 5
    {_acmTranslateSin::SetUp, _acmTranslateSin::GetId}, // 6
    {_acmTranslateRandomSin::SetUp, _acmTranslateRandomSin::GetId}, // 7
    {_acmTranslateGoal::SetUp, _acmTranslateGoal::GetId}, // 8
    {_acmTranslateSpline::SetUp, _acmTranslateSpline::GetId}, // 9
    {_acmTranslateAddGoal::SetUp, _acmTranslateAddGoal::GetId}, // 10
    {_acmTranslateRandomGoal::SetUp, _acmTranslateRandomGoal::GetId}, // 11
    {_acmTranslateSpline::SetUp, _acmTranslateSpline::GetId}, // 9
    {_acmTranslateWrap::SetUp, _acmTranslateWrap::GetId}, // 810001
    {_acmTranslateErase::SetUp, _acmTranslateErase::GetId}, // 5080
    {_acmRotateAdd::SetUp, _acmRotateAdd::GetId}, // 21
    {_acmRotateNormal::SetUp, _acmRotateNormal::GetId}, // 20
    {_acmRotateAdd::SetUp, _acmRotateAdd::GetId}, // 21
    {_acmRotateAccel::SetUp, _acmRotateAccel::GetId}, // 22
    {_acmRotateRandomNormal::SetUp, _acmRotateRandomNormal::GetId}, // 23
    {_acmRotateRandomAdd::SetUp, _acmRotateRandomAdd::GetId}, // 24
    {_acmRotateRandomAccel::SetUp, _acmRotateRandomAccel::GetId}, // 25
    {_acmRotateSin::SetUp, _acmRotateSin::GetId}, // 26
    {_acmRotateRandomSin::SetUp, _acmRotateRandomSin::GetId}, // 27
    {_acmRotateGoal::SetUp, _acmRotateGoal::GetId}, // 28
    {_acmRotateRandomGoal::SetUp, _acmRotateRandomGoal::GetId}, // 29
    {_acmRotateAddGoal::SetUp, _acmRotateAddGoal::GetId}, // 30
    {_acmRotateErase::SetUp, _acmRotateErase::GetId}, // 31
    {_acmScaleAdd::SetUp, _acmScaleAdd::GetId}, // 41
    {_acmScaleAccel::SetUp, _acmScaleAccel::GetId}, // 42
    {_acmScaleAddGoal::SetUp, _acmScaleAddGoal::GetId}, // 50
    {_acmScaleGoal::SetUp, _acmScaleGoal::GetId}, // 48
    {_acmScaleNormal::SetUp, _acmScaleNormal::GetId}, // 40
    {_acmScaleRandomAccel::SetUp, _acmScaleRandomAccel::GetId}, // 45
    {_acmScaleRandomAdd::SetUp, _acmScaleRandomAdd::GetId}, // 44
    {_acmScaleRandomGoal::SetUp, _acmScaleRandomGoal::GetId}, // 49
    {_acmScaleRandomNormal::SetUp, _acmScaleRandomNormal::GetId}, // 43
    {_acmScaleRandomSin::SetUp, _acmScaleRandomSin::GetId}, // 47
    {_acmScaleSin::SetUp, _acmScaleSin::GetId}, // 46
    {_acmPlaceFanShaped::SetUp, _acmPlaceFanShaped::GetId}, // 60
    {_acmPlaceLineShaped::SetUp, _acmPlaceLineShaped::GetId}, // 61
    {_acmPlaceSelectLocation::SetUp, _acmPlaceSelectLocation::GetId}, // 62
    {_acmPlacePolygonShaped::SetUp, _acmPlacePolygonShaped::GetId}, // 63
    {_acmCameraPosition::SetUp, _acmCameraPosition::GetId}, // 450
    {_acmCameraTarget::SetUp, _acmCameraTarget::GetId}, // 451
    {_acmCameraRoll::SetUp, _acmCameraRoll::GetId}, // 452
    {_acmTurnCamera::SetUp, _acmTurnCamera::GetId}, // 150
    {_acmCameraContactLens::SetUp, _acmCameraContactLens::GetId}, // 612
    {_acmUvScrollByCameraDirection::SetUp, _acmUvScrollByCameraDirection::GetId}, // 300
    {_acmPointLightDirect::SetUp, _acmPointLightDirect::GetId}, // 370
    {_zellacmParallelLightDirect::SetUp, _zellacmParallelLightDirect::GetId}, // 371
    {_zellacmAmbientLightDirect::SetUp, _zellacmAmbientLightDirect::GetId}, // 372
    {_acmSpecularLightDirect::SetUp, _acmSpecularLightDirect::GetId}, // 373
    {_acmLightIDSetDirect::SetUp, _acmLightIDSetDirect::GetId}, // 374
    {_acmDetachCoordinate::SetUp, _acmDetachCoordinate::GetId}, // 602
    {_acmUvScrollSin::SetUp, _acmUvScrollSin::GetId}, // 302
    {_acmUvScrollNormal::SetUp, _acmUvScrollNormal::GetId}, // 301
    {_acmUvSet::SetUp, _acmUvSet::GetId}, // 303
    {_acmFogSet::SetUp, _acmFogSet::GetId}, // 401
    {_zellacmFogSetR::SetUp, _zellacmFogSetR::GetId}, // 400
    {_acmMaterialColorNormal::SetUp, _acmMaterialColorNormal::GetId}, // 200
    {_acmMaterialColorSin::SetUp, _acmMaterialColorSin::GetId}, // 201
    {_acmMaterialColorRandomNormal::SetUp, _acmMaterialColorRandomNormal::GetId}, // 202
    {_acmMaterialColorRandomSin::SetUp, _acmMaterialColorRandomSin::GetId}, // 203
    {_acmMaterialColorGoal::SetUp, _acmMaterialColorGoal::GetId}, // 204
    {_acmMaterialColorRandomGoal::SetUp, _acmMaterialColorRandomGoal::GetId}, // 205
    {_acmMaterialColorSetByCamDist::SetUp, _acmMaterialColorSetByCamDist::GetId}, // 206
    {_acmMaterialColorSetByCamDire::SetUp, _acmMaterialColorSetByCamDire::GetId}, // 207
    {_acmMotionFrameSet::SetUp, _acmMotionFrameSet::GetId}, // 502
    {_acmMotionSet::SetUp, _acmMotionSet::GetId}, // 500
    {_acmModelMotionSet::SetUp, _acmModelMotionSet::GetId}, // 501
    {_acmCameraNoAspectMotionSet::SetUp, _acmCameraNoAspectMotionSet::GetId}, // 5000
    {_acmParticleBillboardEx::SetUp, _acmParticleBillboardEx::GetId}, // 101
    {_acmParticleBillboardPV::SetUp, _acmParticleBillboardPV::GetId}, // 103
    {_acmParticleBillboardND::SetUp, _acmParticleBillboardND::GetId}, // 106
    {_acmBlurBelt::SetUp, _acmBlurBelt::GetId}, // 120
    {_acmSparklingTail::SetUp, _acmSparklingTail::GetId}, // 105
    {_acmBillboardTail::SetUp, _acmBillboardTail::GetId}, // 122
    {_acmTexScreen::SetUp, _acmTexScreen::GetId}, // 611
    {_acmTexScreen_2::SetUp, _acmTexScreen_2::GetId}, // 5021
    {_acmTexScreenP::SetUp, _acmTexScreenP::GetId}, // 5022
    {_acmLineEx::SetUp, _acmLineEx::GetId}, // 102
    {_acmModelSet::SetUp, _acmModelSet::GetId}, // 230
    {_acmTextureSurfaceAnimation::SetUp, _acmTextureSurfaceAnimation::GetId}, // 250
    {_acmTextureSurfaceAnimationEasy::SetUp, _acmTextureSurfaceAnimationEasy::GetId}, // 253
    {_acmTextureSet::SetUp, _acmTextureSet::GetId}, // 256
    {_acmTexturePatternAnimation::SetUp, _acmTexturePatternAnimation::GetId}, // 251
    {_acmTexturePatternAnimationEasy::SetUp, _acmTexturePatternAnimationEasy::GetId}, // 254
    {_acmTextureListAnimation::SetUp, _acmTextureListAnimation::GetId}, // 255
    {_acmScreenPerspective::SetUp, _acmScreenPerspective::GetId}, // 550
    {_acmTimeRate::SetUp, _acmTimeRate::GetId}, // 650
    {_acmThunder::SetUp, _acmThunder::GetId}, // 600
    {_acmLensFlare::SetUp, _acmLensFlare::GetId}, // 613
    {_acmBackgroundColorSet::SetUp, _acmBackgroundColorSet::GetId}, // 607
    {_acmSendParamAccel::SetUp, _acmSendParamAccel::GetId}, // 702
    {_acmSendParamAdd::SetUp, _acmSendParamAdd::GetId}, // 701
    {_acmSendParamAddGoal::SetUp, _acmSendParamAddGoal::GetId}, // 709
    {_acmSendParamEqualSpace::SetUp, _acmSendParamEqualSpace::GetId}, // 712
    {_acmSendParamGoal::SetUp, _acmSendParamGoal::GetId}, // 708
    {_acmSendParamNormal::SetUp, _acmSendParamNormal::GetId}, // 700
    {_acmSendParamRandomAccel::SetUp, _acmSendParamRandomAccel::GetId}, // 706
    {_acmSendParamRandomAdd::SetUp, _acmSendParamRandomAdd::GetId}, // 705
    {_acmSendParamRandomGoal::SetUp, _acmSendParamRandomGoal::GetId}, // 711
    {_acmSendParamRandomNormal::SetUp, _acmSendParamRandomNormal::GetId}, // 704
    {_acmSendParamRandomSin::SetUp, _acmSendParamRandomSin::GetId}, // 707
    {_acmSendParamSin::SetUp, _acmSendParamSin::GetId}, // 703
    {_acmSendParamSpline::SetUp, _acmSendParamSpline::GetId}, // 710
    {_zelllightvector::SetUp, _zelllightvector::GetId}, // 351
    {_zelllightcolor::SetUp, _zelllightcolor::GetId}, // 352
    {_zelllightset::SetUp, _zelllightset::GetId}, // 350
    {_zelllightrange::SetUp, _zelllightrange::GetId}, // 353
    {_acmTextureSwap::SetUp, _acmTextureSwap::GetId}, // 810003
    {_acmTextureCopy::SetUp, _acmTextureCopy::GetId}, // 810004
    {_acmPostEffect::SetUp, _acmPostEffect::GetId}, // 810008
    {_zellacmPostEffect2::SetUp, _zellacmPostEffect2::GetId}, // 5001
    {_acmBlurBelt2::SetUp, _acmBlurBelt2::GetId}, // 5031
    {_zellacmZellgetobject::SetUp, _zellacmZellgetobject::GetId}, // 5002
    {_zellacmShadowSet::SetUp, _zellacmShadowSet::GetId}, // 5003
    {_zellacmShadowCtrl::SetUp, _zellacmShadowCtrl::GetId}, // 5004
    {_zellacmUserUniformSet::SetUp, _zellacmUserUniformSet::GetId}, // 5008
    {_acmScratch::SetUp, _acmScratch::GetId}, // 5032
};
// Counts table rows, not distinct classes: _acmTranslateSpline and _acmRotateAdd are listed twice,
// so the value is two higher than the number of different momentums. It follows the table by
// itself when a row is added or removed.
const unsigned int kAcvSystemMomentumCount = unsigned(std::size(kAcvSystemMomentums));

// Registers the whole table with the given server, row by row from the top. The result only tells
// whether there was a server to fill: 0 for null, otherwise 1. It is not a count, and it does not
// reflect what the single AttachMomentum calls did, so a caller cannot use it to learn that one
// class was turned down.
int _acvAttachAllSystemMomentums(AckMomServer* server)
{
    if (!server) {
        return 0;
    }
    // Table order is attach order, which matters for the repeated rows: the earlier _acmRotateAdd
    // row, placed before _acmRotateNormal, reaches the server ahead of the later one. A new
    // momentum class needs only a row in the table, with the SetUp and GetId of the same class;
    // pairing functions of two classes would register one class's set-up under the other's id.
    for (const AcvMomentumClass& c : kAcvSystemMomentums) {
        server->AttachMomentum(c.setUp, c.getId);
    }
    return 1;
}

// Returns a server that is already filled and already the default, or null if none could be made.
// The caller owns it: making it the default hands out a second pointer but not the duty to delete
// it, which stays with the manager's destructor.
AckMomServer* CAcvMgr::MakeServer()
{
    AckMomServer* server = new AckMomServer;
    // With no server both steps are skipped, so a null is never installed as the default. The
    // manager then lives on with m_server null, and the destructor and GetAckMomServer both allow
    // for that.
    if (server) {
        // Filling comes before the server is made the default, so code that asks for the default
        // server cannot get one with an empty or half-filled class list.
        _acvAttachAllSystemMomentums(server);
        AckSetDefaultMomentumServer(server);
    }
    return server;
}

// The framework draws a queued trunk only through the hooks the effect runtime
// installs; without them every effect the game queues stays unseen.
CAcvMgr::CAcvMgr() : m_server(nullptr)
{
    // The three steps build on each other from here: Corvenna first, then the server, then the
    // library. The destructor takes them down in the opposite order, so a new step added here
    // needs its counterpart at the mirrored place there.
    InitCorvenna();
    m_server = MakeServer();
    AckOpenLibrary();
}

// The default server is let go with it, so no trunk finds a freed server and a
// later manager can make its own the default.
CAcvMgr::~CAcvMgr()
{
    // The library was opened last and is closed first, while the server and Corvenna still exist.
    // Anything it does on closing can therefore still reach them.
    AckCloseLibrary();
    // The default is erased only if it is still this manager's server; if other code has installed
    // another one since, that one stays in place. The null test matters when no server was made: a
    // null default would otherwise compare equal to the null m_server and be erased for nothing.
    if (m_server && _ackGetDefaultMomentumServer() == m_server) {
        AckEraseDefaultMomentumServer();
    }
    // Deletion has to follow the erase above. The other way round, the library's default would
    // point at freed memory for a moment, and the comparison would use a pointer that is no longer
    // valid.
    delete m_server;
    m_server = nullptr;
    ExitCorvenna();
}

// The global is assigned only after the constructor has returned, so on the first call
// GetAckMomServer still gives null while the manager is being built; code run from the constructor
// has to use the default server instead. Call it once for each AcvMgrExit, since a second call
// would replace the pointer without deleting the first manager.
void AcvMgrInit() { g_AcvMgr = new CAcvMgr; }

void AcvMgrExit()
{
    // The global still points at the manager while its destructor runs and is cleared afterwards.
    // With no manager the delete does nothing, so an exit without an init has no effect, and an
    // init after this starts afresh.
    delete g_AcvMgr;
    g_AcvMgr = nullptr;
}

// Null has two causes: there is no manager, or the manager could not make its server. Callers
// should test the result and not keep it beyond AcvMgrExit, which deletes the server.
AckMomServer* GetAckMomServer() { return g_AcvMgr ? g_AcvMgr->m_server : nullptr; }
