/*
 * Sets up the spangle layer and builds GL textures from a small text description. InitCorvenna
 * hands a heap block to the runtime, creates the two servers and registers their cell-sprite
 * callbacks, then passes the display and render sizes to the parser. The parser gathers settings
 * line by line, creates a texture at the #end of a buffer block and publishes it by id in the
 * spangle buffer manager. g_Registered remembers which ids were created here, and ExitCorvenna
 * frees those before it takes down the servers, the runtime and the block.
 */
#include "game/frame/render/Corvenna.h"

#include "game/frame/app/Resolution.h"
#include "game/frame/app/ZellRandom.h"
#include "nn/SpkBufferManager.h"
#include "nn/SpkCellSprite.h"
#include "nn/SpkEssenceCellSprite.h"
#include "nn/SpkNnu.h"
#include "nn/SpkServer.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/Texture/nnTexList.h"
#include "nnlib/nnGL.h"
#include "system/IzError.h"
#include "system/IzHeap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

int g_bEnableNN = 0;
void* gpCorvennaBuff = nullptr;
SpkEssenceServer* gpEssenceServer = nullptr;
SpkSpangleServer* gpSpangleServer = nullptr;

// An & scales a size by the display and a % by the render resolution, so buffer 0 follows the
// display and buffer 1 the scene. The ~ ends the parse.
const char buffer_ini_file[] = "#texture = \"0\"\n"
                               "name = \"DisplayBuffer\"\n"
                               "size_w = \"&1.0\"\n"
                               "size_h = \"&1.0\"\n"
                               "#end\n"
                               "#texture = \"1\"\n"
                               "name = \"GameBuffer\"\n"
                               "size_w = \"%1.0\"\n"
                               "size_h = \"%1.0\"\n"
                               "#end\n"
                               "\n"
                               "\n"
                               "~";

namespace {

// Looked up by prefix in this order; the index is the tag number.
const char* const kTags[] = {"#end",  "#texture", "#render_texture", "#framebuffer", "#shader",
                             "name",  "color_format", "depth_format", "size_w",       "size_h",
                             "vertex", "flagment", "pixel",          "fx",           "*"};
// These values are indices into kTags, so the two must change together. Tags 1 to 3 double as the
// buffer type handed to the manager.
enum { TAG_END = 0, TAG_TEXTURE = 1, TAG_SHADER = 4, TAG_SIZE_W = 8, TAG_SIZE_H = 9, TAG_VERTEX = 10,
       TAG_FLAGMENT = 11, TAG_PIXEL = 12, TAG_FX = 13 };

// The ids the parser registered itself. Others (environment 0's render surface is
// published as buffer 10) belong to their owners and are not freed here.
bool g_Registered[CORVENNA_BUFFER_IDS];

int TagOf(const char* line)
{
    // Only the start of the line is compared, so an indented tag is not found. The first match
    // wins, so a tag that begins with another one must stand before it. The "*" entry ends the
    // table.
    for (int i = 0; strcmp(kTags[i], "*") != 0; ++i)
        if (strncmp(line, kTags[i], strlen(kTags[i])) == 0)
            return i;
    return -1;
}

// The text between the first pair of double quotes, or "".
void ValueOf(const char* line, char* out, size_t cap)
{
    out[0] = '\0';
    const char* open = strchr(line, '"');
    if (!open)
        return;
    const char* close = strchr(open + 1, '"');
    if (!close)
        return;
    snprintf(out, cap, "%.*s", int(close - open - 1), open + 1);
}

unsigned SizeOf(const char* value, unsigned render, unsigned display)
{
    // With a render size of 1280, "%0.5" gives 640, while a plain "512" is taken as it stands.
    // Fractions are cut off.
    if (value[0] == '%')
        return unsigned(atof(value + 1) * double(render));
    if (value[0] == '&')
        return unsigned(atof(value + 1) * double(display));
    return unsigned(atoi(value));
}

void FreeList(_NNS_TEXLIST* list)
{
    const NnGlTable& gl = nnGetGlTable();
    for (int i = 0; i < list->count; ++i) {
        // The names are read from the list's own block, so they must be deleted before the block
        // is freed.
        GLuint name = list->entries[i].texture;
        gl.DeleteTextures(1, &name);
    }
    IzHeapFree(list, 0);
}

void CreateBuffer(int id, int type, unsigned width, unsigned height)
{
    if (id < 0 || id >= CORVENNA_BUFFER_IDS)
        return;
    void* memory = IzHeapAlloc(unsigned(nnEstimateTexlistSize(1)), 0);
    if (!memory)
        return;
    _NNS_TEXLIST* list = nullptr;
    nnSetUpTexlist(&list, 1, memory);
    const NnGlTable& gl = nnGetGlTable();
    GLuint name = 0;
    gl.GenTextures(1, &name);
    gl.BindTexture(GL_TEXTURE_2D, name);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(width), GLsizei(height), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps, and only level 0 exists here; without this
    // line the texture would be incomplete.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    list->entries[0].texture = name;
    IzPrint("Buffer::Create Texture\n");
    SpkBufferManagerAttach(list, id, unsigned(type));
    // An id someone else holds already keeps its data; ours would be lost.
    if (SpkBufferManagerGetData(id, nullptr) != list) {
        FreeList(list);
        return;
    }
    // Set only once the manager holds our list, so a buffer belonging to someone else is not
    // marked for freeing.
    g_Registered[id] = true;
}

} // namespace

