/*
 * Runs the test program from GLUT's callbacks, which reach the one controller through
 * MODECTRL::m_this. OnIdle asks for a redraw, and OnDisplay then steps the managers, runs the menu
 * tree for a frame and swaps buffers. OnInit has to come before the main loop, since it starts the
 * managers that those frames step. When the tree finishes, it is either rebuilt or m_Exit is set,
 * and OnDisplay then shuts the managers down and ends the process.
 */
#include "testmode/tm_modectrl.h"

#include "platform/PlSystem.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "game/player/GunMgr.h"
#include "testmode/tm_orvodraw.h"

#include <GL/freeglut.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

MODECTRL* MODECTRL::m_this = nullptr;

namespace {

// Game mode swaps buffers with the display's 60 Hz; a window swaps at once, so the
// idle step holds the frames to the cabinet's pace itself.
bool g_paceFrames = false;
PlFramePacer g_framePacer(PL_FRAME_NANOS_60HZ);

} // namespace

void TmPaceFrames(bool on) { g_paceFrames = on; }

void TmSetTestModeFlag(unsigned flag)
{
    if (pJvsMgr)
        pJvsMgr->SetTestModeFlag(flag);
}

MODECTRL::MODECTRL() : m_Child(nullptr), m_Exit(0) { m_this = this; }

MODECTRL::~MODECTRL()
{
    delete m_Child;
    m_Child = nullptr;
    m_this = nullptr;
}

void MODECTRL::OnInit()
{
    JvsMgr_ReqStart();
    // Blocks until the I/O start has finished, so the steps below run after it.
    while (!JvsMgr_CheckStart()) {
    }
    TmSetTestModeFlag(1);
    ConfigMgr_DeviceStart();
    new_GunMgr();
}

void MODECTRL::OnTick()
{
    JvsMgr_ExecServer();
    ConfigMgr_ExecServer();
    IzArcadeServerExecute();
}

void MODECTRL::OnRender()
{
    if (m_Exit)
        return;
    // Built on the first frame rather than in the constructor, once OnInit has the managers
    // running.
    if (!m_Child)
        m_Child = new GAMETEST;
    m_Child->Server();
    TmDrawStorageFault();
    GAMETEST* child = static_cast<GAMETEST*>(m_Child);
    if (!child->m_Finished)
        return;
    // Read before the delete, since the choice lives in the child.
    int next = child->m_NextMode;
    delete m_Child;
    m_Child = nullptr;
    if (next == MD_GAMETEST) {
        printf("MODECTRL::OnRender MD_GAMETEST\n");
        TmSetTestModeFlag(1);
        m_Child = new GAMETEST;
    } else {
        printf("MODECTRL::OnRender MD_EXIT\n");
        TmSetTestModeFlag(0);
        m_Exit = 1;
    }
}

void MODECTRL::OnIdle() { IzArcadeServerIdleExecute(); }

void MODECTRL::OnKeyboard(unsigned char key, int x, int y)
{
    if (m_Child)
        m_Child->OnKeyboard(key, x, y);
}

void MODECTRL::OnExit()
{
    if (glutGameModeGet(GLUT_GAME_MODE_ACTIVE))
        glutLeaveGameMode();
    delete_GunMgr();
    ConfigMgr_Finish();
    JvsMgr_Finish();
}

const TmGameMode& TmGameModeFor(uint8_t dipsw)
{
    static const TmGameMode kModes[8] = {
        {"640x480:32@60", 640, 480},   {"800x480:32@60", 800, 480},   {"1024x768:32@60", 1024, 768},
        {"1280x768:32@60", 1280, 768}, {"800x600:32@60", 800, 600},   {"1024x600:32@60", 1024, 600},
        {"1280x1024:32@60", 1280, 1024}, {"1360x768:32@60", 1360, 768},
    };
    // The mask and shift leave 0 to 7, so the index fits the table: 0x40 gives 2, the 1024x768
    // row.
    return kModes[(dipsw & 0xE0) >> 5];
}

void OnDisplay()
{
    if (MODECTRL::m_this) {
        MODECTRL::m_this->OnTick();
        MODECTRL::m_this->OnRender();
    }
    glutSwapBuffers();
    if (MODECTRL::m_this && MODECTRL::m_this->m_Exit == 1)
        OnExit();
}

void OnIdle()
{
    if (g_paceFrames)
        g_framePacer.Wait();
    glutPostRedisplay();
    if (MODECTRL::m_this)
        MODECTRL::m_this->OnIdle();
}

void OnKeyboard(unsigned char key, int x, int y)
{
    if (MODECTRL::m_this)
        MODECTRL::m_this->OnKeyboard(key, x, y);
}

void OnExit()
{
    if (MODECTRL::m_this)
        MODECTRL::m_this->OnExit();
    // Failure is ignored: the boot script only looks for the file, and the test
    // program's status stays 0 whatever happens to it.
    PlCreateMarkerFile(TM_EXIT_MARKER);
    fflush(stdout);
    // exit does not unwind main, so the destructor of its local controller does not run on this
    // path.
    exit(0);
}

void OnInit()
{
    if (MODECTRL::m_this)
        MODECTRL::m_this->OnInit();
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glFlush();
}

