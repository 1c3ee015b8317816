/*
 * Construction saves the scissor state and light 0 and overrides them, and destruction puts them
 * back, so the preparatory draw has to happen while the object is alive.
 */
#include "game/frame/render/PrepareDraw.h"

// The light slot is copied in the initialiser list because nnSetLight(0) in the body overwrites
// it.
CPrepareDraw::CPrepareDraw() : m_ScissorOn(0), m_Box{0, 0, 0, 0}, m_Light0On(0), m_Slot0(nngLight.slot[0])
{
    const NnGlTable& gl = nnGetGlTable();
    gl.GetIntegerv(GL_SCISSOR_TEST, &m_ScissorOn);
    gl.GetIntegerv(GL_SCISSOR_BOX, m_Box);
    gl.GetIntegerv(GL_LIGHT0, &m_Light0On);
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(0, 0, 1, 1);
    NNS_LIGHT_PARALLEL light{};
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const NNS_VECTOR direction = {0.0f, 0.0f, -1.0f};
    nnSetUpParallelLight(&light, white, 1.0f, &direction);
    nnSetLight(0, &light, NND_LIGHT_PARALLEL);
    nnSetLightSwitch(0, 1);
    nnPutLightSettings();
}

CPrepareDraw::~CPrepareDraw()
{
    const NnGlTable& gl = nnGetGlTable();
    gl.Scissor(m_Box[0], m_Box[1], m_Box[2], m_Box[3]);
    if (m_ScissorOn)
        gl.Enable(GL_SCISSOR_TEST);
    else
        gl.Disable(GL_SCISSOR_TEST);
    nngLight.slot[0] = m_Slot0;
    if (m_Light0On)
        gl.Enable(GL_LIGHT0);
    else
        gl.Disable(GL_LIGHT0);
}
