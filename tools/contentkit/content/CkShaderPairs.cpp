#include "tools/contentkit/content/CkShaderPairs.h"

#include "nnlib/Shader/nnShader.h"

#include <string>

namespace {

// Every program draws a screen quad; its first coordinate set addresses the source image.
const char kScreenQuadVertex[] = "varying vec2 uv;\n"
                                 "\n"
                                 "void main()\n"
                                 "{\n"
                                 "    uv = gl_MultiTexCoord0.xy;\n"
                                 "    gl_Position = ftransform();\n"
                                 "}\n";

// Threshold pass of the glare: what lies above the threshold, stretched back to 0..1.
// adjustS/T scale the coordinates to the part of the texture the scene fills.
const char kGetBrightArea[] = "uniform sampler2D OrigPic;\n"
                              "uniform float SpecThreshold;\n"
                              "uniform float adjustS;\n"
                              "uniform float adjustT;\n"
                              "varying vec2 uv;\n"
                              "\n"
                              "void main()\n"
                              "{\n"
                              "    vec4 c = texture2D(OrigPic, uv * vec2(adjustS, adjustT));\n"
                              "    vec3 bright = max(c.rgb - vec3(SpecThreshold), 0.0) / max(1.0 - SpecThreshold, 0.0001);\n"
                              "    gl_FragColor = vec4(bright, 1.0);\n"
                              "}\n";

// One axis of the eight-tap Gaussian. Each tap lies half-way between two texels from
// the texel centre, so linear filtering averages the pair. Within eight texels of the
// border the taps run off the image, where the sampler repeats the edge; there the
// result fades to the texel itself at the blur's strength, so the edge does not smear.
#define CK_GAUSS_FRAGMENT(AXIS)                                                        \
    "uniform sampler2D Texture0;\n"                                                    \
    "uniform float WIDTH;\n"                                                           \
    "uniform float HEIGHT;\n"                                                          \
    "uniform float WIDTH8;\n"                                                          \
    "uniform float HEIGHT8;\n"                                                         \
    "uniform float GaussFactor[8];\n"                                                  \
    "varying vec2 uv;\n"                                                               \
    "\n"                                                                               \
    "void main()\n"                                                                    \
    "{\n"                                                                              \
    "    vec2 texel = vec2(WIDTH, HEIGHT);\n"                                          \
    "    vec2 centre = (floor(uv / texel) + 0.5) * texel;\n"                           \
    "    vec2 stride = " AXIS " * texel;\n"                                            \
    "    vec4 sum = vec4(0.0);\n"                                                      \
    "    float total = 0.0;\n"                                                         \
    "    for (int i = 0; i < 8; ++i) {\n"                                              \
    "        vec2 d = (float(i) + 0.5) * stride;\n"                                      \
    "        sum += GaussFactor[i] * (texture2D(Texture0, centre + d) + texture2D(Texture0, centre - d));\n" \
    "        total += GaussFactor[i];\n"                                               \
    "    }\n"                                                                          \
    "    vec2 edge = clamp(min(uv, 1.0 - uv) / vec2(WIDTH8, HEIGHT8), 0.0, 1.0);\n"    \
    "    vec4 sharp = texture2D(Texture0, centre) * (2.0 * total);\n"                  \
    "    gl_FragColor = mix(sharp, sum, min(edge.x, edge.y));\n"                       \
    "}\n"

// Glare composition: four taps half a texel apart smooth the 512 x 512 blur. The quad
// is added to the screen (blend mode 4), so the glare lands on the magnified scene and
// on any post effect drawn over it before; the program reads no scene of its own, and
// the manager's "OrigPic" unit goes unused.
const char kGlareCompose[] = "uniform sampler2D Glare;\n"
                             "uniform float Width;\n"
                             "uniform float Height;\n"
                             "varying vec2 uv;\n"
                             "\n"
                             "void main()\n"
                             "{\n"
                             "    vec2 h = 0.5 * vec2(Width, Height);\n"
                             "    vec4 glare = 0.25 * (texture2D(Glare, uv + h) + texture2D(Glare, uv - h) +\n"
                             "                         texture2D(Glare, uv + vec2(h.x, -h.y)) + texture2D(Glare, uv + vec2(-h.x, h.y)));\n"
                             "    gl_FragColor = vec4(glare.rgb, 1.0);\n"
                             "}\n";

// Rate 0 leaves the image, 1 gives its luminance y (Rec. 601 weights) in the given tone.
#define CK_TONE_FRAGMENT(TONE)                                       \
    "uniform sampler2D OrigPic;\n"                                   \
    "uniform float Rate;\n"                                          \
    "varying vec2 uv;\n"                                             \
    "\n"                                                             \
    "void main()\n"                                                  \
    "{\n"                                                            \
    "    vec4 c = texture2D(OrigPic, uv);\n"                         \
    "    float y = dot(c.rgb, vec3(0.299, 0.587, 0.114));\n"         \
    "    vec3 tone = " TONE ";\n"                                    \
    "    gl_FragColor = vec4(mix(c.rgb, tone, Rate), c.a);\n"        \
    "}\n"

// Each channel at or above its threshold is inverted.
const char kSolarization[] = "uniform sampler2D OrigPic;\n"
                             "uniform float ThresholdR;\n"
                             "uniform float ThresholdG;\n"
                             "uniform float ThresholdB;\n"
                             "varying vec2 uv;\n"
                             "\n"
                             "void main()\n"
                             "{\n"
                             "    vec4 c = texture2D(OrigPic, uv);\n"
                             "    vec3 t = vec3(ThresholdR, ThresholdG, ThresholdB);\n"
                             "    gl_FragColor = vec4(mix(c.rgb, 1.0 - c.rgb, step(t, c.rgb)), c.a);\n"
                             "}\n";

// Divs levels per channel from 0 to 1 (at least two).
const char kPosterization[] = "uniform sampler2D OrigPic;\n"
                              "uniform float Divs;\n"
                              "varying vec2 uv;\n"
                              "\n"
                              "void main()\n"
                              "{\n"
                              "    vec4 c = texture2D(OrigPic, uv);\n"
                              "    float n = max(floor(Divs), 2.0);\n"
                              "    vec3 level = min(floor(c.rgb * n), n - 1.0);\n"
                              "    gl_FragColor = vec4(level / (n - 1.0), c.a);\n"
                              "}\n";

// Depth of field: the blurred image replaces the sharp one by how far the depth lies
// outside the focus range, at the near and far rates.
const char kDoF[] = "uniform sampler2D OrigPic;\n"
                    "uniform sampler2D OrigDepth;\n"
                    "uniform sampler2D BlurPic;\n"
                    "uniform float FocusDepthMin;\n"
                    "uniform float FocusDepthMax;\n"
                    "uniform float BlurRateNear;\n"
                    "uniform float BlurRateFar;\n"
                    "varying vec2 uv;\n"
                    "\n"
                    "void main()\n"
                    "{\n"
                    "    float d = texture2D(OrigDepth, uv).r;\n"
                    "    float nearBlur = (FocusDepthMin - d) * BlurRateNear;\n"
                    "    float farBlur = (d - FocusDepthMax) * BlurRateFar;\n"
                    "    float k = clamp(max(nearBlur, farBlur), 0.0, 1.0);\n"
                    "    gl_FragColor = mix(texture2D(OrigPic, uv), texture2D(BlurPic, uv), k);\n"
                    "}\n";

// Edge filter: the magnitude of the four-neighbour Laplacian.
const char kLaplacian[] = "uniform sampler2D OrigPic;\n"
                          "uniform float Width;\n"
                          "uniform float Height;\n"
                          "varying vec2 uv;\n"
                          "\n"
                          "void main()\n"
                          "{\n"
                          "    vec2 dx = vec2(Width, 0.0);\n"
                          "    vec2 dy = vec2(0.0, Height);\n"
                          "    vec3 c = texture2D(OrigPic, uv).rgb;\n"
                          "    vec3 around = texture2D(OrigPic, uv + dx).rgb + texture2D(OrigPic, uv - dx).rgb +\n"
                          "                  texture2D(OrigPic, uv + dy).rgb + texture2D(OrigPic, uv - dy).rgb;\n"
                          "    gl_FragColor = vec4(clamp(abs(4.0 * c - around), 0.0, 1.0), 1.0);\n"
                          "}\n";

// The movie quad's colour composition. The movies are MPEG video in studio-range YCbCr
// with ITU-R BT.601 colours: Y 16..235 and chroma 16..240 around 128. The factors are
// libswscale's for these movies (255 / 219 for Y, its 16.16 table values 104597,
// 132201, 25675 and 53279 for the chroma terms), so a frame looks on screen as
// FFmpeg's own conversion shows it. YTexture is the primitive's own texture (unit 0),
// CrTexture and CbTexture its two further ones (units 1 and 2).
const char kYUVComposeVertex[] = "void main()\n"
                                 "{\n"
                                 "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
                                 "    gl_Position = ftransform();\n"
                                 "}\n";
const char kYUVComposeFragment[] = "uniform sampler2D YTexture;\n"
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

} // namespace

