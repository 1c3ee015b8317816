// Helpers shared by the copy and buffer-binding builders (not part of the
// renderer's interface).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "nnlib/nnTypes.h"

// The running position in a copy's destination. Without a destination it only
// counts, so the sizing call and the writing call walk the same code.
class NnCopyCursor {
public:
    explicit NnCopyCursor(void* dst) : base_(static_cast<uint8_t*>(dst)) {}

    bool writing() const { return base_ != nullptr; }
    size_t used() const { return used_; }

    // Reserves bytes; where they go, or null when only counting.
    template <class T = uint8_t> T* Take(size_t bytes)
    {
        uint8_t* p = base_ ? base_ + used_ : nullptr;
        used_ += bytes;
        return reinterpret_cast<T*>(p);
    }
    // Reserves and fills bytes from src.
    template <class T> T* Put(const T* src, size_t bytes)
    {
        T* p = Take<T>(bytes);
        if (p && bytes)
            std::memcpy(p, src, bytes);
        return p;
    }
    // Data blocks of odd length are followed by zero bytes up to the next word.
    void Align()
    {
        const size_t pad = (4 - (used_ & 3)) & 3;
        uint8_t* p = Take(pad);
        if (p && pad)
            std::memset(p, 0, pad);
    }

private:
    uint8_t* base_;
    size_t used_ = 0;
};

// The parts of a copy after the object header, shared by the plain and bind copies.
void nnCopyNodesAndSubobjs(NnCopyCursor& c, NNS_OBJECT* copy, const NNS_OBJECT* src);
// One list entry's part of a plain copy: a GL vertex list in memory or in a buffer,
// or a common list. `entry` is the copy's entry (null when counting).
void nnCopyOneVertexList(NnCopyCursor& c, NNS_VTXLISTPTR* entry, const NNS_VTXLISTPTR& src);
void nnCopyOneCommonVertexList(NnCopyCursor& c, NNS_VTXLISTPTR* entry, const NNS_VTXLISTPTR& src);
void nnCopyOnePrimitiveList(NnCopyCursor& c, NNS_PRIMLISTPTR* entry, const NNS_PRIMLISTPTR& src);
// The arrays of a GL vertex list one after another, each from its own source, each
// followed by alignment; sets the copy's array pointers, data pointer and size.
void nnCopyVtxArrays(NnCopyCursor& c, NNS_VTXLIST_GL_DESC* copy, const NNS_VTXLIST_GL_DESC* src);
// The bytes one array occupies in an array-by-array layout: vertex count times its
// step. Only the bytes of its own elements are read from the source.
size_t nnVtxArrayBytes(const NNS_VTXARRAY_GL& array, int32_t vertexCount);
void nnCopyVtxArrayData(uint8_t* to, const NNS_VTXARRAY_GL& array, int32_t vertexCount);
