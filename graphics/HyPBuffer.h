// Off-screen GLX pbuffers sharing GL objects with the window's context, and the
// switch back to the window. At most one pbuffer is current at a time.
#pragma once

#include <GL/glx.h>

#include "system/IzBase.h"

class HyPBuffer : public IzBase {
public:
    HyPBuffer(int width, int height, unsigned flags);
    ~HyPBuffer() override;

    // 1 when the pbuffer is current; 0, with the window current, on failure.
    int SetPBufferActive();
    void SetPBufferDeactive();

    GLXPbuffer m_pbuffer;
    GLXContext m_context;
    int m_width;
    int m_height;
};

extern HyPBuffer* g_pLastActivePBuffer;

// Makes the window's context current again when a pbuffer is active.
void HySetPBufferDeactive();
