/*
 * Draws the test menus' text, shapes and logo with fixed-function OpenGL, and loads the font and
 * logo they need. Init reads the configured screen size, works out the character grid and loads
 * the files, so it needs a current GL context. Each primitive sits between BeginDraw and EndDraw,
 * which switch to a pixel projection with lighting off and then put the caller's matrices and
 * lights back. Callers give coordinates in the upright picture; on a vertical screen VerticalTurn
 * rotates them and the size getters swap the cell's sides.
 */
#include "testmode/tm_orvodraw.h"

#include "platform/PlSystem.h"
#include "game/frame/shared/ConfigMgr.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef TM_GENERATED_BOOT_DIR
#define TM_GENERATED_BOOT_DIR "."
#endif

OrvoDraw* OrvoDraw::m_this = nullptr;

namespace {

// Lowered bottom edge of every glyph and the right edge of '5': keeps the linear filter
// from pulling in the neighbouring cell's pixels.
constexpr float kEdgePull = 0.004f;

// Colours are packed 0xRRGGBBAA and the low byte is ignored: glColor3f sets alpha to 1, so any
// transparency comes from the texture. 0x4B4B4BFF gives 75 / 255, about 0.29, in each channel.
void Color3(uint32_t color)
{
    glColor3f(((color >> 24) & 0xFF) / 255.0f, ((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f);
}

} // namespace

OrvoDraw::OrvoDraw() : m_LightingWas(0), m_Font{}, m_Logo{}, m_Glyph{}, m_CellW(8), m_CellH(16)
{
    m_this = this;
}

OrvoDraw::~OrvoDraw()
{
    if (m_this == this)
        m_this = nullptr;
}

int OrvoDraw::Init(int vertical)
{
    m_Vertical = vertical;
    unsigned w = 0, h = 0;
    ConfigMgr_GetScreenSize(&w, &h);
    m_ScreenWidth = static_cast<int>(w);
    m_ScreenHeight = static_cast<int>(h);
    m_Columns = 80;
    m_Rows = ConfigMgr_GetScreenRatio() == 1 ? 30 : 24;
    // Whole pixels only, so a remainder stays unused at the right or bottom: 1024 across 80
    // columns gives cells of 12 and 64 spare pixels, while 640 gives exactly 8.
    m_CellW = m_ScreenWidth / m_Columns;
    m_CellH = m_ScreenHeight / m_Rows;
    return Load();
}

// The cell is stored by the physical screen's axes. On a vertical screen text runs along the
// physical height, so its horizontal step is m_CellH.
int OrvoDraw::GetCharaSizeX() { return m_Vertical ? m_CellH : m_CellW; }
int OrvoDraw::GetCharaSizeY() { return m_Vertical ? m_CellW : m_CellH; }

void OrvoDraw::SetCharaSizeX(int size)
{
    if (m_Vertical)
        m_CellH = size;
    else
        m_CellW = size;
}

void OrvoDraw::SetCharaSizeY(int size)
{
    if (m_Vertical)
        m_CellW = size;
    else
        m_CellH = size;
}

int OrvoDraw::GetTextWidth(const char* text)
{
    return static_cast<int>(strlen(text ? text : "")) * GetCharaSizeX();
}

// Whole division: 640 and 800 wide give 1 pixel, 1280 and 1360 give 2.
int OrvoDraw::ShadowOffset() const { return m_Vertical ? m_ScreenHeight / 480 : m_ScreenWidth / 640; }

// ---------------------------------------------------------------------------
// The bracket

void OrvoDraw::SetMatrix()
{
    // Both stacks are pushed, and GL promises a projection stack only two deep, so one bracket
    // must end before the next begins. m_LightingWas too holds just one bracket's state. Modelview
    // is left selected, as VerticalTurn needs.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Pixel centres on whole numbers, y downwards.
    glOrtho(-0.5, m_ScreenWidth - 0.5, m_ScreenHeight - 0.5, -0.5, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void OrvoDraw::UnSetMatrix()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void OrvoDraw::GetLightSetting()
{
    m_LightingWas = glIsEnabled(GL_LIGHTING) ? 1 : 0;
    if (!m_LightingWas)
        return;
    glDisable(GL_LIGHTING);
    GLint lights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &lights);
    if (lights < 0)
        lights = 0;
    m_Light.resize(static_cast<size_t>(lights));
    for (GLint i = 0; i < lights; ++i) {
        SavedLight& s = m_Light[static_cast<size_t>(i)];
        GLenum light = GL_LIGHT0 + static_cast<GLenum>(i);
        s.enabled = glIsEnabled(light) ? 1 : 0;
        if (!s.enabled)
            continue;
        glGetLightfv(light, GL_AMBIENT, s.ambient);
        glGetLightfv(light, GL_DIFFUSE, s.diffuse);
        glGetLightfv(light, GL_SPECULAR, s.specular);
        glDisable(light);
    }
}

void OrvoDraw::SetLightSetting()
{
    if (!m_LightingWas)
        return;
    glEnable(GL_LIGHTING);
    for (size_t i = 0; i < m_Light.size(); ++i) {
        const SavedLight& s = m_Light[i];
        if (!s.enabled)
            continue;
        GLenum light = GL_LIGHT0 + static_cast<GLenum>(i);
        glEnable(light);
        glLightfv(light, GL_AMBIENT, s.ambient);
        glLightfv(light, GL_DIFFUSE, s.diffuse);
        glLightfv(light, GL_SPECULAR, s.specular);
    }
}

void OrvoDraw::BeginDraw()
{
    SetMatrix();
    GetLightSetting();
}

void OrvoDraw::EndDraw()
{
    SetLightSetting();
    UnSetMatrix();
}

void OrvoDraw::VerticalTurn()
{
    if (!m_Vertical)
        return;
    // The later call applies to vertices first, so (x, y) turns into (-y, x) and then moves right
    // by the width less one. On a screen 1024 pixels wide (10, 20) lands at (1003, 10): x runs
    // down and y runs left from the top right corner.
    glTranslatef(static_cast<float>(m_ScreenWidth - 1), 0.0f, 0.0f);
    glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
}

void OrvoDraw::ModulatedQuadBegin(uint32_t color, const Texture& texture, int* blendWas, int* textureWas)
{
    *blendWas = glIsEnabled(GL_BLEND);
    *textureWas = glIsEnabled(GL_TEXTURE_2D);
    // All state is set before glBegin, because GL accepts little more than vertex data until
    // glEnd. The caller's blend and texture switches are saved for ModulatedQuadEnd; the blend
    // function, bound texture and environment mode stay as set here.
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, texture.texID);
    VerticalTurn();
    Color3(color);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBegin(GL_QUADS);
}

void OrvoDraw::ModulatedQuadEnd(int blendWas, int textureWas)
{
    glEnd();
    if (!textureWas)
        glDisable(GL_TEXTURE_2D);
    if (!blendWas)
        glDisable(GL_BLEND);
}

// ---------------------------------------------------------------------------
// Text

int OrvoDraw::DrawTextA(int x, int y, uint32_t color, const char* text)
{
    if (!text)
        return 0;
    BeginDraw();
    int blendWas, textureWas;
    ModulatedQuadBegin(color, m_Font, &blendWas, &textureWas);
    const float cw = static_cast<float>(GetCharaSizeX());
    const float ch = static_cast<float>(GetCharaSizeY());
    float px = 0.0f, py = 0.0f;
    for (const char* p = text; *p; ++p) {
        // Sign extension makes bytes above 127 negative, so they fail the glyph range test and
        // cannot index the table; each leaves one blank cell.
        int code = static_cast<signed char>(*p);
        if (code == '\n') {
            py += ch;
            px = 0.0f;
            continue;
        }
        // Only codes 32 to 127 have glyphs; any other code keeps its cell empty.
        if (code >= 32 && code <= 127) {
            const TmGlyph& g = m_Glyph[code - 32];
            // With a cell 8 pixels wide and a, b, c of 1, 6, 7, the quad is 8 * 6 / 8 = 6 pixels
            // wide.
            int span = g.a + g.c;
            // A record without spacing metrics fills its cell.
            float width = span != 0 ? cw * static_cast<float>(g.b) / static_cast<float>(span) : cw;
            float u1 = code == '5' ? g.u1 - kEdgePull : g.u1;
            float x0 = static_cast<float>(x) + px, y0 = static_cast<float>(y) + py;
            glTexCoord2f(g.u0, g.v0);
            glVertex2f(x0, y0);
            glTexCoord2f(u1, g.v0);
            glVertex2f(x0 + width, y0);
            glTexCoord2f(u1, g.v1 - kEdgePull);
            glVertex2f(x0 + width, y0 + ch);
            glTexCoord2f(g.u0, g.v1 - kEdgePull);
            glVertex2f(x0, y0 + ch);
        }
        // Moves by a full cell whatever width was drawn, which keeps columns aligned and agrees
        // with GetTextWidth.
        px += cw;
    }
    ModulatedQuadEnd(blendWas, textureWas);
    EndDraw();
    return 0;
}

int OrvoDraw::DrawText(int x, int y, uint32_t color, const char* text)
{
    int d = ShadowOffset();
    DrawTextA(x + d, y + d, TCL_COLOR_BLACK, text);
    DrawTextA(x, y, color, text);
    return 0;
}

int OrvoDraw::DrawText(const TCL_LOCATOR& locator, const char* text, uint32_t color, TCL_TEXT_ALIGN align,
                       uint32_t option)
{
    char shown[256];
    GetTextString(shown, sizeof shown, text ? text : "");
    TCL_LOCATOR at = GetTextLocator(locator, shown, align);
    int x = CharaPosXToScreenPosX(at.x);
    int y = CharaPosYToScreenPosY(at.y);
    // Only the text moves down; the back is placed from the locator and stays on its row. On an
    // upright screen 1280 pixels wide the shift is 2 * 2 = 4.
    if (option & TCL_OPTION_UNDERLINE)
        y += 2 * ShadowOffset();
    // The back is painted before the text, which it would otherwise hide. Black wins when both
    // bits are set.
    if (option & TCL_OPTION_BLACK_BACK)
        DrawRectangle(at, shown, 0x00000000u);
    else if (option & TCL_OPTION_GRAY_BACK)
        DrawRectangle(at, shown, TCL_COLOR_DARK_GRAY);
    return DrawText(x, y, color, shown);
}

// ---------------------------------------------------------------------------
// Shapes

int OrvoDraw::DrawRectangle(int x1, int y1, int x2, int y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4)
{
    BeginDraw();
    VerticalTurn();
    glBegin(GL_POLYGON);
    Color3(c1);
    glVertex2i(x1, y1);
    Color3(c2);
    glVertex2i(x2, y1);
    Color3(c3);
    glVertex2i(x2, y2);
    Color3(c4);
    glVertex2i(x1, y2);
    glEnd();
    EndDraw();
    return 0;
}

int OrvoDraw::DrawRectangle(int x1, int y1, int x2, int y2, uint32_t color)
{
    return DrawRectangle(x1, y1, x2, y2, color, color, color, color);
}

int OrvoDraw::DrawRectangle(const TCL_LOCATOR& locator, const char* text, uint32_t color)
{
    int x = CharaPosXToScreenPosX(locator.x);
    int y = CharaPosYToScreenPosY(locator.y);
    return DrawRectangle(x, y, x + GetTextWidth(text), y + GetCharaSizeY(), color);
}

int OrvoDraw::DrawLine(int x1, int y1, int x2, int y2, uint32_t color)
{
    BeginDraw();
    // Set each time because DrawBox leaves its own width in the GL state.
    glLineWidth(1.0f);
    VerticalTurn();
    glBegin(GL_LINES);
    Color3(color);
    glVertex2i(x1, y1);
    glVertex2i(x2, y2);
    glEnd();
    EndDraw();
    return 0;
}

void OrvoDraw::DrawBox(int left, int right, int top, int bottom, uint32_t color, float width)
{
    BeginDraw();
    glLineWidth(width);
    VerticalTurn();
    glBegin(GL_LINE_LOOP);
    Color3(color);
    glVertex2i(left, top);
    glVertex2i(right, top);
    glVertex2i(right, bottom);
    glVertex2i(left, bottom);
    glEnd();
    EndDraw();
}

void OrvoDraw::DrawBackground()
{
    int w = m_Vertical ? m_ScreenHeight : m_ScreenWidth;
    int h = m_Vertical ? m_ScreenWidth : m_ScreenHeight;
    DrawRectangle(0, 0, w, h, 0x4B4B4BFFu);
}

void OrvoDraw::DrawBootBg()
{
    int w = m_Vertical ? m_ScreenHeight : m_ScreenWidth;
    int h = m_Vertical ? m_ScreenWidth : m_ScreenHeight;
    DrawRectangle(0, 0, w, h, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x878787FFu, 0x878787FFu);
}

void OrvoDraw::DrawTexture(int x1, int y1, int x2, int y2, uint32_t color, Texture* texture, float u0, float v0,
                           float u1, float v1)
{
    if (!texture)
        return;
    BeginDraw();
    int blendWas, textureWas;
    ModulatedQuadBegin(color, *texture, &blendWas, &textureWas);
    glTexCoord2f(u0, v0);
    glVertex2i(x1, y1);
    glTexCoord2f(u1, v0);
    glVertex2i(x2, y1);
    glTexCoord2f(u1, v1);
    glVertex2i(x2, y2);
    glTexCoord2f(u0, v1);
    glVertex2i(x1, y2);
    ModulatedQuadEnd(blendWas, textureWas);
    EndDraw();
}

void OrvoDraw::DrawLogo(int x, int y, uint32_t color)
{
    // m_Logo starts zeroed, so nothing is drawn before a logo is loaded, and the division below
    // never sees a zero width.
    if (!m_Logo.width || !m_Logo.height)
        return;
    // x and y are offsets from the screen centre. On an upright 640x480 screen the target is 512,
    // so a 256x64 logo is scaled by 2 and spans 64 to 576 across and 176 to 304 down.
    float target = m_Vertical ? 0.9f * m_ScreenHeight : 0.8f * m_ScreenWidth;
    float scale = target / static_cast<float>(m_Logo.width);
    float w = m_Logo.width * scale, h = m_Logo.height * scale;
    float cx = (m_Vertical ? m_ScreenHeight : m_ScreenWidth) / 2.0f + x;
    float cy = (m_Vertical ? m_ScreenWidth : m_ScreenHeight) / 2.0f + y;
    DrawTexture(static_cast<int>(cx - w / 2), static_cast<int>(cy - h / 2), static_cast<int>(cx + w / 2),
                static_cast<int>(cy + h / 2), color, &m_Logo, 0.0f, 0.0f, 1.0f, 1.0f);
}

// ---------------------------------------------------------------------------
// Files

int OrvoDraw::BoardFilePath(const char* name, char* out, size_t cap)
{
    char fixed[256];
    snprintf(fixed, sizeof fixed, "%s%s", TM_BOOT_FOLDER, name);
    if (PlFileExists(fixed))
        return PlResolvePath(fixed, out, cap);
    // snprintf returns the full length wanted, so n at or above cap means the path was cut and 0
    // is returned. Whether the generated file exists is not checked here.
    int n = snprintf(out, cap, "%s/%s", TM_GENERATED_BOOT_DIR, name);
    return n >= 0 && static_cast<size_t>(n) < cap;
}

void OrvoDraw::UploadTexture(Texture* texture)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    texture->texID = name;
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows are stored unpadded; 24-bit rows of odd width would shear with 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(texture->width),
                 static_cast<GLsizei>(texture->height), 0, texture->type, GL_UNSIGNED_BYTE, texture->pixels);
    // GL's default minifying filter expects mipmaps; with only level 0 uploaded the texture would
    // be incomplete and not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // GL has copied the pixels by now, so the texture's buffer can be released; width and height
    // stay, as DrawLogo scales by them.
    free(texture->pixels);
    texture->pixels = nullptr;
}

