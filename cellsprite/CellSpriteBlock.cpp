/*
 * Hands out the fields of a "DBLK" block held in memory, one after another. Attaching checks the
 * 16-byte header, then points buffer_ at the data behind it and sets readable_, the limit for
 * reads. The typed reads pass through ReadItems to Read, which copies bytes and moves the shared
 * position_, so callers must ask for fields in the order they were stored. The block's memory is
 * borrowed and must outlive the reads.
 */
#include "cellsprite/CellSpriteBlock.h"

#include <algorithm>
#include <cstring>

namespace CellSprite {

namespace {

constexpr int64_t kUnbounded = INT64_MAX;

// Only the result is all or nothing: a short read still copies what is left and moves the
// position. A count of 0 succeeds even at the end of the data, since Read then returns 0, which
// equals the count.
template <class T>
int ReadItems(CCustomDataBlock* block, T* out, int count)
{
    if (count < 0)
        return 0;
    return block->Read(out, sizeof(T), static_cast<unsigned>(count)) == count;
}

}  // namespace

int CCustomDataBlock::Read(void* out, unsigned size, unsigned count)
{
    if (!open_ || size == 0 || position_ < 0 || position_ >= readable_)
        return 0;
    // The product is formed in 64 bits because two 32-bit factors could wrap; the smaller of it
    // and left fits 32 bits, as left comes from int32_t values.
    const uint64_t wanted = uint64_t(size) * count;
    const uint64_t left = uint64_t(readable_ - position_);
    const uint32_t n = static_cast<uint32_t>(std::min(wanted, left));
    if (n != 0)
        memcpy(out, buffer_ + position_, n);
    // The position moves by bytes, not whole items: two 4-byte items requested with 6 bytes left
    // copy 6 bytes, return 1 and leave the position at the end.
    position_ += static_cast<int32_t>(n);
    return static_cast<int>(n / size);
}

int CCustomDataBlock::ReadInt(int* out, int count) { return ReadItems(this, out, count); }
int CCustomDataBlock::ReadFloat(float* out, int count) { return ReadItems(this, out, count); }
int CCustomDataBlock::ReadUShort(unsigned short* out, int count) { return ReadItems(this, out, count); }
int CCustomDataBlock::ReadColor(TCOLOR* out, int count) { return ReadItems(this, out, count); }
int CCustomDataBlock::ReadPointf(TPOINTF* out, int count) { return ReadItems(this, out, count); }
int CCustomDataBlock::ReadPointi(TPOINTI* out, int count) { return ReadItems(this, out, count); }
int CCustomDataBlock::ReadChar(char* out, int count) { return ReadItems(this, out, count); }

int CCustomDataBlock::ReadStringHead(unsigned short* length)
{
    char marker[2];
    if (!ReadChar(marker, 2) || marker[0] != 'S' || marker[1] != '>')
        return 0;
    return ReadUShort(length, 1);
}

int CCustomDataBlock::ReadStringAlloc(char** out)
{
    unsigned short length;
    if (!ReadStringHead(&length))
        return 0;
    if (length == 0)
        return 1;
    // Zero-filled, so a string cut short by the end of the block is still terminated.
    char* text = new char[length + 1]();
    *out = text;
    return ReadChar(text, length);
}

int CCustomDataBlock::ReadString(char* buffer, int size)
{
    if (!buffer || size < 1)
        return 0;
    memset(buffer, 0, size);
    unsigned short length;
    if (!ReadStringHead(&length))
        return 0;
    const int kept = std::min<int>(length, size - 1);
    if (kept > 0 && !ReadChar(buffer, kept))
        return 0;
    if (length > kept) {
        // Seek clamps at the end of the data, so the distance really moved tells whether the tail
        // was there. With size 8 and length 10, 7 characters are kept and 3 skipped; if only 2
        // remain, the result is 0.
        const int32_t before = position_;
        Seek(long(position_) + (length - kept));
        return position_ - before == length - kept;
    }
    return 1;
}

int CCustomDataBlock::Seek(long offset)
{
    // A negative position would put reads before the buffer.
    position_ = static_cast<int32_t>(std::clamp<long>(offset, 0, std::max<int32_t>(length_, 0)));
    return position_;
}

int CCustomDataBlock::SetHeader(const char* tag)
{
    if (!tag || strlen(tag) > 4)
        return 0;
    memset(header_, 0, sizeof(header_));
    memcpy(header_, tag, strlen(tag));
    return 1;
}

int CCustomDataBlock::GetHeader(char* out) const
{
    if (strlen(header_) > 4)
        return 0;
    memcpy(out, header_, sizeof(header_));
    return 1;
}

int CDirectDataBlock::Attach(const void* block)
{
    return AttachBounded(static_cast<const uint8_t*>(block), kUnbounded);
}

int CDirectDataBlock::Attach(const void* block, size_t byteLength)
{
    return AttachBounded(static_cast<const uint8_t*>(block), static_cast<int64_t>(byteLength));
}

int CDirectDataBlock::AttachBounded(const uint8_t* block, int64_t byteLength)
{
    // Every attach starts from the block's first byte, with nothing readable until
    // the header has been accepted.
    open_ = 1;
    buffer_ = block;
    position_ = 0;
    length_ = readable_ = 0;
    if (!block || byteLength < kDblkHeaderSize)
        return 0;

    // The fifth byte stays zero and ends the string for strcmp.
    char magic[5] = {};
    memcpy(magic, block, 4);
    position_ = 4;
    if (strcmp(magic, "DBLK") != 0)
        return 0;
    memset(header_, 0, sizeof(header_));
    memcpy(header_, block + 4, 4);
    memcpy(&version_, block + 8, 4);
    int32_t size;
    memcpy(&size, block + 12, 4);
    position_ = 16;
    if (size > kDblkMaxDataSize)
        return 0;

    // A negative size is accepted and leaves nothing readable.
    const int64_t present = byteLength - kDblkHeaderSize;
    position_ = 0;
    state_ = 1;
    buffer_ = block + kDblkHeaderSize;
    // A declared size of 100 with 80 bytes supplied gives 80 - 16 = 64 readable bytes.
    length_ = readable_ = static_cast<int32_t>(std::min<int64_t>(size, present));
    return 1;
}

int CDirectDataBlock::Detach()
{
    buffer_ = nullptr;
    length_ = readable_ = position_ = 0;
    state_ = 0;
    open_ = 0;
    return 0;
}

int CDirectDataBlock::ReadEx(void* out, unsigned size, unsigned count)
{
    return Read(out, size, count);
}

int CCSData::ReadFromBlock(CCustomDataBlock*) { return 1; }

void CCSDataList::Initialize(int) {}
void CCSDataList::Free() {}

}  // namespace CellSprite