const CkShaderPair kCkShaderPairs[] = {
    {"GetBrightArea", kScreenQuadVertex, kGetBrightArea},
    {"GaussH", kScreenQuadVertex, CK_GAUSS_FRAGMENT("vec2(1.0, 0.0)")},
    {"GaussV", kScreenQuadVertex, CK_GAUSS_FRAGMENT("vec2(0.0, 1.0)")},
    {"GlareCompose", kScreenQuadVertex, kGlareCompose},
    {"Monochrome", kScreenQuadVertex, CK_TONE_FRAGMENT("vec3(y)")},
    {"Sepia", kScreenQuadVertex, CK_TONE_FRAGMENT("clamp(y * vec3(1.07, 0.74, 0.43), 0.0, 1.0)")},
    {"Solarization", kScreenQuadVertex, kSolarization},
    {"Posterization", kScreenQuadVertex, kPosterization},
    {"DoF", kScreenQuadVertex, kDoF},
    {"Laplacian", kScreenQuadVertex, kLaplacian},
    {"YUVCompose", kYUVComposeVertex, kYUVComposeFragment},
};
const int kCkShaderPairNum = int(sizeof kCkShaderPairs / sizeof kCkShaderPairs[0]);

const CkShaderPair* CkFindShaderPair(const char* name)
{
    for (const CkShaderPair& pair : kCkShaderPairs)
        if (std::string(pair.name) == name)
            return &pair;
    return nullptr;
}

std::vector<CkFile> CkShaderFiles()
{
    std::vector<CkFile> files = {
        {"dat/std.dat0", nngStdShaderVertexSource},
        {"dat/std.dat1", nngStdShaderFragmentSource},
    };
    for (const CkShaderPair& pair : kCkShaderPairs) {
        files.push_back({std::string("dat/") + pair.name + ".dat0", pair.vertex});
        files.push_back({std::string("dat/") + pair.name + ".dat1", pair.fragment});
    }
    return files;
}
