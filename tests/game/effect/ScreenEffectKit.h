// What the tests of the game's screen nodes and modules share: the recording GL
// table with a viewport the test sets, a texture list registered under a spangle
// buffer id for the length of a scope, the copies a recording made, the screen
// modules' registry entries (AcmScreenKit.h), and a double-precision projection.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "game/effect/SpkGameSpangle.h"
#include "nn/SpkBufferManager.h"
#include "nn/SpkHeap.h"
#include "nnlib/Texture/nnTexList.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tests/game/effect/AcmScreenKit.h"

inline GLint g_screenKitViewport[4] = {0, 0, 0, 0};

// The recorder's table, answering GL_VIEWPORT with g_screenKitViewport and logging
// the texture coordinates given by pointer.
class ScreenGlRecorder {
public:
    ScreenGlRecorder()
    {
        NnGlCallLog().clear();
        table_ = nn_gl_recorder::kTable;
        table_.GetIntegerv = [](GLenum name, GLint* out) {
            NnGlCallLog().push_back({"glGetIntegerv", {double(name)}});
            if (name == GL_VIEWPORT)
                for (int i = 0; i < 4; ++i) out[i] = g_screenKitViewport[i];
        };
        table_.MultiTexCoord2fv = [](GLenum unit, const GLfloat* v) {
            NnGlCallLog().push_back({"glMultiTexCoord2fv", {double(unit), v[0], v[1]}});
        };
        nnSetGlTable(&table_);
    }
    ~ScreenGlRecorder() { nnSetGlTable(nullptr); }
    ScreenGlRecorder(const ScreenGlRecorder&) = delete;
    ScreenGlRecorder& operator=(const ScreenGlRecorder&) = delete;

    // The arguments of every glCopyTexSubImage2D after the target and level: texture
    // x, y, window x, y, width, height.
    static std::vector<std::vector<int>> Copies()
    {
        std::vector<std::vector<int>> out;
        for (const NnGlCall& c : NnGlCallLog()) {
            if (c.name != "glCopyTexSubImage2D") continue;
            std::vector<int> a;
            for (size_t i = 2; i < c.args.size(); ++i) a.push_back(int(c.args[i]));
            out.push_back(a);
        }
        return out;
    }
    // The names of the calls in order.
    static std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        for (const NnGlCall& c : NnGlCallLog()) out.push_back(c.name);
        return out;
    }
    static void Clear() { NnGlCallLog().clear(); }

private:
    NnGlTable table_{};
};

// A texture list of `count` entries naming GL textures first, first + 1, ...,
// registered under `id` while the object lives.
class ScreenBufferList {
public:
    ScreenBufferList(int id, int count, uint32_t first) : id_(id)
    {
        memory_.resize(nnEstimateTexlistSize(count));
        nnSetUpTexlist(&list_, count, memory_.data());
        for (int i = 0; i < count; ++i) list_->entries[i].texture = first + uint32_t(i);
        SpkBufferManagerAttach(list_, id, 1);
    }
    ~ScreenBufferList() { SpkBufferManagerDetach(id_); }
    ScreenBufferList(const ScreenBufferList&) = delete;
    ScreenBufferList& operator=(const ScreenBufferList&) = delete;
    _NNS_TEXLIST* List() const { return list_; }

private:
    int id_;
    std::vector<uint8_t> memory_;
    _NNS_TEXLIST* list_ = nullptr;
};

// Bytes the spangle heap has free.
inline uint32_t ScreenHeapFree()
{
    IzHeapStatus s{};
    _spkHeapGetGlobal()->GetStatus(&s, 0);
    return s.free_bytes;
}

struct ScreenPoint {
    double x, y, z, w;
};

// A column-major 4 x 4 product a * b in double precision.
inline std::vector<double> ScreenMul(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> out(16, 0.0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) out[r + 4 * c] += a[r + 4 * k] * b[k + 4 * c];
    return out;
}

// Window position, normalised depth and w of p under the matrix on a W x H screen.
inline ScreenPoint ScreenProject(const std::vector<double>& m, double px, double py, double pz, double W, double H)
{
    double v[4];
    for (int r = 0; r < 4; ++r) v[r] = m[r] * px + m[r + 4] * py + m[r + 8] * pz + m[r + 12];
    return {W / 2 + v[0] / v[3] * W / 2, H / 2 + v[1] / v[3] * H / 2, v[2] / v[3], v[3]};
}
