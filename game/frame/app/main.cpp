// The game program: brings the I/O board up far enough to read the DIP switches,
// opens the window at the size they choose, runs the game until the test switch, a
// signal or a closed window ends it, tears everything down in order and leaves the
// marker that tells the boot script to start the test program.
#include "game/frame/app/GunGameHost.h"
#include "game/frame/app/MyApp.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "game/frame/ui/UiGameHost.h"
#include "platform/PlSystem.h"
#include "system/IzError.h"

#include <xmmintrin.h>

namespace {

char kTitle[] = "ZeLL(VARNHOLM)";
constexpr const char* kMarkerFile = "/tmp/orvoboot/test";
// Returned after a closed window, which no cabinet has: the boot script then stops.
constexpr int kWindowClosedResult = 3;

} // namespace

int main(int argc, char** argv)
{
    _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
    // The records of one state folder have one writer: a second program leaves it alone.
    if (!PlTakeStateFolder("game"))
        return 1;
    AppHoldExitSignals();
    bHaveJvs = 1;
    bEnableJvs = 0;
    JvsMgr_Init();
    JvsMgr_PowOnInit();
    SetInitialResolution(argc, argv);
    SetResolutionType(ResolutionTypeFromDipsw(CJvsMgr::GetArcadeContext(1)->dipsw));
    unsigned windowWidth, windowHeight, crtWidth, crtHeight;
    GetAllWinResolution(&windowWidth, &windowHeight);
    GetCrtResolution(&crtWidth, &crtHeight);
    ConfigMgr_Init(windowWidth, windowHeight);
    UiHost_InstallGame();
    GunMgr_InstallGameHost();

    myapp = new MyApp(kTitle, int(windowWidth), int(windowHeight), int(crtWidth), int(crtHeight), 60, argc, argv);
    // Without the mode switch the window keeps the screen's mode; the game runs all the same.
    myapp->Create(nullptr);
    const int result = myapp->Run();
    const bool closed = myapp->m_windowClosed != 0;
    delete myapp;
    myapp = nullptr;

    ConfigMgr_Finish();
    JvsMgr_Finish();
    if (!PlCreateMarkerFile(kMarkerFile))
        IzErrorPrint("main: cannot create the marker %s", kMarkerFile);
    return closed ? kWindowClosedResult : result;
}
