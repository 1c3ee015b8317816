// A resident bank written by the generator's builders and read back in place through
// the chunk-array reader, aligned as the loader reads banks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>

#include "system/IzChunk.h"
#include "system/IzIZCA.h"
#include "tools/contentkit/checks/CkContentCheck.h"
#include "tools/contentkit/writers/CkIzca.h"
#include "tools/contentkit/writers/CkLabel.h"

class ReadBank {
public:
    ReadBank(const CkBank& bank, int file)
    {
        const std::string bytes = CkWriteBank(CkBankLists(bank, file));
        words_.assign((bytes.size() + 31) / 4 + 8, 0);
        base_ = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(words_.data()) + 31) & ~uintptr_t(31));
        memcpy(base_, bytes.data(), bytes.size());
        ok_ = !bytes.empty() && IzIZCA_Initialize(base_, nullptr, nullptr, unsigned(bytes.size())) == 1;
    }
    bool ok() const { return ok_; }
    // Items across the lists, in item order.
    std::vector<IzChunk*> Items() const
    {
        std::vector<IzChunk*> items;
        for (unsigned l = 0; l < IzIZCA_GetNumList(base_); ++l)
            for (unsigned i = 0; i < IzIZCA_GetNumCnkUnderList(base_, l); ++i)
                items.push_back(IzIZCA_GetCnk(base_, l, i));
        return items;
    }
    // The item tags in item order, one string.
    std::string Tags() const
    {
        std::string tags;
        for (const IzChunk* c : Items())
            tags.append(reinterpret_cast<const char*>(c->id), 4);
        return tags;
    }

private:
    std::vector<uint32_t> words_;
    uint8_t* base_ = nullptr;
    bool ok_ = false;
};

inline std::string ItemTag(const IzChunk* c) { return std::string(reinterpret_cast<const char*>(c->id), 4); }
inline uint8_t* ItemData(IzChunk* c) { return reinterpret_cast<uint8_t*>(c) + c->headerSize; }

// The DDS images of a texture archive item, found as the framework's loader finds them.
inline std::vector<SpkDdsImage> Images(IzChunk* item) { return CkArchiveImages(ItemData(item), item->dataSize); }

inline CkRgba Texel(const SpkDdsImage& dds, uint32_t x, uint32_t y)
{
    const uint8_t* p = dds.pixels + (size_t(y) * dds.width + x) * 4;
    return {p[2], p[1], p[0], p[3]};  // stored B, G, R, A
}

inline void ExpectPicture(const SpkDdsImage& dds, const CkPicture& want, const std::string& what)
{
    ASSERT_EQ(want.width, dds.width) << what;
    ASSERT_EQ(want.height, dds.height) << what;
    EXPECT_EQ(GLenum(GL_BGRA), dds.format.format) << what;
    EXPECT_EQ(4u, dds.format.unitBytes) << what;
    ASSERT_GE(dds.pixelBytes, size_t(want.width) * want.height * 4) << what;
    size_t wrong = 0;
    for (uint32_t y = 0; y < want.height; ++y)
        for (uint32_t x = 0; x < want.width; ++x)
            wrong += !(Texel(dds, x, y) == want.At(x, y));
    EXPECT_EQ(0u, wrong) << what << ": texels that differ from the labelled picture";
}

