// fuzz-libs: game_code
// Subtitle font items from untrusted bytes: each input is the item a bank hands
// over (with its length) for the scene font; it is set up, every message it holds is
// put on screen and drawn into a render environment over the quiet GL table, and
// the font is released again. The item sits in a block of exactly its size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "game/frame/shared/UiHost.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HySystem.h"
#include "nnlib/System/nnSystem.h"
#include "system/IzHeap.h"
#include "system/IzIZCA.h"
#include "task/MlTask.h"
#include "tests/fixtures/HyGameConfigure.h"
#include "tests/fixtures/NnQuietGl.h"

namespace {

// Every bank is loaded and holds the current input as its item; environment 15 draws.
class FuzzHost : public CUiHost {
public:
    int IsLoadDataBank(int) override { return 1; }
    const void* GetItemBytes(int, int, int, size_t* length) override
    {
        *length = size;
        return bytes;
    }
    int IsEnableRender(int env) override { return env == SUBTITLE_ENV; }

    const void* bytes = nullptr;
    size_t size = 0;
};

FuzzHost& Start()
{
    static FuzzHost host;
    static bool started = [] {
        nnSetGlTable(&NnQuietGlTable());
        static HySystemConfigure config = HyGameConfigure(640, 480);
        void* block = IzHeapAlign(unsigned(HySystemCalcBufferSize(&config)), 64, 0);
        HySystemInit(nullptr, 0, nullptr, &config, block);
        _hy_env_current = new HyEnv(256, 4);
        UiHost_Install(&host);
        static MlTaskSystem tasks;
        static MlTask root(&tasks);
        new_SubTitleMgr(&root);
        return true;
    }();
    (void)started;
    return host;
}

// Glyph cells above 16 pixels are skipped: their cache images (hundreds of kilobytes)
// trip AddressSanitizer's large-allocation path under qemu-i386, an emulator limit.
// The item is looked at in a copy of its own, as the font will.
bool SmallCells(const uint8_t* data, size_t size)
{
    if (size < IZ_CNK_HEADER_SIZE)
        return true;
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size]);
    memcpy(copy.get(), data, size);
    const IzChunk* head = reinterpret_cast<const IzChunk*>(copy.get());
    if (head->headerSize < IZ_CNK_HEADER_SIZE || head->Extent() > size ||
        IzIZCA_Initialize(copy.get(), nullptr, nullptr, unsigned(head->Extent())) != 1 ||
        IzIZCA_GetNumList(copy.get()) < 1 || IzIZCA_GetNumCnkUnderList(copy.get(), 0) < 1)
        return true;
    const IzChunk* glyphs = IzIZCA_GetCnk(copy.get(), 0, 0);
    if (!glyphs || glyphs->Extent() < 20)
        return true;
    const uint8_t* g = reinterpret_cast<const uint8_t*>(glyphs);
    return (g[16] | g[17] << 8) <= 16 && (g[18] | g[19] << 8) <= 16;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16) || !SmallCells(data, size))
        return 0;
    FuzzHost& host = Start();
    std::unique_ptr<uint8_t[]> item(new uint8_t[size ? size : 1]);
    memcpy(item.get(), data, size);
    host.bytes = size ? item.get() : nullptr;
    host.size = size;

    HySystemBeginFrame();
    STMgr_Setup(1, 0);
    CFont* font = pSubTitleMgr->m_font[0];
    const int messages = font->GetMaxLine();
    for (int n = -1; n <= messages && n < 64; ++n) {
        CSubTitleMgr::TEXT_BUF b{1, 0, n, 1.0f, 0.0f, -1, font};
        pSubTitleMgr->SetText(&b);
        font->Draw();
    }
    STMgr_Restore();
    _hy_env_current->_cleanupEntry();
    HySystemEndFrame();
    host.bytes = nullptr;
    host.size = 0;
    return 0;
}
