// The movie objects' screen pages: the control's player and frame pages and the
// display's settings.
#include "sofdec/MlSfdControl.h"
#include "sofdec/MlSfdDisplay.h"

#include "graphics/HyDPrint.h"
#include "kf_varn/KfPrint.h"

namespace {

struct Code {
    int code;
    const char* text;
};

// Lines of one page: the debug print's settings saved and set for the page, each line
// `h` pixels below the previous one.
class Page {
public:
    // pushed_ is set by HyDPrintPush before the body runs, so the old settings are saved before
    // the page's colour and size replace them.
    Page(unsigned x, unsigned y, unsigned h, unsigned color) : x_(int(x)), y_(int(y)), h_(int(h)), pushed_(HyDPrintPush())
    {
        HyDPrintSetColor(int(color));
        HyDPrintSetSize(int(h));
    }
    // Pops only after a push that reported success, which keeps pushes and pops balanced. Running
    // at scope end, it covers every way out of a page method.
    ~Page()
    {
        if (pushed_)
            HyDPrintPop();
    }
    // A copy would run the destructor a second time and pop settings that belong to another
    // caller.
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    int Y(int line) const { return y_ + line * h_; }
    int X() const { return x_; }

    // The prefix and the code's text, or "unknown(code)" for a code not in the table.
    template <size_t N>
    void PrintCode(int line, const char* prefix, const Code (&table)[N], int code) const
    {
        for (const Code& c : table) {
            if (c.code == code) {
                KfPrint(x_, Y(line), "%s%s", prefix, c.text);
                return;
            }
        }
        KfPrint(x_, Y(line), "%sunknown(%d)", prefix, code);
    }

private:
    int x_, y_, h_;
    int pushed_;
};

// These codes are plain numbers, while DrawControlInfo tests the same state against the
// MWSFD_STAT_ constants. The two must agree, or the label will not match the lines shown with it.
constexpr Code kState[] = {{0, "STOP"}, {1, "PREP"}, {2, "PLAYING"}, {3, "PLAYEND"}, {4, "ERROR"}};
constexpr Code kSync[] = {{0, "NONE"}, {1, "V-SYNC"}, {2, "AUDIO"}};
constexpr Code kFrmSync[] = {{0, "TIME"}, {1, "NONE"}};
constexpr Code kCompo[] = {{MWSFD_COMPO_AUTO, "AUTO"},           {MWSFD_COMPO_OPAQ, "OPAQ"},
                           {MWSFD_COMPO_ALPHFULL, "ALPHA FULL"}, {MWSFD_COMPO_ALPHLUMI, "ALPHA LUMI"},
                           {MWSFD_COMPO_ALPH3, "ALPHA 3VAL"},    {MWSFD_COMPO_Z, "Z"}};
constexpr Code kLumiKey[] = {{0, "BLACK"}, {1, "WHITE"}};
constexpr Code kBufFmt[] = {{0, "DEFAULT"}, {1, "MB YCC"}, {2, "MB ARGB"}, {3, "PL YCC"}};
// Each text is indented one blank more than the one before, so the letter's column also shows the
// picture type as frames change.
constexpr Code kPtype[] = {{1, "I"}, {2, " P"}, {3, "  B"}, {4, "   D"}};
constexpr Code kFrmType[] = {{0, "UNKNOWN"}, {1, "PROGRESSIVE"}, {2, "INTERLACE"}};

} // namespace

// Queries the player for each value while drawing and stores nothing. Rows 0 to 10 are fixed;
// below them the layout depends on the state and the composition mode. Without a handle it returns
// before the Page exists, so the print settings stay untouched.
int MlSfdControl::DrawControlInfo(unsigned x, unsigned y, unsigned lineHeight, unsigned color) const
{
    if (!m_handle)
        return 0;
    const Page page(x, y, lineHeight, color);
    const int px = page.X();
    const int state = mwPlyGetStat(m_handle);
    page.PrintCode(0, "STAT      ", kState, state);
    KfPrint(px, page.Y(1), "VOLUME    %d", mwPlyGetOutVol(m_handle));
    KfPrint(px, page.Y(2), "PAN  L    %d", mwPlyGetOutPan(m_handle, 0));
    KfPrint(px, page.Y(3), "PAN  R    %d", mwPlyGetOutPan(m_handle, 1));
    page.PrintCode(4, "SYNC MODE ", kSync, mwPlyGetSyncMode(m_handle));
    page.PrintCode(5, "FRM SYNC  ", kFrmSync, mwPlyGetFrmSync(m_handle));
    KfPrint(px, page.Y(6), "PAUSE     %s", mwPlyIsPause(m_handle) ? "Yes" : "No");
    KfPrint(px, page.Y(7), "POOL      %d", mwPlyGetNumDecPool(m_handle));
    KfPrint(px, page.Y(8), "DROP FRM  %d", mwPlyGetNumDropFrm(m_handle));
    KfPrint(px, page.Y(9), "DEC  SKIP %d", mwPlyGetNumSkipDec(m_handle));
    KfPrint(px, page.Y(10), "DISP SKIP %d", mwPlyGetNumSkipDisp(m_handle));
    // Rows are counted from here on. When playing or ended, the channel and total lines take 11 to
    // 13 and COMPO moves to 14; in other states COMPO stands at 11, so no gap appears.
    int line = 11;
    if (state == MWSFD_STAT_PLAYING || state == MWSFD_STAT_PLAYEND) {
        KfPrint(px, page.Y(line++), "AUDIO CH  %d", mwPlyGetNumAudioCh(m_handle));
        KfPrint(px, page.Y(line++), "VIDEO CH  %d", mwPlyGetNumVideoCh(m_handle));
        KfPrint(px, page.Y(line++), "TOTAL FRM %d", mwPlyGetTotalFrmNum(m_handle));
    }
    const int compo = mwPlyFxGetCompoMode(m_handle);
    page.PrintCode(line++, "COMPO     ", kCompo, compo);
    if (compo == MWSFD_COMPO_ALPHLUMI) {
        int in = 0, out = 0, key = 0;
        mwPlyFxGetLumiPrm(m_handle, &in, &out, &key);
        KfPrint(px, page.Y(line++), "LUMI IN   %d", in);
        KfPrint(px, page.Y(line++), "LUMI OUT  %d", out);
        page.PrintCode(line, "LUMI KEY  ", kLumiKey, key);
    } else if (compo == MWSFD_COMPO_ALPH3) {
        int zero = 0, half = 0, full = 0;
        mwPlyFxGetAlp3Prm(m_handle, &zero, &half, &full);
        KfPrint(px, page.Y(line++), "3VAL ZERO %d", zero);
        KfPrint(px, page.Y(line++), "3VAL HALF %d", half);
        KfPrint(px, page.Y(line), "3VAL FULL %d", full);
    }
    return 1;
}

