/*
 * Queues subtitle lines with their voices and shows them one at a time, using two fonts that each
 * have their own message table and text block. A font needs its data from CFont::Setup and then a
 * block from InitTextWindow; without either, SetText prints nothing. EntryText fills the queue,
 * whose buffer 0 is the line being timed: Main counts down its delay, then its time, and shifts
 * the queue forward when it expires. Each font is a child task that draws whatever was last
 * printed into its block. The STMgr functions reach the manager through pSubTitleMgr.
 */
#include "game/frame/ui/SubTitleMgr.h"

#include <cstring>
#include <new>

#include "game/frame/app/Resolution.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/shared/UiHost.h"
#include "graphics/HyEnv.h"
#include "graphics/HyFont.h"
#include "hsl/MlTextBlock.h"
#include "kf_varn/KfMath.h"
#include "system/IzHeap.h"
#include "system/IzIZCA.h"
#include "text/MlText.h"

CSubTitleMgr* pSubTitleMgr = nullptr;

namespace {

// The subtitle text's depth, just behind the 2-D plane.
constexpr float kTextDepth = -1.00001f;

} // namespace

CFont::CFont(MlTask* parent)
    : MlTask(parent), m_font(new (std::nothrow) HyFont(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0)),
      m_text(nullptr), m_x(0), m_y(0), m_yOffset(0), m_table(nullptr), m_tableLength(0), m_copy(nullptr),
      m_language(0)
{
}

CFont::~CFont()
{
    // The text block was built on m_font, so it is deleted before the font.
    delete m_text;
    m_text = nullptr;
    delete m_font;
    m_font = nullptr;
    // Without a global heap a null free is reported as an illegal one.
    if (m_copy)
        IzHeapFree(m_copy, 0);
    m_copy = nullptr;
    m_table = nullptr;
}

int CFont::Setup(IzChunk* chunk, size_t length)
{
    // A length of 0 would tell the container check to trust the stored sizes: a
    // chunk must at least hold its own head.
    if (!chunk || !m_font || length < IZ_CNK_HEADER_SIZE || chunk->headerSize < IZ_CNK_HEADER_SIZE ||
        chunk->Extent() > length || chunk->Extent() > 0x7FFFFFFFu)
        return 0;
    const unsigned bytes = unsigned(chunk->Extent());
    void* copy = IzHeapAlloc(bytes, 0);
    if (!copy)
        return 0;
    // The checks and all later reads use this copy, so the font and message table do not depend on
    // the bank staying loaded, and the caller's item is only read.
    memcpy(copy, chunk, bytes);
    IzChunk* parts[3] = {};
    bool ok = IzIZCA_Initialize(copy, nullptr, nullptr, bytes) == 1 && IzIZCA_GetNumList(copy) >= 1 &&
              IzIZCA_GetNumCnkUnderList(copy, 0) >= 3;
    for (unsigned i = 0; ok && i < 3; ++i) {
        parts[i] = IzIZCA_GetCnk(copy, 0, i);
        ok = parts[i] != nullptr;
    }
    if (ok) {
        // The container was checked whole: each chunk lies inside the copy.
        m_font->InitFont(); // glyphs cached from earlier data are not this font's
        ok = m_font->LoadUnicode(parts[0], size_t(parts[0]->Extent()), parts[1], size_t(parts[1]->Extent())) == 1;
    }
    if (!ok) {
        IzHeapFree(copy, 0);
        return 0;
    }
    // The old copy is freed only now, when LoadUnicode has moved the font on to the glyphs in the
    // new one.
    if (m_copy)
        IzHeapFree(m_copy, 0);
    m_copy = copy;
    m_table = parts[2];
    m_tableLength = size_t(parts[2]->Extent());
    // A 0 from here means no cache texture was made or present; the new copy and table stay in
    // place even so.
    return m_font->MakeSjisTexture() || m_font->m_cacheSurface ? 1 : 0;
}

void CFont::Restore()
{
    if (!m_copy)
        return;
    if (m_font)
        m_font->LoadUnicode(nullptr, 0, nullptr, 0); // drops the glyph data in the copy
    IzHeapFree(m_copy, 0);
    // With the table gone GetMaxLine answers 0, so SetText prints nothing from this font until the
    // next Setup, though its text block stays.
    m_copy = nullptr;
    m_table = nullptr;
    m_tableLength = 0;
}

int CFont::Clear()
{
    if (!m_text)
        return 1;
    m_text->Clear();
    return 0;
}

int CFont::GetMaxLine() const { return m_table ? MlTextGetMaxLine(m_table, m_tableLength) : 0; }

