// fuzz-libs: nnlib platform
// Posing checked model data images: whatever the checker accepts, once relocated,
// must pose without a read or write outside the image or the caller's buffers.
// Every object is posed in the initial pose and under every node motion of the
// image, at frames inside and outside the motion: matrix lists, one node at a
// time, palettes with status lists, TRS lists with blend and link, the clip
// tests, and name lookups. Buffers are sized exactly from the counts so the
// sanitizer sees any overrun, and the matrix stack is sized from the tree depth
// measured here from the node links.
#include "nnlib/Node/nnNode.h"
#include "nnlib/Node/nnTRS.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/nnBinImage.h"
#include "nnlib/nnMath.h"
#include "nnlib/nnTypes.h"
#include "tests/fixtures/NnQuietGl.h"
#include "tests/fuzz/NnMotionReaders.h"

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

volatile uint32_t gSink;

void Sink(const void* p, size_t n) {
    uint32_t s = 0;
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) s += b[i];
    gSink = gSink + s;
}

template <class T> void SinkAll(const std::vector<T>& v) { Sink(v.data(), v.size() * sizeof(T)); }

void SetUpClipping() {
    static bool done = false;
    if (done) return;
    done = true;
    NnQuietGlProjection();
}

// Levels of the tree from node 0 through first-child and next-sibling links.
// The checker has already made the links one depth-first order; the visit count
// still bounds the walk so a fault there cannot hang the target.
int32_t TreeDepth(const NNS_OBJECT* o) {
    int32_t deepest = 0;
    std::vector<std::pair<int32_t, int32_t>> todo;  // node, its level
    if (o->nodeCount > 0) todo.push_back({0, 1});
    int32_t visits = 0;
    while (!todo.empty()) {
        const auto [i, level] = todo.back();
        todo.pop_back();
        if (i < 0 || i >= o->nodeCount || ++visits > o->nodeCount) __builtin_trap();
        if (level > deepest) deepest = level;
        const NNS_OBJECT_NODE& n = o->nodes[i];
        if (n.sibling >= 0) todo.push_back({n.sibling, level});
        if (n.child >= 0) todo.push_back({n.child, level + 1});
    }
    return deepest;
}

// The walks write a palette entry per node matrix id. The count the object
// declares only bounds the ids and may be far larger, so the palette holds up to
// the highest id in use.
size_t PaletteEntries(const NNS_OBJECT* o) {
    int32_t top = 0;
    for (int32_t i = 0; i < o->nodeCount; ++i)
        if (o->nodes[i].matrixId + 1 > top) top = o->nodes[i].matrixId + 1;
    return size_t(top);
}

struct Buffers {
    std::vector<NNS_MATRIX> list, palette, stackBuf;
    std::vector<uint32_t> status;
    std::vector<NNS_TRS> a, b, c;
    NNS_MATRIX_STACK stack;

    explicit Buffers(const NNS_OBJECT* o)
        : list(size_t(o->nodeCount)), palette(PaletteEntries(o)),
          stackBuf(size_t(TreeDepth(o) + 1)), status(size_t(o->nodeCount)), a(size_t(o->nodeCount)),
          b(size_t(o->nodeCount)), c(size_t(o->nodeCount)) {
        nnSetUpMatrixStack(&stack, stackBuf.data(), uint32_t(stackBuf.size()));
    }
    // A palette walk leaves the stack as it found it; a refused push would not.
    void CheckStack() const {
        if (stack.depth != 0) __builtin_trap();
    }
};

constexpr uint32_t kStatusFlags[] = {0, 0x2, 0x8 | 0x10, 0x20 | 0x2};

