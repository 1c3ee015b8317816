// The test program's drawer: the toolkit's text grid laid over the whole screen on
// OpenGL immediate mode. Each character is a textured quad from the font atlas (glyph
// rectangles from the metrics file) with a one-step black shadow; lines and filled
// rectangles draw untextured. Every call saves and restores the matrices and the
// fixed-function lighting, so it can be called from inside any rendering.
#pragma once

#include "menus/TCL.h"
#include "testmode/tm_tgaloader.h"

#include <cstdint>
#include <vector>

// Where the board files live on a cabinet; the platform resolves them under the state
// folder, and a file absent there is taken from the set generated in the build tree.
constexpr const char* TM_BOOT_FOLDER = "/usr/lib/boot/";

class OrvoDraw : public TCL_DRAW {
public:
    OrvoDraw();
    ~OrvoDraw() override;

    int Init(int vertical) override;
    int GetTextWidth(const char* text) override;
    int DrawText(int x, int y, uint32_t color, const char* text) override;
    int DrawText(const TCL_LOCATOR& locator, const char* text, uint32_t color, TCL_TEXT_ALIGN align,
                 uint32_t option) override;
    int DrawLine(int x1, int y1, int x2, int y2, uint32_t color) override;
    int DrawRectangle(int x1, int y1, int x2, int y2, uint32_t color) override;
    int DrawRectangle(const TCL_LOCATOR& locator, const char* text, uint32_t color) override;
    int GetCharaSizeX() override;
    int GetCharaSizeY() override;

    void BeginDraw();
    void EndDraw();
    void SetMatrix();
    void UnSetMatrix();
    void GetLightSetting();
    void SetLightSetting();

    int DrawTextA(int x, int y, uint32_t color, const char* text);
    int DrawRectangle(int x1, int y1, int x2, int y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4);
    int CharaPosXToScreenPosX(int column) { return column * GetCharaSizeX(); }
    int CharaPosYToScreenPosY(int row) { return row * GetCharaSizeY(); }
    void SetCharaSizeX(int size);
    void SetCharaSizeY(int size);

    int Load();
    int LoadTexture();
    int LoadTexture(const char* path, Texture* texture);
    int ReadAbcfile();
    int ReadAbcfile(const char* path);

    void DrawLogo(int x, int y, uint32_t color);
    void DrawBox(int left, int right, int top, int bottom, uint32_t color, float width);
    void DrawBackground();
    void DrawBootBg();
    void DrawTexture(int x1, int y1, int x2, int y2, uint32_t color, Texture* texture, float u0, float v0, float u1,
                     float v1);

    // The shadow's offset in pixels: one step of a 640 x 480 screen.
    int ShadowOffset() const;
    // The path a board file is read from: under the state folder when it is there,
    // else from the generated set. 1 when the result fits in cap.
    static int BoardFilePath(const char* name, char* out, size_t cap);

    const TmGlyph* GetGlyphTable() const { return m_Glyph; }
    const Texture& GetFontTexture() const { return m_Font; }
    const Texture& GetLogoTexture() const { return m_Logo; }
    // Makes a texture of a decoded image (takes the pixels) as the file upload does.
    void UploadTexture(Texture* texture);

    static OrvoDraw* m_this;

private:
    void VerticalTurn();
    void ModulatedQuadBegin(uint32_t color, const Texture& texture, int* blendWas, int* textureWas);
    void ModulatedQuadEnd(int blendWas, int textureWas);

    // Lighting saved by GetLightSetting; sized from GL_MAX_LIGHTS at the first save.
    struct SavedLight {
        uint8_t enabled;
        float ambient[4], diffuse[4], specular[4];
    };
    uint8_t m_LightingWas;
    std::vector<SavedLight> m_Light;

    Texture m_Font;
    Texture m_Logo;
    TmGlyph m_Glyph[TM_GLYPH_MAX];
    int32_t m_CellW;
    int32_t m_CellH;
};

// The row of a screen's foot line (the guide): 21 on 5:3 screens, else 27; where that
// row falls off the text grid, the grid's last row.
int TmFootRow();
// While a state file of the board's records fails (its last write, or the read at
// power-on), the foot row's left part says so with the file's name, so that a setting
// the operator changes is not taken as stored. 1 when the line was drawn.
int TmDrawStorageFault();
