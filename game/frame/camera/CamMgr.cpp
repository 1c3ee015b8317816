/*
 * Owns one camera and one screen per render environment and lends them out by number. CamMgrInit
 * builds the single manager, whose constructor allocates the pairs and then gives them their
 * defaults; SetCam writes a pair into an environment, and CamMgrExit destroys them all. The free
 * getters return null while no manager exists.
 */
#include "game/frame/camera/CamMgr.h"

#include "game/frame/app/Resolution.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyScreen.h"

#include <new>

CCamMgr* g_CamMgr = nullptr;

namespace {

constexpr int kFirstUiScreen = 14;
// With 45 degrees at 8192 units a full turn is 65536, so this is 8192 - 1.
constexpr int kLastUiScreen = 16;
// One unit under 45 degrees, as every camera of the game starts.
constexpr int kDefaultFovy = 8191;

bool InRange(int i) { return i >= 0 && i < CAMMGR_CAMERA_COUNT; }

// Rectangle from the origin and projection centres at the whole-number halves.
void LayOut(HyScreen* screen, unsigned width, unsigned height)
{
    screen->SetRect(0.0f, 0.0f, float(width), float(height));
    screen->SetCenter(float(width / 2), float(height / 2));
    screen->SetCenter2D(float(width / 2), float(height / 2));
}

} // namespace

// The order matters: InitAllCamera reads the pointers that MakeAllCamera sets, and they hold
// nothing valid before that.
CCamMgr::CCamMgr()
{
    MakeAllCamera();
    InitAllCamera();
}

CCamMgr::~CCamMgr()
{
    for (int i = 0; i < CAMMGR_CAMERA_COUNT; ++i) {
        if (m_Camera[i])
            m_Camera[i]->Destroy();
        m_Camera[i] = nullptr;
        if (m_Screen[i])
            m_Screen[i]->Destroy();
        m_Screen[i] = nullptr;
    }
}

void CCamMgr::MakeAllCamera()
{
    for (int i = 0; i < CAMMGR_CAMERA_COUNT; ++i) {
        // A failed allocation leaves null instead of throwing, which is why the loops below and in
        // the destructor test each pointer.
        m_Camera[i] = new (std::nothrow) HyCamera();
        m_Screen[i] = new (std::nothrow) HyScreen();
    }
}

void CCamMgr::InitAllCamera()
{
    unsigned width, height, layoutWidth, layoutHeight;
    GetResolution(&width, &height);
    GetSpriteResolution(&layoutWidth, &layoutHeight);
    for (int i = 0; i < CAMMGR_CAMERA_COUNT; ++i) {
        if (HyCamera* c = m_Camera[i]) {
            c->SetPosition(0.0f, 1.0f, 10.0f);
            c->SetTarget(0.0f, 0.0f, 0.0f);
            c->SetUpVector(0.0f, 1.0f, 0.0f);
            c->SetRoll(0);
            c->SetNNFovy(kDefaultFovy);
            // Divided as floats; whole-number division would turn 1920 by 1080 into 1 instead of
            // about 1.78.
            c->SetNNAspect(float(width) / float(height));
            c->SetNNZNear(1.0f);
            c->SetNNZFar(10000.0f);
        }
        HyScreen* s = m_Screen[i];
        if (!s)
            continue;
        if (i >= kFirstUiScreen && i <= kLastUiScreen) {
            LayOut(s, layoutWidth, layoutHeight);
            s->SetDispRect(0.0f, 0.0f, float(width), float(height));
        } else {
            LayOut(s, width, height);
        }
    }
}

int CCamMgr::SetCam(HyEnv* env, int i)
{
    if (!InRange(i) || !env)
        return 0;
    // The environment only borrows the pair, so it must not use these pointers after CamMgrExit.
    env->m_camera = m_Camera[i];
    env->m_screen = m_Screen[i];
    return 1;
}

HyCamera* CCamMgr::GetCameraPtr(int i) const { return InRange(i) ? m_Camera[i] : nullptr; }
HyScreen* CCamMgr::GetScreenPtr(int i) const { return InRange(i) ? m_Screen[i] : nullptr; }

void CamMgrInit()
{
    // A repeated call keeps the existing manager, and with it the pointers already lent out.
    if (!g_CamMgr)
        g_CamMgr = new (std::nothrow) CCamMgr;
}

void CamMgrExit()
{
    delete g_CamMgr;
    // Cleared so that the getters return null again and a later CamMgrInit can build a new
    // manager.
    g_CamMgr = nullptr;
}

HyCamera* CamMgr_GetCameraPtr(int i) { return g_CamMgr ? g_CamMgr->GetCameraPtr(i) : nullptr; }
HyScreen* CamMgr_GetScreenPtr(int i) { return g_CamMgr ? g_CamMgr->GetScreenPtr(i) : nullptr; }