void CFont::TextInit(int, int)
{
    delete m_text;
    m_text = new (std::nothrow) MlText(m_language ? 100 : 50, 6, m_font);
    if (!m_text)
        return;
    m_text->Color(7);
    unsigned w, h;
    GetSpriteResolution(&w, &h);
    // Sizes scale from a layout 1024 wide: at width 1280 s is 1.25, giving a font size of 50 and a
    // line margin of 45. A non-zero language halves the glyph width to 25 but has 100 columns
    // instead of 50, so a full line is 2500 pixels either way.
    const float s = float(w) / 1024.0f;
    const int size = int(40.0f * s);
    m_text->SetFontSize(unsigned(m_language ? size / 2 : size), unsigned(size));
    m_text->SetLineMargin(0, int(36.0f * s));
}

void CFont::Draw()
{
    CUiHost* host = UiHost();
    if (!m_text || !host->IsEnableRender(SUBTITLE_ENV))
        return;
    host->SetCurrentEnv(SUBTITLE_ENV);
    HyEnv* env = _hy_env_current;
    if (!env)
        return;
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    m.m[14] = kTextDepth;
    env->SetCurrentMatrix(&m);
    m_text->m_posX = m_x;
    m_text->m_posY = m_y + m_yOffset;
    m_text->m_posZ = kTextDepth;
    m_text->Registration();
    m_text->Draw();
    // The unit matrix goes back so that later drawing in this environment is not shifted by the
    // text's depth.
    KfUnitMatrix(&m);
    env->SetCurrentMatrix(&m);
}

void CFont::DrawOut()
{
    if (!m_font)
        return;
    m_font->ReLoadFontTexture();
    m_font->RefreshFontHash();
}

// ---- Manager ----

CSubTitleMgr::CSubTitleMgr(MlTask* parent) : MlTask(parent)
{
    pSubTitleMgr = this;
    const int language = UiHost()->GetLanguage();
    for (CFont*& f : m_font) {
        f = new (std::nothrow) CFont(this);
        if (f)
            f->m_language = language;
    }
    memset(m_text, 0, sizeof m_text);
    CUiHost* host = UiHost();
    // STMgr_Setup fills only font 0, so font 1 gets its data here, and only if its bank is already
    // loaded when the manager is built.
    if (m_font[1] && host->IsLoadDataBank(SUBTITLE_FONT_BANK)) {
        size_t length = 0;
        const void* item = host->GetItemBytes(SUBTITLE_FONT_BANK, SUBTITLE_FONT_ITEM + (language ? 1 : 0),
                                              DATAKIND_HNFN, &length);
        if (m_font[1]->Setup(static_cast<IzChunk*>(const_cast<void*>(item)), length))
            InitTextWindow(1, 50, 6, 0.0f, 0.8f);
    }
}

CSubTitleMgr::~CSubTitleMgr()
{
    for (CFont* f : m_font)
        if (f)
            f->Kill();
    if (pSubTitleMgr == this)
        pSubTitleMgr = nullptr;
}

// The size and position arguments are not used: the block starts at x 0 and at 0.8 of the layout
// height, such as 576 of 720. The font's earlier block is replaced, and its text goes with it.
int CSubTitleMgr::InitTextWindow(int font, int, int, float, float)
{
    if (font != 0 && font != 1)
        return 0;
    CFont* f = m_font[font];
    if (!f)
        return 0;
    f->TextInit(50, 6);
    unsigned w, h;
    GetSpriteResolution(&w, &h);
    f->m_x = 0;
    f->m_y = 0.8f * float(h);
    return f->m_text ? 1 : 0;
}

// Entries take the first free buffer and Main closes the gap at the front, so buffer 0 is free
// only when the whole queue is empty.
int CSubTitleMgr::IsEntryText() const { return m_text[0].active ? 1 : 0; }

int CSubTitleMgr::EntryText(int fontNo, int textNo, float time, float delay, int voice)
{
    for (int i = 0; i < SUBTITLE_BUFFERS; ++i) {
        TEXT_BUF& b = m_text[i];
        if (b.active)
            continue;
        b = {1, fontNo, textNo, time, delay, voice, m_font[fontNo == 1 ? 1 : 0]};
        // An entry further back waits its turn: its delay and time start counting only once it
        // reaches buffer 0.
        if (i == 0 && delay <= 0.0f)
            SetText(&b);
        return i;
    }
    return -1;
}

