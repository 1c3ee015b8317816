// The camera manager: eighteen framework cameras and screens numbered as the render
// environments that show them, made once at graphics start-up and kept for the whole
// run. Binding camera and screen i to an environment is what makes it renderable.
#pragma once

class HyCamera;
class HyScreen;
class HyEnv;

constexpr int CAMMGR_CAMERA_COUNT = 18;

class CCamMgr {
public:
    CCamMgr();
    ~CCamMgr();

    void MakeAllCamera();
    // The defaults every owner starts from: a 45-degree camera at (0, 1, 10) on the
    // display's aspect; screens over the display, the UI layers 14 to 16 laid out in
    // the 2-D layout size and shown over the whole display.
    void InitAllCamera();
    // 0 for a number outside 0..17 or no environment.
    int SetCam(HyEnv* env, int i);
    HyCamera* GetCameraPtr(int i) const;
    HyScreen* GetScreenPtr(int i) const;

    HyCamera* m_Camera[CAMMGR_CAMERA_COUNT];
    HyScreen* m_Screen[CAMMGR_CAMERA_COUNT];
};

extern CCamMgr* g_CamMgr;

void CamMgrInit();
void CamMgrExit();
// Null outside 0..17 and before the manager exists.
HyCamera* CamMgr_GetCameraPtr(int i);
HyScreen* CamMgr_GetScreenPtr(int i);
