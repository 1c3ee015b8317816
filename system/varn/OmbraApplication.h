// The program's outer shell: one object that opens the X display and the OpenGL
// window, switches the video mode, starts the file and input servers and runs the
// frame loop until it is told to quit.
//
// OmbraApplicationBase holds the record, Create and Run; OmbraApplication gives the
// default operations (window, servers, cursor). The graphics framework derives from
// OmbraApplication, and the game from that.
#pragma once

#include "system/IzBase.h"

struct _XDisplay;
typedef struct _XDisplay Display;
typedef struct __GLXcontextRec* GLXContext;
// An X resource id (Window).
typedef unsigned long IzWindowHandle;

class OmbraApplicationBase : public IzBase {
public:
    OmbraApplicationBase(char* title, int windowWidth, int windowHeight, int screenWidth, int screenHeight,
                         int refreshRate, int argc, char** argv);
    ~OmbraApplicationBase() override;

    virtual bool OneTimeSceneInit() = 0;
    virtual bool Initialize() = 0;
    virtual bool Process() = 0;
    virtual bool Finalize() = 0;
    virtual bool BeginFrame() = 0;
    virtual bool EndFrame() = 0;
    virtual bool FrameMove();
    virtual bool Render();
    virtual bool GenerateWindow(int* arg) = 0;
    virtual bool ChangeMouseCursorDisplay(unsigned int show) = 0;

    // Starts the system library, then makes the window; 1 when the window, the
    // servers and the video mode are all set up.
    int Create(int* arg = nullptr);
    // The frame loop; returns 0.
    int Run();

    const char* m_appName;
    const char* m_title;
    int m_windowWidth;
    int m_windowHeight;
    int m_screenWidth;
    int m_screenHeight;
    int m_refreshRate;
    int m_quit;
    int m_keyboardSwitch;
    int m_mouseSwitch;
    int m_requestedCursorMode; // 0 hides the pointer
    int m_currentCursorMode;
    int m_padSwitch;
    int m_fileServerSwitch;
    int m_active;
    Display* m_display;
    IzWindowHandle m_window;
    GLXContext m_context;
    int m_argc;
    char** m_argv;
    int* m_createArg;
    // The window manager asked to close the window; the loop then ends as on m_quit.
    int m_windowClosed;
};

class OmbraApplication : public OmbraApplicationBase {
public:
    OmbraApplication(char* title, int windowWidth, int windowHeight, int screenWidth, int screenHeight,
                     int refreshRate, int argc, char** argv);
    ~OmbraApplication() override;

    bool OneTimeSceneInit() override;
    bool Initialize() override;
    bool Process() override;
    bool Finalize() override;
    bool BeginFrame() override;
    bool EndFrame() override;
    bool GenerateWindow(int* arg) override;
    bool ChangeMouseCursorDisplay(unsigned int show) override;

    bool Initialize3DEnvironment();
    void Cleanup3DEnvironment();
};

// Window-system helpers of the frame (the X side lives in iz_application_varn_p).
// Cursor modes: 0 arrow, 1 top-left arrow, 101 blank; others take no cursor.
void smpGlxSetCursor(Display* display, IzWindowHandle window, int mode);
// An invisible cursor, or 0 when it cannot be made.
unsigned long smpGlxMakeBlankCursor(Display* display, IzWindowHandle window);

// Hands every pending X event to the keyboard and mouse servers; the rest is dropped.
// 1 when the window manager asked to close the window (WM_DELETE_WINDOW).
int _izApplicationDispatchEvents(Display* display);