int OrvoDraw::LoadTexture(const char* path, Texture* texture)
{
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    if (maxSide > 0)
        TmTgaSetMaxSide(static_cast<uint32_t>(maxSide));
    if (!LoadTGA(texture, path))
        return -1;
    UploadTexture(texture);
    return 0;
}

int OrvoDraw::LoadTexture()
{
    char path[256];
    int font = BoardFilePath("console_12.tga", path, sizeof path) ? LoadTexture(path, &m_Font) : -1;
    int logo = BoardFilePath("logo.tga", path, sizeof path) ? LoadTexture(path, &m_Logo) : -1;
    return font == 0 || logo == 0 ? 0 : -1;
}

int OrvoDraw::ReadAbcfile(const char* path) { return TmReadGlyphTable(path, m_Glyph); }

int OrvoDraw::ReadAbcfile()
{
    char path[256];
    if (!BoardFilePath("console_12.abc", path, sizeof path)) {
        printf("Can't Open .abc file!\n");
        return -1;
    }
    if (ReadAbcfile(path) == 0)
        return 0;
    // A board's metrics file that cannot serve (cut short, a folder, a pipe) counts as
    // absent: the generated set is used.
    int n = snprintf(path, sizeof path, "%s/%s", TM_GENERATED_BOOT_DIR, "console_12.abc");
    return n >= 0 && static_cast<size_t>(n) < sizeof path ? ReadAbcfile(path) : -1;
}

