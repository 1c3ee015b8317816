// bench-libs: game_code test_fixtures Freetype::Freetype X11::X11 OpenGL::GLX OpenGL::GL contentkit
//
// The UI layer's frame under llvmpipe (run under Xvfb; skipped without an X display),
// on a 640 x 480 pbuffer, each iteration ending in glFinish: two full subtitle blocks
// (100 x 6 and 50 x 6 cells, Latin text in half-width cells: 299 and 149 characters,
// registered and drawn through their fonts' glyph caches) and both players' credit panels (panel, prompt and six glyph sprites each,
// evaluated and drawn as cell-sprite quads), queued and drawn by HyEnv::Render;
// beside the very same quads (read back from the first frame's queue) sent straight
// to GL by glBegin(GL_QUADS) with the same textures. Compare the ratio within one run.
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchHyFramework.h"
#include "bench/BenchPbuffer.h"
#include "bench/BenchQueuedQuads.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/shared/CreditMgr.h"
#include "game/frame/shared/UiHost.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HySystem.h"
#include "graphics/HyTexture.h"
#include "graphics/HyTextureSystem.h"
#include "system/IzHeap.h"
#include "tests/fixtures/CsSceneBytes.h"
#include "tests/fixtures/HyDisplayProjection.h"
#include "tests/fixtures/HyGameConfigure.h"
#include "tests/fixtures/SubtitleFontItem.h"
#include "text/MlText.h"
#include "tools/contentkit/formats/CkDds.h"

namespace {

constexpr int kWidth = kBenchWidth, kHeight = kBenchHeight;

const BenchGlContext* Context() { return BenchPbuffer(); }

// Everything the UI layer asks for: bank 62's scenes and crops (the two-cast fixture
// with a bank for every animation number), its texture, the subtitle font item, both
// UI environments enabled, the attract mode.
class BenchHost : public CUiHost {
public:
    int SpriteResolution(unsigned* w, unsigned* h) override
    {
        *w = kWidth;
        *h = kHeight;
        return 0;
    }
    int GetMainMode() override { return 1; }
    int IsLoadDataBank(int) override { return 1; }
    const void* GetItemBytes(int, int, int kind, size_t* length) override
    {
        const std::string* s = kind == DATAKIND_CS_SCENE   ? &scene.scene.Bytes()
                               : kind == DATAKIND_CS_CROPS ? &scene.crops.Bytes()
                               : kind == DATAKIND_HNFN     ? &font
                                                           : nullptr;
        *length = s ? s->size() : 0;
        return s ? s->data() : nullptr;
    }
    HyTexture* GetTexture(int, int) override { return texture; }
    int IsEnableRender(int) override { return 1; }

