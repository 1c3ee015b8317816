/*
 * Runs the graphics framework inside the base application's life cycle. The constructor only fills
 * in a default configuration; Initialize sizes, allocates and starts the framework from it, and
 * Finalize undoes this in reverse order. Each frame call runs the base step and the matching
 * framework step.
 */
#include "graphics/SorvikApplication.h"

#include <cstring>

#include "system/IzHeap.h"

SorvikApplication::SorvikApplication(char* title, int windowWidth, int windowHeight, int monitorWidth,
                                     int monitorHeight, int refreshRate, int argc, char** argv)
    : OmbraApplication(title, windowWidth, windowHeight, monitorWidth, monitorHeight, refreshRate, argc, argv),
      m_graphicsMemorySize(0), m_graphicsMemory(nullptr), m_hySystemConfigure{}, m_backColor{}, m_reserved(0),
      m_screenSwitchRequest(0), m_screenState(1)
{
    // These are plain numbers until Initialize reads them, so a derived class can still change
    // them after construction.
    HySystemConfigure& c = m_hySystemConfigure;
    c.framePerSecond = 59.94f;
    c.frameChangeCount = 1;
    c.displayWidth = uint32_t(windowWidth);
    c.displayHeight = uint32_t(windowHeight);
    c.secondWidth = 640;
    c.secondHeight = 480;
    c.frameBufferMode = HY_FRAME_BUFFER_MODE_DEFAULT;
    c.screenSelect = 1;
    c.word12 = 0;
    c.extraWorkSize = 0;
    c.objectHeapSize = 0x100000;
    c.textureHeapSize = 0x1000000;
    c.textureCount = 4096;
    c.entryWorkSize = 0x100000;
    c.extraAreaSize = 0x200000;
    c.systemHeapSize = 0x100000;
    c.dprintCharacters = 1024;
    c.dprintTextSize = 256;
}

SorvikApplication::~SorvikApplication() = default;

bool SorvikApplication::Initialize()
{
    const bool base = OmbraApplication::Initialize();
    // The block is sized from the same configuration that HySystemInit lays out, so it must not
    // change between the two calls.
    m_graphicsMemorySize = HySystemCalcBufferSize(&m_hySystemConfigure);
    // The layout starts at the next 64-byte boundary and uses the whole computed
    // size from there, so the block itself is taken 64-aligned.
    m_graphicsMemory = IzHeapAlign(unsigned(m_graphicsMemorySize), HY_SYSTEM_ALIGN, 0);
    if (!m_graphicsMemory)
        return false;
    // Only a result of 1 counts as started. On failure m_graphicsMemory keeps the block, and
    // Finalize frees it.
    if (HySystemInit(m_display, m_window, m_context, &m_hySystemConfigure, m_graphicsMemory) != 1)
        return false;
    m_backColor = {0.1f, 0.1f, 0.3f, 1.0f};
    HySystemSetBackColor(&m_backColor);
    return base;
}

bool SorvikApplication::Process()
{
    // Several requests made before one Process count as a single switch.
    if (m_screenSwitchRequest) {
        m_screenState = m_screenState ? 0 : 1;
        HySystemSwitchScreen();
        m_screenSwitchRequest = 0;
    }
    return OmbraApplication::Process();
}

bool SorvikApplication::Finalize()
{
    // The framework stops before its memory is freed, and the base closes last.
    HySystemFinish();
    if (m_graphicsMemory) {
        IzHeapFree(m_graphicsMemory, 0);
        m_graphicsMemory = nullptr;
    }
    return OmbraApplication::Finalize();
}

bool SorvikApplication::BeginFrame()
{
    const bool base = OmbraApplication::BeginFrame();
    HySystemBeginFrame();
    return base;
}

bool SorvikApplication::EndFrame()
{
    // The base goes first here as in BeginFrame, so the two pairs overlap rather than nest.
    const bool base = OmbraApplication::EndFrame();
    HySystemEndFrame();
    return base;
}
