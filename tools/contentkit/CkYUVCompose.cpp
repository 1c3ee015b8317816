#include "tools/contentkit/CkYUVCompose.h"

std::string CkYUVComposeVertex()
{
    return "// The movie quad: fixed-function position, texture coordinate as given.\n"
           "void main()\n"
           "{\n"
           "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
           "    gl_Position = ftransform();\n"
           "}\n";
}

std::string CkYUVComposeFragment()
{
    // Studio range: Y 16..235 and chroma 16..240 around 128. The factors are
    // libswscale's for ITU-R BT.601 (its default for these movies): 255 / 219 for Y
    // and its 16.16 table values 104597, 132201, 25675 and 53279 for the chroma terms.
    return "uniform sampler2D YTexture;\n"
           "uniform sampler2D CrTexture;\n"
           "uniform sampler2D CbTexture;\n"
           "\n"
           "void main()\n"
           "{\n"
           "    vec2 uv = gl_TexCoord[0].st;\n"
           "    float y = texture2D(YTexture, uv).r * 255.0 - 16.0;\n"
           "    float cr = texture2D(CrTexture, uv).r * 255.0 - 128.0;\n"
           "    float cb = texture2D(CbTexture, uv).r * 255.0 - 128.0;\n"
           "    float l = 1.1643836 * y;\n"
           "    vec3 rgb = vec3(l + 1.5960236 * cr,\n"
           "                    l - 0.3917694 * cb - 0.8129730 * cr,\n"
           "                    l + 2.0172272 * cb);\n"
           "    gl_FragColor = vec4(clamp(rgb / 255.0, 0.0, 1.0), 1.0);\n"
           "}\n";
}

void CkAppendYUVCompose(CkManifest& into)
{
    into.files.push_back({"dat/YUVCompose.dat0", CkYUVComposeVertex()});
    into.files.push_back({"dat/YUVCompose.dat1", CkYUVComposeFragment()});
}