void CSubTitleMgr::SetText(TEXT_BUF* b)
{
    if (!b || !b->active)
        return;
    CFont* font = b->font ? b->font : m_font[b->fontNo == 1 ? 1 : 0];
    if (font) {
        font->Clear();
        if (b->textNo >= 0 && b->textNo < font->GetMaxLine()) {
            const uint16_t* text = MlTextGetTextPtr(font->m_table, b->textNo, font->m_tableLength);
            unsigned w, h;
            GetSpriteResolution(&w, &h);
            if (font->m_text && text) {
                font->m_text->Print(text);
                font->m_text->Centering(int(w) - 2 * int(font->m_x), 0);
            }
            // A two-line text (exactly one line feed) is moved down half a line so
            // that its lines sit where a one-line text's would.
            int feeds = 0;
            // Feeds are counted only in text that opens with the byte-order mark 0xFEFF; other
            // text gets no offset. At width 1280 the offset is 1.25 * 40 * 0.5 = 25 pixels, half
            // the font size TextInit sets.
            if (text && text[0] == 0xFEFF && text[1] != 0)
                for (const uint16_t* p = text + 1; *p; ++p)
                    feeds += *p == 10;
            font->m_yOffset = feeds == 1 ? float(w) * (1.0f / 1024.0f) * 40.0f * 0.5f : 0.0f;
        }
    }
    // The voice starts whatever the text number, and only once per buffer.
    if (b->voice >= 0) {
        UiHost()->StreamStart(1, b->voice);
        b->voice = -1;
    }
}

void CSubTitleMgr::Main()
{
    CUiHost* host = UiHost();
    TEXT_BUF& front = m_text[0];
    if (host->IsPause() || !front.active)
        return;
    const float step = host->FrameStep();
    // With a delay of 30, a time of 60 and a step of 1, the 30th Main prints the text and returns,
    // and the 60th Main after that clears it and moves the queue on. A pause stops both
    // countdowns.
    if (front.delay > 0) {
        front.delay -= step;
        if (front.delay > 0)
            return;
        front.delay = 0;
        SetText(&front);
        return;
    }
    front.time -= step;
    if (front.time > 0)
        return;
    CFont* font = front.font ? front.font : m_font[front.fontNo == 1 ? 1 : 0];
    if (font)
        font->Clear();
    // The shift keeps the entries in order without gaps. The last buffer must be zeroed, or a full
    // queue would hold its last entry twice.
    memmove(&m_text[0], &m_text[1], sizeof(TEXT_BUF) * (SUBTITLE_BUFFERS - 1));
    memset(&m_text[SUBTITLE_BUFFERS - 1], 0, sizeof(TEXT_BUF));
    if (m_text[0].active)
        SetText(&m_text[0]);
}

// The constructor stores the manager in pSubTitleMgr, so the result is not needed here.
void new_SubTitleMgr(MlTask* parent) { new (std::nothrow) CSubTitleMgr(parent); }

void STMgr_Setup(int bank, int item)
{
    if (!pSubTitleMgr || !pSubTitleMgr->m_font[0])
        return;
    CUiHost* host = UiHost();
    // As with font 1's items 69 and 70, the data for a non-zero language is the item after the one
    // named.
    if (host->GetLanguage() != 0)
        ++item;
    if (!host->IsLoadDataBank(bank))
        return;
    // A missing item, an item of another kind or a font item that does not check
    // out leaves font 0 as it was.
    size_t length = 0;
    const void* data = host->GetItemBytes(bank, item, DATAKIND_HNFN, &length);
    if (!pSubTitleMgr->m_font[0]->Setup(static_cast<IzChunk*>(const_cast<void*>(data)), length))
        return;
    pSubTitleMgr->InitTextWindow(0, 50, 6, 0.0f, 0.8f);
}

// Empties the queue and the text blocks but keeps the fonts' data. It makes no stream call, so a
// voice already started is not stopped here.
void STMgr_Clear()
{
    if (!pSubTitleMgr)
        return;
    for (CFont* f : pSubTitleMgr->m_font)
        if (f)
            f->Clear();
    for (CSubTitleMgr::TEXT_BUF& b : pSubTitleMgr->m_text)
        b.active = 0;
}

void STMgr_Restore()
{
    if (!pSubTitleMgr)
        return;
    // The queue is emptied first so that no entry outlives the messages it names. Font 1 keeps its
    // data.
    STMgr_Clear();
    if (pSubTitleMgr->m_font[0])
        pSubTitleMgr->m_font[0]->Restore();
}

int STMgr_IsEntryText() { return pSubTitleMgr ? pSubTitleMgr->IsEntryText() : 0; }

int STMgr_EntryText(int fontNo, int textNo, float time, float delay, int voice)
{
    return pSubTitleMgr ? pSubTitleMgr->EntryText(fontNo, textNo, time, delay, voice) : -1;
}