void NNInit()
{
    unsigned width, height;
    GetResolution(&width, &height);
    const int32_t size[2] = {int32_t(width), int32_t(height)};
    nnConfigureSystemGL(size);
    g_bEnableNN = 1;
}

void _CreateBufferFromText(const char* text, unsigned displayWidth, unsigned displayHeight, unsigned renderWidth,
                           unsigned renderHeight)
{
    // These survive from one block to the next: a block without size_w takes the previous block's
    // width, and the first one takes 256. Type 0 keeps an #end without a block from creating
    // anything.
    int type = 0, id = 0;
    unsigned width = 256, height = 256;
    char first[CORVENNA_LINE_MAX + 1] = "", second[CORVENNA_LINE_MAX + 1] = "";
    char line[CORVENNA_LINE_MAX + 1];
    char value[CORVENNA_LINE_MAX + 1];
    const char* p = text;
    while (*p && *p != '~') {
        const char* end = strchr(p, '\n');
        const size_t length = end ? size_t(end - p) : strlen(p);
        // A longer line keeps its first characters; the rest up to its newline is skipped.
        snprintf(line, sizeof line, "%.*s", int(length < CORVENNA_LINE_MAX ? length : CORVENNA_LINE_MAX), p);
        p = end ? end + 1 : p + length;
        const int tag = TagOf(line);
        if (tag < 0)
            continue;
        ValueOf(line, value, sizeof value);
        // Opens a block: the id comes from the value and the type from the tag, so #texture gives
        // 1, while #shader gives 4, which the #end branch passes over.
        if (tag >= TAG_TEXTURE && tag <= TAG_SHADER) {
            id = atoi(value);
            type = tag;
        } else if (tag == TAG_SIZE_W) {
            width = SizeOf(value, renderWidth, displayWidth);
        } else if (tag == TAG_SIZE_H) {
            height = SizeOf(value, renderHeight, displayHeight);
        } else if (tag == TAG_VERTEX) {
            snprintf(first, sizeof first, "%s", value);
        } else if (tag == TAG_FLAGMENT || tag == TAG_PIXEL) {
            snprintf(second, sizeof second, "%s", value);
        } else if (tag == TAG_FX) {
            snprintf(first, sizeof first, "%s", value);
            snprintf(second, sizeof second, "%s", value);
        } else if (tag == TAG_END && type >= 1 && type <= 3) {
            CreateBuffer(id, type, width, height);
        }
    }
}

void CreateBufferFromFile(unsigned displayWidth, unsigned displayHeight, unsigned renderWidth, unsigned renderHeight)
{
    _CreateBufferFromText(buffer_ini_file, displayWidth, displayHeight, renderWidth, renderHeight);
}

void DeleteBufferResorce()
{
    for (int id = 0; id < CORVENNA_BUFFER_IDS; ++id) {
        if (!g_Registered[id])
            continue;
        // Cleared before the checks, so a second call does not free the same list again.
        g_Registered[id] = false;
        unsigned word = 0;
        auto* list = static_cast<_NNS_TEXLIST*>(SpkBufferManagerGetData(id, &word));
        // CreateBuffer attaches with types 1 to 3, so data with a word outside that range is not
        // one of its lists.
        if (list && word >= 1 && word <= 3)
            FreeList(list);
    }
}

int InitCorvenna()
{
    nnuCustomShaderSetFilePath("../fs/shader/");
    gpCorvennaBuff = IzHeapAlloc(CORVENNA_BUFFER_SIZE, 0);
    if (gpCorvennaBuff)
        SpkInitCorvennaSystem(gpCorvennaBuff, CORVENNA_BUFFER_SIZE);
    // The servers must exist before the VML set-up, which is given both pointers, and before
    // callbacks are attached to them.
    gpEssenceServer = new SpkEssenceServer;
    gpSpangleServer = new SpkSpangleServer(CORVENNA_SPANGLE_COUNT);
    SpkSetupCorvennaVMLSystem(gpEssenceServer, gpSpangleServer);
    if (gpEssenceServer)
        gpEssenceServer->AttachEssence(SetUpNNCellSpriteInstance, essenceCS_GetMatchingID);
    if (gpSpangleServer)
        gpSpangleServer->AttachSpangle(SpangleCellSprite::SetUp, SpangleCellSprite::GetId);
    unsigned dw, dh, rw, rh;
    GetResolution(&dw, &dh);
    GetRenderResolution(&rw, &rh);
    CreateBufferFromFile(dw, dh, rw, rh);
    IzErrorPrint("bufferini %d, %d : %d, %d ", int(dw), int(dh), int(rw), int(rh));
    return 1;
}

int ExitCorvenna()
{
    // The textures go first, while the manager can still be asked for their lists; the heap block
    // goes last, because the runtime was set up inside it.
    DeleteBufferResorce();
    delete gpSpangleServer;
    gpSpangleServer = nullptr;
    delete gpEssenceServer;
    gpEssenceServer = nullptr;
    SpkExitCorvennaVMLSystem();
    SpkExitCorvennaSystem();
    IzHeapFree(gpCorvennaBuff, 0);
    gpCorvennaBuff = nullptr;
    return 1;
}