int OrvoDraw::Load()
{
    LoadTexture();
    ReadAbcfile();
    return 0;
}

int TmFootRow()
{
    // The clamp matters when the ratio and the grid disagree. With 24 lines last is 22, so row 21
    // stands but 27, chosen for a ratio other than 2, drops to 22. With 30 lines last is 28 and 27
    // stands. A grid under two lines leaves the row alone.
    int row = ConfigMgr_GetScreenRatio() == 2 ? 21 : 27;
    // The guide draws one row below this; keep that row on the grid.
    if (TCL_DRAW::m_this) {
        int last = TCL_DRAW::m_this->GetLineCount() - 2;
        if (row > last && last >= 0)
            row = last;
    }
    return row;
}

int TmDrawStorageFault()
{
    char path[1024];
    if (!TCL_DRAW::m_this || !PlFailingStateFile(path, sizeof path))
        return 0;
    const char* slash = strrchr(path, '/');
    // Left of column 31, where the gun screens put their own foot texts.
    char text[31];
    // The prefix takes 11 characters and the name is cut to 19, so with the terminator the text
    // fills the 31 bytes exactly and covers columns 0 to 30 at most.
    snprintf(text, sizeof text, "NOT SAVED: %.19s", slash ? slash + 1 : path);
    TCL_DRAW::m_this->DrawText(TCL_LOCATOR(0, TmFootRow()), text, TCL_COLOR_WHITE, TCL_TEXT_ALIGN_LEFT, 0);
    return 1;
}
