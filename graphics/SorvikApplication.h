// The graphics framework's application: the system library's frame with the
// framework started in Initialize, its frame bookkeeping at each frame's begin and
// end, and everything shut down again in Finalize. The game's application derives
// from it and overwrites the configuration before Initialize.
#pragma once

#include "graphics/HySystem.h"
#include "system/varn/OmbraApplication.h"

class SorvikApplication : public OmbraApplication {
public:
    SorvikApplication(char* title, int windowWidth, int windowHeight, int monitorWidth, int monitorHeight,
                      int refreshRate, int argc, char** argv);
    ~SorvikApplication() override;

    // Takes the framework's memory block and starts the framework; false when the
    // framework did not start completely (the frame loop is then skipped).
    bool Initialize() override;
    // Applies a requested screen switch, then the base frame.
    bool Process() override;
    bool Finalize() override;
    bool BeginFrame() override;
    bool EndFrame() override;

    int m_graphicsMemorySize;
    void* m_graphicsMemory;
    HySystemConfigure m_hySystemConfigure;
    KfColorNNGL m_backColor;
    int m_reserved;
    int m_screenSwitchRequest; // set to switch the screen select at the next Process
    int m_screenState;         // inverted at each applied switch
};
