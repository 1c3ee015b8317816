// The operator's test program: starts the managers, opens the game-mode screen the
// DIP switches choose and runs the GAME TEST MODE tree until EXIT.
#include "platform/PlGlx.h"
#include "platform/PlSimCabinet.h"
#include "platform/PlSystem.h"
#include "system/IzError.h"
#include "system/iz_timer.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "testmode/tm_modectrl.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <xmmintrin.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // The shared libraries report through the system library's print; this program
    // says what it has to say itself, on standard output.
    _izErrorSetSilentPrints(1);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);

    // The records of one state folder have one writer: a second program leaves it alone.
    if (!PlTakeStateFolder("testmode"))
        return 1;

    memset(JvsMgr_GetArcadeContext(1), 0, sizeof(ARCADE_CONTEXT));
    JvsMgr_Init();
    JvsMgr_PowOnInit();
    const TmGameMode& mode = TmGameModeFor(JvsMgr_GetArcadeContext(1)->dipsw);
    ConfigMgr_Init(mode.width, mode.height);
    IzTimerInitialize(nullptr);
    IzTimerClear();

    PlGlxChooseRenderer();
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(static_cast<int>(mode.width), static_cast<int>(mode.height));
    glutInitWindowPosition(0, 0);

    MODECTRL modeCtrl;

    glutGameModeString(mode.mode);
    glutEnterGameMode();
    if (!glutGameModeGet(GLUT_GAME_MODE_ACTIVE)) {
        // Servers without mode switching (Xvfb among them): a window of the mode's size.
        printf("Game mode %s is not available; using a %ux%u window\n", mode.mode, mode.width, mode.height);
        glutCreateWindow("testmode");
        TmPaceFrames(true);
    }
    PlSimCabinetAttachWindow(static_cast<unsigned long>(glXGetCurrentDrawable()));
    glutDisplayFunc(OnDisplay);
    glutIdleFunc(OnIdle);
    glutKeyboardFunc(OnKeyboard);
    glutSetCursor(GLUT_CURSOR_NONE);
    glViewport(0, 0, static_cast<GLsizei>(mode.width), static_cast<GLsizei>(mode.height));

    modeCtrl.m_Draw.Init(0);
    OnInit();

    printf("Enter main loop\n");
    glutMainLoop();
    printf("Leave main loop\n");
    OnExit();
}
