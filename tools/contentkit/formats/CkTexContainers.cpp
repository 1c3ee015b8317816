/*
 * Builds texture containers as byte vectors in memory. Chunk writes a tag, a size word and a
 * padded body, and the image, name, index and head builders shape a body and pass it there; Httb
 * writes its own words. Ddm and Pvmh collect a head and one chunk per image, and Concat joins them
 * in order.
 */
#include "tools/contentkit/formats/CkTexContainers.h"

#include <algorithm>
#include <cstring>

namespace texc {

namespace {

void Put32(Bytes& v, uint32_t x)
{
    const size_t at = v.size();
    v.resize(at + 4);
    std::memcpy(v.data() + at, &x, 4);
}

} // namespace

// A sizeField of zero or more is stored in place of the real size. The padding is not counted: a
// 5-byte body gives 8 + 5 = 13 bytes, padded to 16, with 5 in the size word.
Bytes Chunk(const char* tag, const Bytes& body, long sizeField)
{
    Bytes c(tag, tag + 4);
    Put32(c, sizeField < 0 ? uint32_t(body.size()) : uint32_t(sizeField));
    c.insert(c.end(), body.begin(), body.end());
    c.resize((c.size() + 3) & ~size_t(3), 0);
    return c;
}

Bytes Pvrt(const Bytes& dds) { return Chunk("PVRT", dds); }

Bytes Dsck(const Bytes& dds)
{
    Bytes body(8, 0xEE);
    body.insert(body.end(), dds.begin(), dds.end());
    return Chunk("DSCK", body);
}

Bytes Gbix(uint32_t index)
{
    Bytes body;
    Put32(body, index);
    Put32(body, 0);
    return Chunk("GBIX", body);
}

Bytes Dsfn(const std::vector<std::string>& names)
{
    Bytes body;
    for (const std::string& n : names) {
        Bytes name(32, 0);
        // At most 31 bytes are copied, so the 32-byte slot keeps a closing zero.
        std::memcpy(name.data(), n.data(), std::min<size_t>(n.size(), 31));
        body.insert(body.end(), name.begin(), name.end());
    }
    return Chunk("DSFN", body);
}

Bytes ArchiveHead(const char* tag, uint16_t count)
{
    Bytes body(8, 0);
    // The count lies 2 bytes into the body, at offset 10 of the chunk.
    std::memcpy(body.data() + 2, &count, 2);
    return Chunk(tag, body);
}

Bytes Concat(const std::vector<Bytes>& parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Ddm(const std::vector<Bytes>& images)
{
    std::vector<Bytes> parts = {ArchiveHead("DDM ", uint16_t(images.size()))};
    std::vector<std::string> names;
    for (size_t i = 0; i < images.size(); i++)
        names.push_back("tex" + std::to_string(i));
    parts.push_back(Dsfn(names));
    for (const Bytes& img : images)
        parts.push_back(Dsck(img));
    return Concat(parts);
}

Bytes Pvmh(const std::vector<Bytes>& images)
{
    std::vector<Bytes> parts = {ArchiveHead("PVMH", uint16_t(images.size())), Gbix(7)};
    for (const Bytes& img : images)
        parts.push_back(Pvrt(img));
    return Concat(parts);
}

Bytes Httb(const std::vector<uint32_t>& entries)
{
    Bytes b = {'H', 'T', 'T', 'B'};
    Put32(b, 0);
    Put32(b, 16);
    Put32(b, 0);
    Put32(b, uint32_t(entries.size()));
    for (uint32_t e : entries)
        Put32(b, e);
    return b;
}

} // namespace texc
