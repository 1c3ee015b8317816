// The state of a draw made only to get a model or an effect ready for its first real
// use (textures set up, programs built): a one-pixel scissor box, so that nothing
// reaches the picture, and light 0 a white parallel light down -z. What it changes of
// GL and of the light block's slot 0 is put back as found when it goes, so that a
// later frame neither draws through that box nor with a light it did not ask for.
#pragma once

#include "nnlib/Light/nnLight.h"
#include "nnlib/nnGL.h"

class CPrepareDraw {
public:
    CPrepareDraw();
    ~CPrepareDraw();
    CPrepareDraw(const CPrepareDraw&) = delete;
    CPrepareDraw& operator=(const CPrepareDraw&) = delete;

private:
    GLint m_ScissorOn;
    GLint m_Box[4];
    GLint m_Light0On;
    NNS_LIGHT_SLOT m_Slot0;
};