void PoseInitial(const NNS_OBJECT* o, Buffers& w, const NNS_MATRIX* base) {
    nnCalcMatrixList(w.list.data(), o, base);
    for (int32_t i = 0; i < o->nodeCount; ++i) {
        NNS_MATRIX m;
        nnCalcNodeMatrix(&m, o, i, base);
        Sink(&m, sizeof m);
    }
    for (uint32_t flags : kStatusFlags) {
        nnSetUpNodeStatusList(w.status.data(), o->nodeCount, 0);
        nnCalcMatrixPalette(w.palette.data(), w.status.data(), o, base, &w.stack, flags);
        w.CheckStack();
        nnCalcNodeStatusListInitialPose(w.status.data(), o, base, flags);
        nnCalcNodeStatusListMatrixList(w.status.data(), o, w.list.data(), base, flags);
        nnCalcNodeStatusListMatrixPalette(w.status.data(), w.palette.data(), o, flags);
    }
    nnCalcMatrixPaletteMatrixList(w.palette.data(), o, w.list.data(), base);
    nnCalcTRSList(w.a.data(), o);
    for (int32_t i = 0; i < o->nodeCount; ++i) nnCalcTRS(&w.b[size_t(i)], o, i);
    nnCalcMatrixListTRSList(w.list.data(), o, w.a.data(), base);
    nnCalcMatrixPaletteTRSList(w.palette.data(), w.status.data(), o, w.a.data(), base, &w.stack, 0x2);
    w.CheckStack();
    for (int32_t i = 0; i < o->nodeCount; ++i) {
        NNS_MATRIX m;
        nnCalcNodeMatrixTRSList(&m, o, i, w.a.data(), base);
        Sink(&m, sizeof m);
    }
    gSink = gSink + uint32_t(nnCheckObjectClip(o, base ? base : &w.list[0]));
    SinkAll(w.list);
    SinkAll(w.palette);
    SinkAll(w.status);
    SinkAll(w.a);
    SinkAll(w.b);
}

// The hide bits are written at each hide track's target, and the list holds no
// count: the caller pairs motions with the objects they were made for. Motions
// made for a larger tree are left out here.
void PoseHide(const NNS_OBJECT* o, Buffers& w, const NNS_MOTION* m, float frame) {
    for (int32_t i = 0; i < m->subCount; ++i)
        if ((m->subs[i].channel & NN_MOTION_CH_HIDE) && (m->subs[i].target < 0 || m->subs[i].target >= o->nodeCount))
            return;
    nnCalcNodeHideMotion(w.status.data(), m, frame);
    SinkAll(w.status);
}

void PoseMotion(const NNS_OBJECT* o, Buffers& w, const NNS_MOTION* m, const NNS_MOTION* other,
                float frame, const NNS_MATRIX* base) {
    nnCalcMatrixListMotion(w.list.data(), o, m, frame, base);
    for (int32_t i = 0; i < o->nodeCount; ++i) {
        NNS_MATRIX n;
        nnCalcNodeMatrixMotion(&n, o, i, m, frame, base);
        Sink(&n, sizeof n);
    }
    for (uint32_t flags : kStatusFlags) {
        nnSetUpNodeStatusList(w.status.data(), o->nodeCount, 0);
        gSink = gSink + uint32_t(nnCalcMatrixPaletteMotion(w.palette.data(), w.status.data(), o, m, frame, base,
                                                            &w.stack, flags));
        w.CheckStack();
    }
    PoseHide(o, w, m, frame);
    nnCalcTRSListMotion(w.a.data(), o, m, frame);
    for (int32_t i = 0; i < o->nodeCount; ++i) nnCalcTRSMotion(&w.b[size_t(i)], o, i, m, frame);
    nnCalcTRSListMotion(w.c.data(), o, other, frame);
    for (float rate : {0.0f, 0.5f, 1.0f, -2.0f}) nnLinkMotion(w.c.data(), w.a.data(), w.c.data(), o->nodeCount, rate);
    for (uint32_t type : {NND_BLEND_REPLACE, NND_BLEND_RELATIVE_TRANSLATION, NND_BLEND_RELATIVE, 7u}) {
        nnBlendMotion(w.b.data(), w.a.data(), o, m, frame, type);
        for (int32_t i = 0; i < o->nodeCount; ++i) nnBlendMotionNode(&w.c[size_t(i)], &w.a[size_t(i)], o, i, m, frame, type);
    }
    nnCalcMatrixListTRSList(w.list.data(), o, w.b.data(), base);
    nnCalcMatrixPaletteTRSList(w.palette.data(), w.status.data(), o, w.c.data(), base, &w.stack, 0x2);
    w.CheckStack();
    for (float rate : {0.0f, 0.5f, 1.0f}) {
        nnCalcMatrixPaletteLinkMotion(w.palette.data(), w.status.data(), o, m, frame, other, frame * 0.5f, rate,
                                      base, &w.stack, 0x2);
        w.CheckStack();
    }
    NNS_MATRIX at;
    nnMakeTranslateMatrix(&at, 0, 0, -10);
    gSink = gSink + uint32_t(nnCheckObjectClipMotion(o, m, frame, &at)) +
            uint32_t(nnCheckObjectClipMotionCore(o, m, frame, &at));
    SinkAll(w.list);
    SinkAll(w.palette);
    SinkAll(w.status);
    SinkAll(w.a);
    SinkAll(w.b);
    SinkAll(w.c);
}