// Reads the frame record held in m_frame and does not use m_handle, so the page can be drawn
// without a player.
void MlSfdControl::DrawFrameInfo(unsigned x, unsigned y, unsigned lineHeight, unsigned color) const
{
    const Page page(x, y, lineHeight, color);
    const int px = page.X();
    const MwsfdFrmObj& f = m_frame;
    KfPrint(px, page.Y(0), "BUFADR        %p", static_cast<void*>(f.bufadr));
    page.PrintCode(1, "BUFFMT        ", kBufFmt, f.buf_fmt);
    KfPrint(px, page.Y(2), "WIDTH         %d", f.width);
    KfPrint(px, page.Y(3), "HEIGHT        %d", f.height);
    KfPrint(px, page.Y(4), "X MB          %d", f.x_mb);
    KfPrint(px, page.Y(5), "Y MB          %d", f.y_mb);
    page.PrintCode(6, "PTYPE         ", kPtype, f.ptype);
    // The rate is held in thousandths: 29970 prints as 29.97. Dividing by 1000.0 keeps the
    // fraction and yields the double that %.2f needs.
    KfPrint(px, page.Y(7), "FPS           %.2f", f.fps / 1000.0);
    // Each format must contain exactly one %d, because the loop below passes it a single int.
    const struct {
        const char* format;
        int value;
    } numbers[] = {{"FRM NO        %d", f.fno},        {"TIME          %d", f.time},
                   {"TIME UNIT     %d", f.tunit},      {"CONCAT CNT    %d", f.concat_cnt},
                   {"FNO PER FILE  %d", f.fno_per_file}, {"TIME PER FILE %d", f.time_per_file},
                   {"ERR CNT       %d", f.errcnt},     {"ERR RCV CNT   %d", f.rcvcnt}};
    int line = 8;
    for (const auto& n : numbers)
        KfPrint(px, page.Y(line++), n.format, n.value);
    // The eight table entries fill rows 8 to 15, so the fixed rows resume at 16. Adding an entry
    // means moving these rows down too.
    KfPrint(px, page.Y(16), "USER DAT      %p", f.usrdatptr);
    KfPrint(px, page.Y(17), "USER DAT SISE %d", f.usrdatsize);
    page.PrintCode(18, "FRM TYPE      ", kFrmType, f.frm_type);
}

void MlSfdDisplay::DrawDisplayInfo(unsigned x, unsigned y, unsigned lineHeight, unsigned color) const
{
    const Page page(x, y, lineHeight, color);
    const int px = page.X();
    KfPrint(px, page.Y(0), "W/H  %.3f/%.3f", double(m_drawWidth), double(m_drawHeight));
    KfPrint(px, page.Y(1), "POS  %.3f/%.3f", double(m_position.x), double(m_position.y));
    KfPrint(px, page.Y(2), "Z    %.3f", double(m_position.z));
    // Colours are laid out like the quad in Draw: entries 0 and 2 share one y, entries 1 and 3 the
    // other.
    KfPrint(px, page.Y(3), "COL  0x%08X/0x%08X", m_baseColor[0], m_baseColor[2]);
    KfPrint(px, page.Y(4), "     0x%08X/0x%08X", m_baseColor[1], m_baseColor[3]);
    KfPrint(px, page.Y(6), "FILTER     %d", int(m_filterMode));
    KfPrint(px, page.Y(7), "SORT GRP   %d", int(m_sortGroup));
    KfPrint(px, page.Y(8), "BLEND MODE %d", int(m_blendMode));
}
