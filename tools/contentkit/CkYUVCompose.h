// The movie manager's colour-composing program: the GLSL pair "YUVCompose" the game
// reads as shader+YUVCompose.dat0 (vertex) and .dat1 (fragment). The movies are MPEG
// video in studio-range YCbCr with ITU-R BT.601 colours, and the fragment shader turns
// the three planes into RGB with the coefficients libswscale uses for them, so a movie
// frame looks on screen as FFmpeg's own conversion shows it.
#pragma once

#include <string>

#include "tools/contentkit/CkManifest.h"

// Samplers: YTexture on texture unit 0, CrTexture on 1, CbTexture on 2 (the units the
// shader primitive binds its main and two further textures to).
std::string CkYUVComposeVertex();
std::string CkYUVComposeFragment();

// Appends dat/YUVCompose.dat0 and dat/YUVCompose.dat1.
void CkAppendYUVCompose(CkManifest& into);