void PoseObject(const NNS_OBJECT* o, const std::vector<const NNS_MOTION*>& motions) {
    if (o->nodeCount <= 0) {
        NNS_MATRIX id;
        nnMakeUnitMatrix(&id);
        gSink = gSink + uint32_t(nnCheckObjectClip(o, &id));
        return;
    }
    Buffers w(o);
    NNS_MATRIX view;
    nnMakeTranslateMatrix(&view, 0, 0, -8);
    for (const NNS_MATRIX* base : {static_cast<const NNS_MATRIX*>(nullptr), static_cast<const NNS_MATRIX*>(&view)}) {
        PoseInitial(o, w, base);
        for (size_t k = 0; k < motions.size(); ++k) {
            const NNS_MOTION* m = motions[k];
            const NNS_MOTION* other = motions[(k + 1) % motions.size()];
            float frames[nnfuzz::kFrames];
            nnfuzz::Frames(m, frames);
            for (float f : frames) PoseMotion(o, w, m, other, f, base);
        }
    }
}

void Names(const NNS_NODENAMELIST* l) {
    for (int32_t i = -1; i <= l->count; ++i) {
        const char* name = nnGetNodeName(l, i);
        if (name) gSink = gSink + uint32_t(strlen(name));
    }
    for (int32_t i = 0; i < l->count; ++i) {
        const char* stored = l->names[i].name;
        gSink = gSink + uint32_t(nnGetNodeIndex(l, stored));
        std::string after = std::string(stored) + "~";
        gSink = gSink + uint32_t(nnGetNodeIndex(l, after.c_str()));
    }
    for (const char* made : {"", "\x7f\x7f", "a"}) gSink = gSink + uint32_t(nnGetNodeIndex(l, made));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kCap = 1u << 16;
    alignas(8) static uint8_t block[kCap];
    if (size > kCap) return 0;
    ASAN_UNPOISON_MEMORY_REGION(block, kCap);
    memcpy(block, data, size);
    ASAN_POISON_MEMORY_REGION(block + size, kCap - size);
    if (!nnCheckBinImage(block, uint32_t(size))) return 0;
    SetUpClipping();
    nnRelocateBinImage(block);

    NNS_BINCNK_INFOHEADER info;
    memcpy(&info, block, sizeof info);
    const uint8_t* first = block + info.dataOffset;
    const uint8_t* chunk = first;
    std::vector<const NNS_OBJECT*> objects;
    std::vector<const NNS_MOTION*> motions;
    for (int32_t i = 0; i < info.dataCount; ++i) {
        NNS_BINCNK_DATAHEADER head;
        memcpy(&head, chunk, sizeof head);
        if (head.tag == NND_CHUNK_END) break;
        const uint8_t* main = first + head.mainOffset;
        if (head.tag == NND_CHUNK_OBJECT) objects.push_back(reinterpret_cast<const NNS_OBJECT*>(main));
        if (head.tag == NND_CHUNK_MOTION) {
            const auto* m = reinterpret_cast<const NNS_MOTION*>(main);
            if (m->type & NN_MOTION_KIND_NODE) motions.push_back(m);
        }
        if (head.tag == NND_CHUNK_NODENAME) Names(reinterpret_cast<const NNS_NODENAMELIST*>(main));
        chunk += 8 + head.size;
    }
    nnSetNodeUserMotionCallback(nnfuzz::UserMotion);
    for (const NNS_OBJECT* o : objects) PoseObject(o, motions);
    nnSetNodeUserMotionCallback(nullptr);
    return 0;
}
