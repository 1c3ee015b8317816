// "DBLK" data blocks: a 16-byte header ("DBLK", section tag, version, data size)
// followed by packed little-endian fields read strictly in sequence, and the base
// classes of every record that reads itself from such a block.
#pragma once

#include <cstddef>
#include <cstdint>

namespace CellSprite {

struct TCOLOR {
    uint8_t r, g, b, a;
};
static_assert(sizeof(TCOLOR) == 4);

struct TPOINTF {
    float x, y;
};
static_assert(sizeof(TPOINTF) == 8);

struct TPOINTI {
    int32_t x, y;
};
static_assert(sizeof(TPOINTI) == 8);

// Texture coordinates of a crop's edges.
struct TCROPDATA {
    float left, top, right, bottom;
};
static_assert(sizeof(TCROPDATA) == 16);

// Blocks declaring more data bytes than this are refused.
constexpr int32_t kDblkMaxDataSize = 0x1000000;
constexpr int kDblkHeaderSize = 16;

class CCustomDataBlock {
public:
    CCustomDataBlock() = default;
    virtual ~CCustomDataBlock() = default;
    CCustomDataBlock(const CCustomDataBlock&) = delete;
    CCustomDataBlock& operator=(const CCustomDataBlock&) = delete;

    // Copies min(size x count, readable - position) bytes; returns the number of
    // whole items copied, 0 when nothing is open or nothing is left.
    int Read(void* out, unsigned size, unsigned count);
    // Each succeeds only when all `count` items were copied.
    int ReadInt(int* out, int count);
    int ReadFloat(float* out, int count);
    int ReadUShort(unsigned short* out, int count);
    int ReadColor(TCOLOR* out, int count);
    int ReadPointf(TPOINTF* out, int count);
    int ReadPointi(TPOINTI* out, int count);
    int ReadChar(char* out, int count);
    // An "S>" string field: marker, ushort length, characters. A length of 0 succeeds
    // and leaves *out untouched; otherwise *out receives an array-new allocation
    // (length + 1 bytes, zero-terminated) that belongs to the caller even when the
    // characters run short and the read fails.
    int ReadStringAlloc(char** out);
    // The same field into a caller's buffer of `size` bytes: the characters that fit
    // with a terminator are kept, the rest are skipped.
    int ReadString(char* buffer, int size);

    int IsOpen() const { return open_; }
    int IsEof() const { return position_ >= length_; }
    int Seek(long offset);
    int GetPosition() const { return position_; }
    const uint8_t* GetBuffer() const { return buffer_; }

    int SetHeader(const char* tag);
    int GetHeader(char* out) const;
    void SetVersion(int version) { version_ = static_cast<uint32_t>(version); }
    int GetVersion() const { return static_cast<int>(version_); }
    // Bound of every read (the smaller of the declared size and the bytes present).
    int GetReadable() const { return readable_; }

protected:
    // The marker and the length of a string field.
    int ReadStringHead(unsigned short* length);

    char header_[5] = {};
    uint32_t version_ = 0;
    const uint8_t* buffer_ = nullptr;
    int32_t length_ = 0;
    int32_t readable_ = 0;
    int32_t position_ = 0;
    uint32_t state_ = 0;
    uint8_t open_ = 0;
};

// Reads a block that somebody else owns.
class CDirectDataBlock : public CCustomDataBlock {
public:
    // Trusted blocks in memory: the declared size bounds every read.
    int Attach(const void* block);
    // Blocks of outside origin (bank items, chunks): `byteLength` is every byte
    // present from the block's first header byte, and reads stop at the smaller of
    // it and the declared size.
    int Attach(const void* block, size_t byteLength);
    int Detach();
    // The interface's unbounded read (nothing here calls it), bounded here like Read.
    int ReadEx(void* out, unsigned size, unsigned count);

private:
    int AttachBounded(const uint8_t* block, int64_t byteLength);
};

class CCSData {
public:
    CCSData() = default;
    virtual ~CCSData() = default;
    virtual int ReadFromBlock(CCustomDataBlock* block);
};

class CCSDataList : public CCSData {
public:
    virtual void Initialize(int count);
    virtual void Free();
    int GetCount() const { return count_; }

protected:
    int32_t count_ = 0;
};

// A list that owns an array of its elements: Initialize(n) frees, then allocates n
// elements constructed empty (plain entries zeroed); Free releases them.
template <class E, class Base = CCSDataList>
class CCSArrayList : public Base {
public:
    CCSArrayList() = default;
    ~CCSArrayList() override { ReleaseItems(); }
    CCSArrayList(const CCSArrayList&) = delete;
    CCSArrayList& operator=(const CCSArrayList&) = delete;

    void Initialize(int count) override
    {
        this->Free();
        this->count_ = count;
        if (count >= 1)
            items_ = new E[count]();
    }
    void Free() override { ReleaseItems(); }

protected:
    // Element i, null outside 0..count-1.
    E* Item(int i) const { return (items_ && i >= 0 && i < this->count_) ? &items_[i] : nullptr; }

    E* items_ = nullptr;

private:
    void ReleaseItems()
    {
        delete[] items_;
        items_ = nullptr;
        this->count_ = 0;
    }
};

}  // namespace CellSprite
