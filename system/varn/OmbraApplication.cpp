/*
 * Takes the program from start to shut-down. Create starts the system library and makes the
 * window; Run calls Initialize, repeats events, servers and Process until m_quit is set, and ends
 * with Finalize. The base class fixes this order and leaves the operations to virtual methods. The
 * server switches are read at start, in each active frame and at the end, so they need to keep
 * their values throughout.
 */
#include "system/varn/OmbraApplication.h"

#include "system/IzFileServer.h"
#include "system/IzMouse.h"
#include "system/IzPad.h"
#include "system/IzSystem.h"
#include "system/varn/IzKeybd.h"

namespace {

// The katakana words for "sample framework", in Shift-JIS.
const char kDefaultTitle[] = "\x83\x54\x83\x93\x83\x76\x83\x8B\x83\x74\x83\x8C\x81\x5B\x83\x80\x83\x8F\x81\x5B\x83\x4E";

// Only 0 selects the default: a width of 0 becomes 640, while 800 stays 800.
int OrDefault(int value, int fallback) { return value != 0 ? value : fallback; }

} // namespace

// The title is kept as a pointer, so the caller's text must outlive this object. The cursor modes
// start out different (0 requested, 1 current), which makes the first active frame hide the
// pointer.
OmbraApplicationBase::OmbraApplicationBase(char* title, int windowWidth, int windowHeight, int screenWidth,
                                           int screenHeight, int refreshRate, int argc, char** argv)
    : m_appName("Ombra Application Base Sample"), m_title(title ? title : kDefaultTitle),
      m_windowWidth(OrDefault(windowWidth, 640)), m_windowHeight(OrDefault(windowHeight, 480)),
      m_screenWidth(OrDefault(screenWidth, 640)), m_screenHeight(OrDefault(screenHeight, 480)),
      m_refreshRate(OrDefault(refreshRate, 60)), m_quit(0), m_keyboardSwitch(1), m_mouseSwitch(1),
      m_requestedCursorMode(0), m_currentCursorMode(1), m_padSwitch(1), m_fileServerSwitch(1), m_active(1),
      m_display(nullptr), m_window(0), m_context(nullptr), m_argc(argc), m_argv(argv), m_createArg(nullptr),
      m_windowClosed(0)
{
}

OmbraApplicationBase::~OmbraApplicationBase() { m_tag = IZ_TAG_DEAD; }

bool OmbraApplicationBase::FrameMove() { return true; }

bool OmbraApplicationBase::Render() { return true; }

int OmbraApplicationBase::Create(int* arg)
{
    m_createArg = arg;
    // Comes before the window so that error output is already up while the window is made.
    IzSystemInitWin(arg);
    return GenerateWindow(arg) ? 1 : 0;
}

int OmbraApplicationBase::Run()
{
    // The loop lives on the window's events; when Create did not get as far as a
    // window there is nothing to run frames in.
    if (!m_display || !m_window) {
        IzErrorPrint("Run(): no window; the frame loop is skipped.");
        return 0;
    }
    // A failed Initialize, or a quit already requested, skips the loop but still reaches Finalize.
    if (Initialize() && !m_quit) {
        for (;;) {
            // A close by the window manager ends the run in order, like the exit flag;
            // its default would kill the connection and skip the shut-down.
            if (_izApplicationDispatchEvents(m_display)) {
                m_windowClosed = 1;
                m_quit = 1;
            }
            // While inactive, the servers and Process pause, but events and the quit flag are
            // still handled.
            if (m_active) {
                BeginFrame();
                // The servers step after the events are dispatched and before Process, so a key
                // event that has just arrived is visible to this frame's logic.
                if (m_fileServerSwitch)
                    IzFileServerExecute();
                if (m_padSwitch)
                    IzPadServerExecute();
                if (m_mouseSwitch)
                    IzMouseServerExecute();
                if (m_keyboardSwitch)
                    IzKeybdServerExecute();
                if (m_requestedCursorMode != m_currentCursorMode) {
                    ChangeMouseCursorDisplay(unsigned(m_requestedCursorMode));
                    m_currentCursorMode = m_requestedCursorMode;
                }
                // The result is not used; a frame that wants to end the run sets m_quit.
                Process();
                EndFrame();
            }
            // Tested at the bottom, so a quit raised during the frame still gets its EndFrame.
            if (m_quit)
                break;
        }
    }
    Finalize();
    return 0;
}

OmbraApplication::OmbraApplication(char* title, int windowWidth, int windowHeight, int screenWidth,
                                   int screenHeight, int refreshRate, int argc, char** argv)
    : OmbraApplicationBase(title, windowWidth, windowHeight, screenWidth, screenHeight, refreshRate, argc, argv)
{
}

OmbraApplication::~OmbraApplication() { m_tag = IZ_TAG_DEAD; }

bool OmbraApplication::OneTimeSceneInit()
{
    // The window must exist by now, since its handle is passed to the input servers.
    _IzPadSetWindowHandle(m_window);
    if (m_mouseSwitch) {
        IzMouseServerInitLibrary(m_window);
        IzMouseServerInit();
    }
    if (m_keyboardSwitch) {
        // Must precede IzKeybdServerInit: it sets the current server pointer to null and would
        // lose a server already made.
        IzKeybdServerInitLibrary(m_window);
        IzKeybdServerInit();
    }
    // Runs even with the pad switched off; only the server itself depends on the switch.
    IzPadServerInitLibrary();
    if (m_padSwitch)
        IzPadServerInit();
    return true;
}

bool OmbraApplication::Initialize()
{
    if (m_fileServerSwitch)
        IzFileServerInit();
    return true;
}

// When FrameMove returns false, Render is skipped for that frame only.
bool OmbraApplication::Process() { return FrameMove() && Render(); }

bool OmbraApplication::Finalize()
{
    if (m_padSwitch)
        IzPadServerFinish();
    if (m_fileServerSwitch)
        IzFileServerFinish();
    if (m_keyboardSwitch) {
        // May turn the display's key auto-repeat back on, so the X connection must still be open.
        IzKeybdServerFinish();
        IzKeybdServerFinishLibrary();
    }
    if (m_mouseSwitch) {
        IzMouseServerFinish();
        IzMouseServerFinishLibrary();
    }
    // Comes last because it resets the heap and error modules, which the servers may still use
    // while finishing.
    IzSystemFinishWin();
    return true;
}

bool OmbraApplication::BeginFrame() { return true; }

bool OmbraApplication::EndFrame() { return true; }

bool OmbraApplication::ChangeMouseCursorDisplay(unsigned int show)
{
    // Any nonzero request shows the arrow; 0 picks the blank cursor.
    smpGlxSetCursor(m_display, m_window, show ? 1 : 101);
    return true;
}

bool OmbraApplication::Initialize3DEnvironment() { return true; }

void OmbraApplication::Cleanup3DEnvironment() {}
