#include "tools/contentkit/writers/CkIzca.h"

#include "system/IzChunk.h"
#include "system/IzChunkArray.h"
#include "system/IzHeap.h"

#include <cstring>

std::string CkChunkBytes(const CkItem& item)
{
    IzChunk head{};
    memcpy(head.id, item.tag, 4);
    head.dataSize = static_cast<uint32_t>(item.payload.size());
    head.headerSize = static_cast<uint32_t>(IZ_CNK_HEADER_SIZE + item.head.size());
    std::string bytes(reinterpret_cast<const char*>(&head), sizeof head);
    return bytes + item.head + item.payload;
}

std::string CkWriteBank(const std::vector<std::vector<CkItem>>& lists)
{
    IzChunkArray builder;
    builder.SetPaddingSize(CK_BANK_PADDING);
    // The builder makes a list when a chunk is attached to it; a list that stays
    // without entries (the placeholder's, or a manifest's trailing empty list) is
    // made here first, as the builder's own list records, which it frees itself.
    const size_t count = lists.empty() ? 1 : lists.size();
    _t_IzCA_HeadList** link = &builder.m_list;
    for (size_t i = 0; i < count; ++i) {
        auto* l = static_cast<_t_IzCA_HeadList*>(IzHeapAlloc(sizeof(_t_IzCA_HeadList), 0));
        if (!l)
            return std::string();
        *l = {nullptr, nullptr, 0, 0};
        *link = l;
        link = &l->next;
    }
    for (size_t i = 0; i < lists.size(); ++i)
        for (const CkItem& item : lists[i]) {
            std::string chunk = CkChunkBytes(item);
            if (!builder.AttachChunk(chunk.data(), static_cast<int>(i)))
                return std::string();
        }
    std::string out(builder.GetSize(), '\0');
    if (out.empty() || !builder.AttachOutAdr(out.data()) || !builder.Out())
        return std::string();
    return out;
}