    CsSceneBytes scene = CsTwoCastScene(100, 100, 0, 0, 48);
    std::string font;
    HyTexture* texture = nullptr;
};

// The UI layer set up over the framework: the subtitle manager with both fonts'
// blocks full, and the credit manager with both players' panels shown.
class UiLayer : public BenchHyFramework {
public:
    explicit UiLayer(const BenchGlContext& gl) : BenchHyFramework(gl, kWidth, kHeight, 256), ok(started)
    {
        if (!ok)
            return;

        const std::vector<uint8_t> image = dds::Image(64, 64, 1, dds::MaskFormats()[7], 5);
        textureImage.assign(image.begin(), image.end());
        host.texture = new HyTexture(textureImage.data(), 0, textureImage.size());
        // Forty Latin letters: the glyph cache keeps them all.
        std::u16string line;
        for (int i = 0; i < 100; ++i)
            line.push_back(char16_t(u'A' + i % 26 + (i % 40 >= 26 ? 6 : 0)));
        FreeTypeFont ft(kFtDejaVuSans, 11, 16, 16);
        host.font = SfFontItem(ft, {line});
        UiHost_Install(&host);

        new_SubTitleMgr(&root);
        subtitles = pSubTitleMgr;
        STMgr_Setup(1, 0);
        subtitles->m_font[0]->m_language = 1;
        subtitles->InitTextWindow(0, 0, 0, 0, 0); // 100 x 6
        subtitles->InitTextWindow(1, 0, 0, 0, 0); // 50 x 6
        // Characters 32..255 of a font without an ASCII set take two cells each: a
        // block of W x 6 cells holds W / 2 x 6 of them, less the last, which would
        // scroll it.
        for (CFont* f : subtitles->m_font) {
            std::u16string text = u"\uFEFF";
            for (int i = 0; i < f->m_text->m_width / 2 * f->m_text->m_lines - 1; ++i)
                text.push_back(line[size_t(i) % line.size()]);
            f->m_text->Print(reinterpret_cast<const unsigned short*>(text.c_str()));
        }

        new_CreditMgr(&root);
        credit = pCreditMgr;
        credit->m_Ready = 1;
        credit->Main(); // the sprites from bank 62
        for (int p = 0; p < 2; ++p) {
            credit->m_PromptSlot[p] = &credit->m_Group[CREDITMGR_GROUP_ENOUGH_CREDIT][p];
            for (int k = 0; k < CREDITMGR_GLYPHS; ++k)
                credit->m_DigitSlot[p][k] = &credit->m_Glyph[p][k];
        }
        credit->m_DisplayMode = 2;
    }
    ~UiLayer()
    {
        if (!ok)
            return;
        root.KillFamily();
        tasks.ExecCleanUp();
        UiHost_Install(nullptr);
        if (host.texture)
            host.texture->Destroy();
    }
    // The UI layer's frame work and draw, rendered.
    bool Frame()
    {
        BenchClearFrame();
        for (int p = 0; p < 2; ++p) {
            for (CCsPlayer* each : {credit->m_PromptSlot[p], &credit->m_Group[CREDITMGR_GROUP_PANEL][p]}) {
                each->NextFrameSkip(1);
                each->CalcScene(false);
            }
            for (CCsPlayer* d : credit->m_DigitSlot[p]) {
                d->NextFrameSkip(1);
                d->CalcScene(false);
            }
        }
        tasks.ExecDraw();
        const bool drawn = env->Render(1) == 1;
        glFinish();
        return drawn;
    }
    void NextFrame()
    {
        HySystemEndFrame();
        HySystemBeginFrame();
    }
    // The quads queued in the current frame, with their textures' GL names.
    std::vector<RecordedQuad> Queued() const { return BenchQueuedQuads(env); }

    const bool ok;
    BenchHost host;
    std::vector<uint8_t> textureImage;
    MlTaskSystem tasks;
    MlTask root{&tasks};
    CSubTitleMgr* subtitles = nullptr;
    CCreditMgr* credit = nullptr;
};

template <class Body> void WithUiLayer(benchmark::State& state, Body body)
{
    const BenchGlContext* gl = Context();
    if (!BenchRequire(state, !gl, "no X display"))
        return;
    UiLayer ui(*gl);
    if (!BenchRequire(state, !ui.ok, "HySystemInit failed"))
        return;
    if (!BenchRequire(state, !ui.subtitles->m_font[0]->m_text || ui.subtitles->m_font[0]->GetMaxLine() != 1,
                 "subtitle font not set up"))
        return;
    body(ui);
}

void BM_UiLayerFrame(benchmark::State& state)
{
    // 299 + 149 characters and 16 sprite players of two casts.
    WithUiLayer(state, [&](UiLayer& ui) {
        BenchRunQueuedFrames(state, ui, ui.env, 299 + 149 + 32, "the layer queued too little");
    });
}
BENCHMARK(BM_UiLayerFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GlSameQuads(benchmark::State& state)
{
    WithUiLayer(state, [&](UiLayer& ui) {
        ui.Frame();
        const std::vector<RecordedQuad> quads = ui.Queued();
        ui.NextFrame();
        BenchRunPlainQuads(state, quads, kWidth, kHeight);
    });
}
BENCHMARK(BM_GlSameQuads)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
