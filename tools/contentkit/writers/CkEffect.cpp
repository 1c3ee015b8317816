/*
 * Turns effect descriptions into the bytes of ABDA and ABRS chunks. The block functions write a
 * struct's fields as 4-byte words in a fixed order into a CkBlock, where a link to another block
 * is noted, not resolved. WriteChunk then lays out the blocks reached from the root, puts
 * addresses into the noted words and has Pof0List make the list of them. Field order is the
 * format, so a moved or added word shifts what follows it. An id with no layout gives nullptr, and
 * a word the writer refuses gives an empty string.
 */
#include "tools/contentkit/writers/CkEffect.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>

#include "nn/SpChunk.h"
#include "nn/SpkHeap.h"

// Appends the word in the machine's own byte order and returns the block, so that calls chain and
// the order of the calls is the order of the words.
CkBlock& CkBlock::U32(uint32_t v)
{
    bytes.append(reinterpret_cast<const char*>(&v), 4);
    return *this;
}

CkBlock& CkBlock::I32(int32_t v) { return U32(uint32_t(v)); }

CkBlock& CkBlock::F32(float v)
{
    uint32_t w;
    // Copies the bits, not the value: 1.0f is stored as 0x3F800000, where a cast would store 1.
    std::memcpy(&w, &v, 4);
    return U32(w);
}

CkBlock& CkBlock::Raw(const std::string& b)
{
    bytes += b;
    return *this;
}

CkBlock& CkBlock::Reference(CkBlockPtr to, uint32_t into)
{
    if (to) {
        // The size before the zero word is added is the offset of that word, which WriteChunk
        // later overwrites. A null target is not recorded, so its word stays 0 and is left out of
        // the POF0 list.
        refs.push_back(Ref{uint32_t(bytes.size()), std::move(to), into});
    }
    return U32(0);
}

// Two words: the count, then a link to a table of links, one per item. An empty vector writes 0
// and 0 and makes no table block.
CkBlock& CkBlock::List(const std::vector<CkBlockPtr>& items)
{
    U32(uint32_t(items.size()));
    return Reference(items.empty() ? nullptr : CkRefTable(items));
}

CkBlockPtr CkRefTable(const std::vector<CkBlockPtr>& items)
{
    CkBlock b;
    for (const CkBlockPtr& item : items) {
        // A null item still takes a word here, 0, so the items after it keep their index.
        b.Reference(item);
    }
    return b.Done();
}

CkBlockPtr CkText(const std::string& text)
{
    CkBlock b;
    b.bytes = text;
    // Rounds up past the text so that at least one zero byte follows it: 3 characters give (3 + 4)
    // / 4 * 4 = 4 bytes, and 4 characters give 8.
    b.bytes.resize((text.size() + 4) / 4 * 4, '\0');
    return b.Done();
}

CkBlockPtr CkWord(uint32_t v) { return CkBlock().U32(v).Done(); }

namespace {

constexpr uint32_t kHeadSize = 16;

// The sum is made in 64 bits before the cut to 32, so adding `to` cannot wrap for a value near the
// top of the 32-bit range. Align(44, 32) is 75 / 32 * 32 = 64.
uint32_t Align(uint64_t n, uint32_t to) { return uint32_t((n + to - 1) / to * to); }

// A chunk head: tag, size word, data offset 16, no flags.
std::string Head(const char (&tag)[5], uint32_t size)
{
    std::string h(kHeadSize, '\0');
    std::memcpy(h.data(), tag, 4);
    std::memcpy(h.data() + 4, &size, 4);
    const uint32_t dataOffset = kHeadSize;
    std::memcpy(h.data() + 8, &dataOffset, 4);
    return h;
}

// A block that is a sub-chunk: its head (size after the first 8 bytes), then the
// record, whose references move with it.
CkBlockPtr SubChunk(const char (&tag)[5], const CkBlock& record)
{
    CkBlock b;
    // A 44-byte record gives a size word of 16 + 44 - 8 = 52.
    b.bytes = Head(tag, uint32_t(kHeadSize + record.bytes.size() - 8)) + record.bytes;
    for (const CkBlock::Ref& r : record.refs) {
        // A reference at 32 in the record is at 48 once the 16-byte head stands before it. `into`
        // counts from the start of the target and so stays as it is.
        b.refs.push_back(CkBlock::Ref{r.at + kHeadSize, r.to, r.into});
    }
    return b.Done();
}

// The id and the parameter block are set separately by the caller, who has to keep them matching,
// as CkSwingingQuadEffect does. Null params leave the last word 0.
CkBlockPtr Momentum(const CkMomentum& m)
{
    return CkBlock().U32(m.flags).U32(m.id).U32(m.control).F32(m.start).F32(m.end).U32(0).Reference(m.params).Done();
}

// Makes one block per item in the order of `items`, ready to be handed to List.
template <typename T, typename Fn>
std::vector<CkBlockPtr> Blocks(const std::vector<T>& items, Fn fn)
{
    std::vector<CkBlockPtr> out;
    for (const T& item : items) {
        out.push_back(fn(item));
    }
    return out;
}

CkBlockPtr MomentumList(const CkMomentumList& l)
{
    return CkBlock()
        .U32(0)
        .U32(l.id)
        .U32(l.startMatrixMode)
        .U32(l.keepRotation)
        .U32(l.node)
        .List(Blocks(l.momentums, Momentum))
        .Done();
}

// The 33 words before the lists take 132 bytes, so the first list's count is at offset 132 and
// each further list adds 8. The zero words among the fields hold their places; leaving one out
// would move the fields after it.
CkBlockPtr LeafControl(const CkLeafControl& c)
{
    CkBlock b;
    b.U32(c.flags).U32(c.id).U32(c.fullMatrix).F32(c.lifeMin).F32(c.lifeMax).F32(c.emitStart).U32(0);
    b.F32(c.interval).F32(c.duration).F32(c.probability).F32(c.countMin).F32(c.countMax);
    b.F32(c.nearDistance).F32(c.farDistance).F32(c.farProbability).F32(c.farCountMin).F32(c.farCountMax);
    b.I32(c.messageA).I32(c.messageB).F32(c.radius).F32(c.clipNear).F32(c.clipFar).U32(c.drawMode);
    b.U32(c.followNode).U32(c.nodeRotation).U32(c.nodeIndex).U32(c.attachControl).U32(0).U32(0).U32(0);
    b.F32(c.halfWidth).F32(c.halfHeight).U32(c.resourceType);
    for (const std::vector<uint32_t>& list : c.lists) {
        // List stores links and not values, so each number gets a 4-byte block of its own.
        b.List(Blocks(list, CkWord));
    }
    b.U32(c.materialMode).U32(0).U32(0).U32(0);
    b.List(Blocks(c.momentumLists, MomentumList));
    return b.Done();
}

CkBlockPtr Chain(const CkBranchChain& c) { return CkBlock().U32(c.flags).U32(c.keepRotation).U32(c.target).Done(); }

CkBlockPtr Branch(const CkBranch& br)
{
    CkBlock b;
    b.U32(br.flags).I32(br.id).F32(br.radius).F32(br.farDistance).F32(br.delay).F32(br.length);
    b.U32(br.coordinateMode).U32(br.coordinateBranch).I32(br.node);
    // The name is written behind `nodeNameAt` spaces and the link points past them. With
    // nodeNameAt 2 and the name "ab", the block holds two spaces, "ab" and padding up to 8 bytes,
    // and the link goes to its byte 2. An empty name gives a null link, for which the offset is
    // not used.
    b.Reference(br.nodeName.empty() ? nullptr : CkText(std::string(br.nodeNameAt, ' ') + br.nodeName), br.nodeNameAt);
    b.U32(br.nodeRotation).I32(br.messageA).I32(br.messageB);
    b.List(Blocks(br.chains, Chain));
    b.U32(br.priority).I32(br.loop);
    b.List(Blocks(br.leaves, LeafControl));
    return b.Done();
}

CkBlockPtr Message(const CkTrunkMessage& m) { return CkBlock().F32(m.time).I32(m.a).I32(m.b).Done(); }

// The record is 7 words and two lists, 44 bytes, and SubChunk puts the head before it. The
// messages and branches are blocks of their own, laid out after this one, so the size word of the
// sub-chunk counts none of them.
CkBlockPtr TrunkChunk(const CkTrunk& t)
{
    CkBlock b;
    b.U32(0).U32(t.flags).U32(0).F32(t.radius).F32(t.farDistance).F32(t.delay).F32(t.length);
    b.List(Blocks(t.messages, Message));
    b.List(Blocks(t.branches, Branch));
    return SubChunk("ACTR", b);
}

// Lays out every block reachable from the root once, in first-met order, each on
// `align` bytes.
struct Layout {
    // Offset of each placed block from the start of the chunk.
    std::map<const CkBlock*, uint32_t> at;
    std::vector<const CkBlock*> order;
    // First free byte after the placed blocks, before the next block is aligned.
    uint32_t end = 0;
    // Number of links held by the placed blocks; WriteChunk sizes its buffer with it.
    size_t refs = 0;

    // Works depth first: a block is placed, then what it links to. Blocks are told apart by
    // address, so one linked from two places is stored once, while two blocks with equal bytes are
    // stored twice. The maps hold plain pointers, so the root and the blocks it refers to must
    // outlive the layout.
    void Place(const CkBlock* b, uint32_t align)
    {
        if (at.count(b)) {
            return;
        }
        end = Align(end, align);
        // The offset is entered before the links are followed, so a block met again further down
        // returns at once and keeps its first place.
        at[b] = end;
        order.push_back(b);
        end += Align(b->bytes.size(), 4);
        refs += b->refs.size();
        for (const CkBlock::Ref& r : b->refs) {
            // Reference records no null target, so `r.to` needs no check here.
            Place(r.to.get(), IsChunk(r.to.get()) ? 32 : 4);
        }
    }

    // Resource chunks and trunk sub-chunks start on 32 bytes, as bank items do.
    std::map<const CkBlock*, bool> chunks;
    bool IsChunk(const CkBlock* b) const { return chunks.count(b) != 0; }
};

// Uses the spangle layer's heap for the list writer's nodes, or a heap of its own
// while the layer is stopped.
class ListHeap {
public:
    explicit ListHeap(size_t refs)
    {
        // A heap that is already set stays in use and m_heap stays null, which tells the
        // destructor that there is nothing to take down.
        if (_spkHeapGetGlobal()) {
            return;
        }
        // 128 bytes per reference and 8192 more, held as 4-byte words: 10 references give 9472
        // bytes, or 2368 words.
        m_area.resize((refs * 128 + 8192) / 4);
        m_heap = std::make_unique<SpkHeap>(m_area.data(), unsigned(m_area.size() * 4), 32);
        _spkHeapSetGlobal(m_heap.get());
    }
    ~ListHeap()
    {
        if (m_heap) {
            // The global pointer is cleared while the heap still exists, since the members are
            // destroyed after this body has run.
            _spkHeapSetGlobal(nullptr);
        }
    }
    ListHeap(const ListHeap&) = delete;
    ListHeap& operator=(const ListHeap&) = delete;

private:
    // Declared before m_heap and so destroyed after it, because the heap is built on this memory.
    std::vector<uint32_t> m_area;
    std::unique_ptr<SpkHeap> m_heap;
};

// The POF0 list of the words at `words` of the chunk at `base`, each holding the
// address it stands for (the writer turns them into offsets); empty when the writer
// refuses one.
std::string Pof0List(uint8_t* base, const std::vector<uint32_t>& words)
{
    // Declared before `address` and so destroyed after it: the heap is still set when the writer
    // goes.
    ListHeap heap(words.size());
    SpChunkAddress address(reinterpret_cast<SpChunk*>(base));
    for (uint32_t word : words) {
        if (!address.AttachOffsetAddressEx(word)) {
            // An empty string can stand for failure because a list of no words still has the 4
            // bytes of its length.
            return std::string();
        }
    }
    const unsigned int listSize = address.GetSSpke();
    // One word more than listSize / 4, so that a size which is no multiple of 4 fits too.
    std::vector<uint32_t> out(listSize / 4 + 1, 0);
    if (words.empty()) {
        // An empty list: its length word alone.
        out[0] = 4;
    } else if (!address.Out(out.data())) {
        return std::string();
    }
    // The first word of the list is its length in bytes, itself included, and so tells how much of
    // the buffer to return.
    return std::string(reinterpret_cast<const char*>(out.data()), out[0]);
}

// The chunk's first `pof0` bytes, then the POF0 chunk holding `list`; the head's size
// word (total - 16) and `pof0Word` (the POF0 chunk's offset) are filled in.
std::string WithPof0(const uint8_t* base, uint32_t pof0, const std::string& list, uint32_t pof0Word)
{
    std::string out(reinterpret_cast<const char*>(base), pof0);
    out += Head("POF0", uint32_t(kHeadSize + list.size() - 8)) + list;
    const uint32_t total = uint32_t(out.size());
    // The two size words are counted differently. With pof0 = 64 and an 8-byte list, the POF0 head
    // gets 16 + 8 - 8 = 16, the total is 64 + 16 + 8 = 88 and the chunk's own size word is 88 - 16
    // = 72.
    const uint32_t size = total - kHeadSize;
    std::memcpy(out.data() + 4, &size, 4);
    std::memcpy(out.data() + pof0Word, &pof0, 4);
    return out;
}

// The chunk: the root block (whose first 16 bytes are the head), every block it
// reaches, then the POF0 chunk at the offset stored at `pof0Word`.
std::string WriteChunk(const CkBlock& root, const std::map<const CkBlock*, bool>& chunks, uint32_t pof0Word)
{
    Layout layout;
    layout.chunks = chunks;
    // The root is placed first and gets offset 0, so its head opens the chunk and an offset inside
    // the root, such as pof0Word, is also an offset in the chunk.
    layout.Place(&root, 32);
    const uint32_t pof0 = Align(layout.end, 16);
    std::vector<uint32_t> buffer((pof0 + kHeadSize + 8 + layout.refs * 4) / 4 + 1, 0);
    // The addresses written below are built on this pointer, so the buffer must not grow or move
    // after this line.
    uint8_t* base = reinterpret_cast<uint8_t*>(buffer.data());
    // The blocks are copied in before the links are written, because a later copy would put back
    // the zero words that Reference left.
    for (const CkBlock* b : layout.order) {
        std::memcpy(base + layout.at[b], b->bytes.data(), b->bytes.size());
    }
    std::vector<uint32_t> words;
    for (const CkBlock* b : layout.order) {
        for (const CkBlock::Ref& r : b->refs) {
            const uint32_t word = layout.at[b] + r.at;
            const uint32_t pointer = uint32_t(reinterpret_cast<uintptr_t>(base)) + layout.at[r.to.get()] + r.into;
            std::memcpy(base + word, &pointer, 4);
            words.push_back(word);
        }
    }
    const std::string list = Pof0List(base, words);
    return list.empty() ? std::string() : WithPof0(base, pof0, list, pof0Word);
}

// Gives 0 for a word that does not lie wholly inside the string. The sum is made in 64 bits, so a
// large offset cannot wrap round and pass the test.
uint32_t WordAt(const std::string& bytes, uint32_t at)
{
    uint32_t w = 0;
    if (uint64_t(at) + 4 <= bytes.size()) {
        std::memcpy(&w, bytes.data() + at, 4);
    }
    return w;
}

CkItem Item(const char (&tag)[5], const std::string& bytes)
{
    // The tag is passed separately, so the 16-byte head is cut off. A failed write arrives here as
    // an empty string and gives an item with an empty payload.
    return CkItem(tag, bytes.size() >= kHeadSize ? bytes.substr(kHeadSize) : std::string());
}

} // namespace

// The id picks which fields are written; the rest of the struct is ignored. Ids 0 to 2 take one
// vector, 3 to 5 take two and a random mode, 6 takes a period, ends and a phase, and 7 takes
// ranges of these. The vector type and draw argument close each layout. Id 0 is 5 words, 20 bytes,
// and id 4 is 10 words, 40 bytes.
CkBlockPtr CkTranslateBlock(const CkTranslate& t)
{
    CkBlock b;
    const auto three = [&b](const float (&v)[3]) { b.F32(v[0]).F32(v[1]).F32(v[2]); };
    switch (t.id) {
    case 0:
        three(t.value);
        b.I32(t.vectorType).I32(t.drawArg);
        break;
    case 1:
    case 2:
        three(t.value);
        b.I32(t.counter).I32(t.vectorType).I32(t.drawArg);
        break;
    case 3:
        three(t.value);
        three(t.max);
        b.I32(t.randomMode).I32(t.vectorType).I32(t.drawArg);
        break;
    case 4:
    case 5:
        three(t.value);
        three(t.max);
        b.I32(t.randomMode).I32(t.counter).I32(t.vectorType).I32(t.drawArg);
        break;
    case 6:
        b.F32(t.period);
        for (float e : t.ends) {
            b.F32(e);
        }
        b.F32(t.phase).I32(t.counter).I32(t.vectorType).I32(t.drawArg);
        break;
    case 7:
        b.F32(t.periodRange[0]).F32(t.periodRange[1]);
        for (const auto& e : t.endRanges) {
            b.F32(e[0]).F32(e[1]);
        }
        b.F32(t.phaseRange[0]).F32(t.phaseRange[1]);
        b.I32(t.randomMode).I32(t.counter).I32(t.vectorType).I32(t.drawArg);
        break;
    default:
        return nullptr;
    }
    return b.Done();
}

CkTrunk CkEmptyTrunk() { return CkTrunk{}; }

// One branch with one leaf, whose first list holds the texture number; the other fields keep the
// defaults of their types. CkSwingingQuadEffect and CkItemBoxEffectSet index branches[0] of the
// result without a check, and the former leaves[0] as well, so both must exist.
CkTrunk CkTexturedLeafTrunk(uint32_t texture)
{
    CkLeafControl leaf;
    leaf.resourceType = 8;
    leaf.lists[0] = {texture};
    CkBranch branch;
    branch.leaves.push_back(leaf);
    CkTrunk trunk;
    trunk.branches.push_back(branch);
    return trunk;
}

std::string CkWriteEffectData(const CkEffectData& data)
{
    CkBlock root;
    root.bytes = Head("ABDA", 0);
    // These are the words at 0x10, 0x14, 0x18 and 0x1C. The one at 0x18 is 0 until WithPof0 stores
    // the POF0 offset in it, and the slots start at 0x20.
    root.U32(data.version).U32(uint32_t(data.trunks.size())).U32(0).U32(0);
    std::map<const CkBlock*, bool> chunks;
    for (const CkTrunkSlot& slot : data.trunks) {
        CkBlockPtr trunk = slot.trunk ? TrunkChunk(*slot.trunk) : nullptr;
        if (trunk) {
            chunks[trunk.get()] = true;
        }
        // A slot without a trunk still takes its 8 bytes, a zero link and the param, so that later
        // slots keep their index. The reference also keeps the trunk's block alive until the
        // layout is done, as `chunks` holds a plain pointer.
        root.Reference(trunk).U32(slot.param);
    }
    return WriteChunk(root, chunks, 0x18);
}

std::string CkWriteEffectResources(const CkEffectResources& resources)
{
    CkBlock root;
    root.bytes = Head("ABRS", 0);
    // One word fewer than in the effect data, so the records start at 0x1C. With two resources the
    // root is 28 + 16 = 44 bytes, and the first chunk that is present starts at 64.
    root.U32(resources.version).U32(uint32_t(resources.resources.size())).U32(0);
    std::map<const CkBlock*, bool> chunks;
    for (const CkEffectResource& r : resources.resources) {
        CkBlockPtr chunk;
        if (!r.chunk.empty()) {
            CkBlock b;
            // The chunk goes in byte for byte and with no references, so no word inside it is
            // changed or listed in the outer POF0 list.
            b.bytes = r.chunk;
            chunk = b.Done();
            chunks[chunk.get()] = true;
        }
        root.Reference(chunk).U32(r.virtualId);
    }
    return WriteChunk(root, chunks, 0x18);
}

// Reads a chunk's POF0 list back into word offsets. The word at 0x18 leads to the POF0 chunk, and
// the data offset in its head leads to the list, whose first word is its length, itself included.
// The result is empty when the list runs past the end of the chunk.
std::vector<uint32_t> CkPof0Words(const std::string& chunk)
{
    std::vector<uint32_t> words;
    const uint32_t pof0 = WordAt(chunk, 0x18);
    const uint32_t at = pof0 + WordAt(chunk, pof0 + 8);
    const uint32_t length = WordAt(chunk, at);
    if (uint64_t(at) + length > chunk.size()) {
        return words;
    }
    const auto* b = reinterpret_cast<const uint8_t*>(chunk.data());
    uint32_t position = 0;
    // A byte whose top two bits are 00 ends the list, as zero padding does.
    for (uint32_t i = at + 4; i < at + length && (b[i] & 0xC0) != 0;) {
        // The top two bits give the length of the code: 01 is one byte with a 6-bit step, 10 is
        // two bytes with 14 bits and 11 is four bytes with 30 bits, high byte first. Steps count
        // words from the last position: 0x47 moves on 7 * 4 = 28 bytes, and 0x81 0x00 moves on 256
        // * 4 = 1024.
        const uint32_t bytes = (b[i] & 0xC0) == 0xC0 ? 4 : (b[i] & 0xC0) == 0x80 ? 2 : 1;
        uint32_t step = b[i] & 0x3F;
        for (uint32_t k = 1; k < bytes && i + k < at + length; ++k) {
            step = step << 8 | b[i + k];
        }
        i += bytes;
        position += step * 4;
        words.push_back(position);
    }
    return words;
}

// Gives the chunk a new POF0 list for the given words and keeps its records. The chunk's words
// hold offsets while Pof0List needs addresses, so the named words are turned back into addresses
// in a copy. The result is empty when a word is off a 4-byte boundary or outside the copied part,
// or when the writer refuses it.
std::string CkRelistPof0(const std::string& chunk, std::vector<uint32_t> words, bool repeatFirst)
{
    // The records and the POF0 chunk's head, whose words a list may name too.
    const uint32_t pof0 = WordAt(chunk, 0x18);
    const uint32_t held = pof0 + kHeadSize;
    if (held > chunk.size()) {
        return std::string();
    }
    // The list stores steps forward from one word to the next, so the words are handed over by
    // ascending offset.
    std::sort(words.begin(), words.end());
    std::vector<uint32_t> buffer(held / 4 + 1, 0);
    uint8_t* base = reinterpret_cast<uint8_t*>(buffer.data());
    std::memcpy(base, chunk.data(), held);
    for (uint32_t w : words) {
        if (w % 4 != 0 || w + 4 > held) {
            return std::string();
        }
        const uint32_t pointer = uint32_t(reinterpret_cast<uintptr_t>(base)) + WordAt(chunk, w);
        std::memcpy(base + w, &pointer, 4);
    }
    std::string list = Pof0List(base, words);
    // Four bytes are a length without codes, so an empty `words` also ends here with an empty
    // string.
    if (list.size() < 5) {
        return std::string();
    }
    if (repeatFirst) {
        // A code of step 0 after the first: the first word again.
        const uint8_t first = uint8_t(list[4]);
        const size_t codes = list.find('\0', 4) == std::string::npos ? list.size() : list.find('\0', 4);
        std::string body = list.substr(4, codes - 4);
        // The new code goes behind the whole first code, whose length its top two bits give. The
        // codes 46 42 become 46 40 42, which read as offsets 24, 24 and 32; padding makes them 4
        // bytes and the length word 8.
        body.insert((first & 0xC0) == 0xC0 ? 4 : (first & 0xC0) == 0x80 ? 2 : 1, 1, char(0x40));
        body.resize((body.size() + 3) / 4 * 4, '\0');
        const uint32_t length = uint32_t(4 + body.size());
        list = std::string(reinterpret_cast<const char*>(&length), 4) + body;
    }
    return WithPof0(base, pof0, list, 0x18);
}

CkItem CkEffectDataItem(const CkEffectData& data) { return Item("ABDA", CkWriteEffectData(data)); }

CkItem CkEffectResourceItem(const CkEffectResources& resources)
{
    return Item("ABRS", CkWriteEffectResources(resources));
}

// As in SubChunk, the size leaves out the first 8 bytes of the head. The data is added as it is,
// without padding; Place aligns whatever block follows it in a resource chunk.
std::string CkResourceChunk(const char (&tag)[5], const std::string& data)
{
    SpChunk head = {};
    std::memcpy(head.tag, tag, 4);
    head.size = uint32_t(sizeof(SpChunk) - 8 + data.size());
    head.data_offset = sizeof(SpChunk);
    return std::string(reinterpret_cast<const char*>(&head), sizeof head) + data;
}

// --- Rotate, scale and path-translate blocks -----------------------------------------

CkBlockPtr CkRotateScaleBlock(const CkTranslate& t, int32_t uniform)
{
    // Ids 40 to 47 are scale and 20 to 27 rotation, and the last digit picks a layout that both
    // share. These are the layouts of CkTranslateBlock without the vector type and draw argument.
    // Other ids are turned away before the switch, so its default case stands for a last digit of
    // 7.
    const bool scale = t.id >= 40 && t.id <= 47;
    if (!scale && !(t.id >= 20 && t.id <= 27)) {
        return nullptr;
    }
    CkBlock b;
    const auto three = [&b](const float (&v)[3]) { b.F32(v[0]).F32(v[1]).F32(v[2]); };
    switch (t.id % 10) {
    case 0:
        three(t.value);
        break;
    case 1:
    case 2:
        three(t.value);
        b.I32(t.counter);
        break;
    case 3:
        three(t.value);
        three(t.max);
        b.I32(t.randomMode);
        break;
    case 4:
    case 5:
        three(t.value);
        three(t.max);
        b.I32(t.randomMode).I32(t.counter);
        break;
    case 6:
        b.F32(t.period);
        for (float e : t.ends) {
            b.F32(e);
        }
        b.F32(t.phase).I32(t.counter);
        break;
    default:
        b.F32(t.periodRange[0]).F32(t.periodRange[1]);
        for (const auto& e : t.endRanges) {
            b.F32(e[0]).F32(e[1]);
        }
        b.F32(t.phaseRange[0]).F32(t.phaseRange[1]).I32(t.randomMode).I32(t.counter);
        break;
    }
    // The scale ids ending in 3, 4, 5 and 7, the ones with a random mode, get one more word. Id 45
    // ends in randomMode, counter, uniform, while 46 and 25 have no such word.
    if (scale && t.id % 10 >= 3 && t.id % 10 != 6) {
        b.I32(uniform);
    }
    return b.Done();
}

namespace {

// An entry list: each entry behind a reference record whose first word is not read.
CkBlockPtr EntryList(const std::vector<CkBlockPtr>& entries)
{
    std::vector<CkBlockPtr> refs;
    for (const CkBlockPtr& e : entries) {
        // An entry is reached through the list block, its table and this 8-byte record, so three
        // blocks stand between a module's link and the data.
        refs.push_back(CkBlock().U32(0).Reference(e).Done());
    }
    // With no entries the result is still a block, holding 0 and 0, so a link to it is not null.
    return CkBlock().List(refs).Done();
}

// `write` gets an empty block and fills it with one entry's fields; the blocks then go to
// EntryList in the order of `entries`.
template <typename Entry, typename Write>
CkBlockPtr ListBlock(const std::vector<Entry>& entries, Write write)
{
    std::vector<CkBlockPtr> blocks;
    for (const Entry& e : entries) {
        CkBlock b;
        write(b, e);
        blocks.push_back(b.Done());
    }
    return EntryList(blocks);
}

// Both values of a row stand side by side, then comes the next row; three rows take 24 bytes.
void Pairs(CkBlock& b, const float (&v)[3][2])
{
    for (const auto& p : v) {
        b.F32(p[0]).F32(p[1]);
    }
}

} // namespace

// The block itself is 8 bytes, the link and the counter. The entries lie behind the list, with 9
// words or 36 bytes each.
CkBlockPtr CkGoalBlock(const std::vector<CkGoalEntry>& entries, int32_t counter)
{
    const CkBlockPtr list = ListBlock(entries, [](CkBlock& b, const CkGoalEntry& e) {
        b.F32(e.goal[0]).F32(e.goal[1]).F32(e.goal[2]).I32(e.interpolation).F32(e.duration).F32(e.power);
        b.U32(e.curve).I32(e.cont).I32(e.jump);
    });
    return CkBlock().Reference(list).I32(counter).Done();
}

CkBlockPtr CkRandomGoalBlock(const std::vector<CkRandomGoalEntry>& entries, int32_t randomMode, int32_t counter,
                             std::optional<int32_t> uniform)
{
    const CkBlockPtr list = ListBlock(entries, [](CkBlock& b, const CkRandomGoalEntry& e) {
        Pairs(b, e.goal);
        b.I32(e.interpolation).F32(e.duration[0]).F32(e.duration[1]).F32(e.power[0]).F32(e.power[1]);
        b.U32(e.curve).I32(e.cont).I32(e.jump);
    });
    CkBlock b;
    b.Reference(list).I32(randomMode).I32(counter);
    // Tests whether a value is present, not what it is: a uniform of 0 is written and makes the
    // block 16 bytes, while an absent one leaves it at 12.
    if (uniform) {
        b.I32(*uniform);
    }
    return b.Done();
}

// Entries are those of CkGoalBlock with the coordinate and node words put between curve and cont,
// which makes 11 words, 44 bytes.
CkBlockPtr CkTranslateGoalBlock(const std::vector<CkTranslateGoalEntry>& entries, int32_t counter)
{
    const CkBlockPtr list = ListBlock(entries, [](CkBlock& b, const CkTranslateGoalEntry& e) {
        b.F32(e.point[0]).F32(e.point[1]).F32(e.point[2]).I32(e.interpolation).F32(e.duration).F32(e.power);
        b.U32(e.curve).I32(e.coordinate).I32(e.node).I32(e.cont).I32(e.jump);
    });
    return CkBlock().Reference(list).I32(counter).Done();
}

// Has ranges where CkTranslateGoalBlock has single values: point, duration and power take two
// words for one, so an entry is 16 words, 64 bytes.
CkBlockPtr CkTranslateRandomGoalBlock(const std::vector<CkTranslateRandomGoalEntry>& entries, int32_t randomMode,
                                      int32_t counter)
{
    const CkBlockPtr list = ListBlock(entries, [](CkBlock& b, const CkTranslateRandomGoalEntry& e) {
        Pairs(b, e.point);
        b.I32(e.interpolation).F32(e.duration[0]).F32(e.duration[1]).F32(e.power[0]).F32(e.power[1]);
        b.U32(e.curve).I32(e.coordinate).I32(e.node).I32(e.cont).I32(e.jump);
    });
    return CkBlock().Reference(list).I32(randomMode).I32(counter).Done();
}

// Keys are written in the order given, 9 words or 36 bytes each, so the caller sets their
// sequence.
CkBlockPtr CkSplineBlock(const std::vector<CkSplineKey>& keys, int32_t counter, int32_t coordinateMode, int32_t drawArg)
{
    const CkBlockPtr list = ListBlock(keys, [](CkBlock& b, const CkSplineKey& k) {
        b.F32(k.step).F32(k.position[0]).F32(k.position[1]).F32(k.position[2]);
        b.F32(k.tension).F32(k.continuity).F32(k.bias).F32(k.easeIn).F32(k.easeOut);
    });
    return CkBlock().Reference(list).I32(counter).I32(coordinateMode).I32(drawArg).Done();
}

CkBlockPtr CkWrapBlock(int32_t sx, int32_t sy, int32_t sz, int32_t distance)
{
    return CkBlock().I32(sx).I32(sy).I32(sz).I32(distance).Done();
}

// --- Send-param and material colour blocks ---

CkBlockPtr CkGoalList(const std::vector<CkScalarGoalEntry>& entries)
{
    // The list is returned bare, without a counter, so that CkSendParamBlock and
    // CkMaterialColorBlock can link to one or several of them and put their own words after. An
    // entry is 7 words, 28 bytes.
    std::vector<CkBlockPtr> blocks;
    for (const CkScalarGoalEntry& e : entries) {
        blocks.push_back(CkBlock()
                             .F32(e.target)
                             .I32(e.interpolation)
                             .F32(e.duration)
                             .F32(e.power)
                             .I32(e.curve)
                             .I32(e.continueFlag)
                             .I32(e.jump)
                             .Done());
    }
    return EntryList(blocks);
}

// As CkGoalList, but target, duration and power take two words for one, which makes 10 words, 40
// bytes.
CkBlockPtr CkRandomGoalList(const std::vector<CkScalarRandomGoalEntry>& entries)
{
    std::vector<CkBlockPtr> blocks;
    for (const CkScalarRandomGoalEntry& e : entries) {
        blocks.push_back(CkBlock()
                             .F32(e.target[0])
                             .F32(e.target[1])
                             .I32(e.interpolation)
                             .F32(e.duration[0])
                             .F32(e.duration[1])
                             .F32(e.power[0])
                             .F32(e.power[1])
                             .I32(e.curve)
                             .I32(e.continueFlag)
                             .I32(e.jump)
                             .Done());
    }
    return EntryList(blocks);
}

CkBlockPtr CkSendParamBlock(const CkSendParam& s)
{
    std::vector<CkBlockPtr> numbers;
    for (uint32_t n : s.numbers) {
        numbers.push_back(CkWord(n));
    }
    CkBlock b;
    // The numbers come first whatever the id, so the fields of an id start at offset 4.
    b.Reference(EntryList(numbers));
    // Adds its three words to `b` at the point where it is called, which has to be after the
    // counter. Ids 701, 702, 705 and 706 use it.
    const auto clamp = [&] { b.I32(s.clampMode).F32(s.clampMin).F32(s.clampMax); };
    switch (s.id) {
    case 700:
        b.F32(s.value);
        break;
    case 701:
    case 702:
        b.F32(s.value).I32(s.counter);
        clamp();
        break;
    case 703:
        b.F32(s.period).F32(s.first).F32(s.second).F32(s.phase).I32(s.counter);
        break;
    case 704:
        b.F32(s.range[0]).F32(s.range[1]).I32(s.randomMode);
        break;
    case 705:
    case 706:
        b.F32(s.range[0]).F32(s.range[1]).I32(s.randomMode).I32(s.counter);
        clamp();
        break;
    case 707:
        // Four ranges in the order period, first, second, phase, the same order as the single
        // values of id 703.
        for (const float* r : {s.periodRange, s.firstRange, s.secondRange, s.phaseRange}) {
            b.F32(r[0]).F32(r[1]);
        }
        b.I32(s.randomMode).I32(s.counter);
        break;
    case 708:
    case 709:
        b.Reference(CkGoalList(s.goals)).I32(s.counter);
        break;
    case 710: {
        std::vector<CkBlockPtr> keys;
        for (const CkSendSplineKey& k : s.keys) {
            keys.push_back(CkBlock()
                               .F32(k.time)
                               .F32(k.value)
                               .F32(k.tension)
                               .F32(k.continuity)
                               .F32(k.bias)
                               .F32(k.easeIn)
                               .F32(k.easeOut)
                               .Done());
        }
        b.Reference(EntryList(keys)).I32(s.counter);
        break;
    }
    case 711:
        b.Reference(CkRandomGoalList(s.randomGoals)).I32(s.randomMode).I32(s.counter);
        break;
    case 712:
        b.F32(s.first).F32(s.second);
        break;
    default:
        // The block begun above, with the numbers already in it, is dropped.
        return nullptr;
    }
    return b.Done();
}

CkBlockPtr CkMaterialColorBlock(const CkMaterialColor& c)
{
    CkBlock b;
    // Called by ids 206 and 207 alone, so the other ids build no stop list. A stop is a key and
    // four colour values, 20 bytes.
    const auto stops = [&c] {
        std::vector<CkBlockPtr> blocks;
        for (const CkMaterialColor::Stop& s : c.stops) {
            blocks.push_back(CkBlock().F32(s.key).F32(s.rgba[0]).F32(s.rgba[1]).F32(s.rgba[2]).F32(s.rgba[3]).Done());
        }
        return EntryList(blocks);
    };
    switch (c.id) {
    case 200:
        for (float v : c.color) {
            b.F32(v);
        }
        break;
    case 201:
        b.F32(c.period);
        for (const auto& e : c.ends) {
            b.F32(e[0]).F32(e[1]);
        }
        b.F32(c.phase).I32(c.counter);
        break;
    case 202:
        for (const auto& r : c.range) {
            b.F32(r[0]).F32(r[1]);
        }
        b.I32(c.randomMode);
        break;
    case 203:
        b.F32(c.periodRange[0]).F32(c.periodRange[1]);
        // The channel is the outer loop, so the end ranges of one channel stand together.
        for (const auto& channel : c.endRanges) {
            for (const auto& end : channel) {
                b.F32(end[0]).F32(end[1]);
            }
        }
        b.F32(c.phaseRange[0]).F32(c.phaseRange[1]).I32(c.randomMode).I32(c.counter);
        break;
    case 204:
        // One link per element of `goals`, with the shared counter after the last. An empty goal
        // list still gets a link, to a block with a count of 0.
        for (const auto& g : c.goals) {
            b.Reference(CkGoalList(g));
        }
        b.I32(c.counter);
        break;
    case 205:
        for (const auto& g : c.randomGoals) {
            b.Reference(CkRandomGoalList(g));
        }
        b.I32(c.randomMode).I32(c.counter);
        break;
    case 206:
        // The target and blend mode stand before the stops here, while the ids that break out of
        // the switch get these two words last, from the final return. Ids 206 and 207 therefore
        // return early; falling through would write the pair twice.
        return CkBlock().I32(c.target).I32(c.blendMode).Reference(stops()).Done();
    case 207:
        b.F32(c.direction[0]).F32(c.direction[1]).F32(c.direction[2]);
        return b.I32(c.target).I32(c.blendMode).Reference(stops()).Done();
    default:
        return nullptr;
    }
    return b.I32(c.target).I32(c.blendMode).Done();
}

// --- Model, motion and timing modules, the game's camera-motion and translate erase ---

CkBlockPtr CkModelSetBlock(const CkModelSet& m) { return CkBlock().U32(m.index).U32(m.mode).F32(m.interval).Done(); }

// The entry list is linked from the sixth word, at offset 20, and the message words follow it. An
// entry is 11 words, 44 bytes.
CkBlockPtr CkMotionSetBlock(const CkMotionSet& m)
{
    std::vector<CkBlockPtr> entries;
    for (const CkMotionEntry& e : m.entries) {
        entries.push_back(CkBlock()
                              .U32(e.resource)
                              .F32(e.speed)
                              .F32(e.start)
                              .F32(e.end)
                              .I32(e.loops)
                              .U32(e.subMotion)
                              .U32(e.timeSource)
                              .U32(e.countElapsed)
                              .F32(e.loopWait)
                              .F32(e.endWait)
                              .U32(e.loopFromStart)
                              .Done());
    }
    return CkBlock()
        .U32(m.selection)
        .I32(m.repeats)
        .U32(m.randomSource)
        .U32(m.blend)
        .F32(m.blendValue)
        .Reference(EntryList(entries))
        .U32(m.message)
        .I32(m.messageA)
        .I32(m.messageB)
        .Done();
}

// The entry list is linked from the last of 13 words, at offset 48, where CkMotionSetBlock has its
// link in the middle. In an entry the position is written as floats and the angles as integers;
// both fill 4 bytes, so swapping F32 and I32 would keep the size but change the bits.
CkBlockPtr CkModelMotionSetBlock(const CkModelMotionSet& m)
{
    std::vector<CkBlockPtr> entries;
    for (const CkModelMotionEntry& e : m.entries) {
        CkBlock b;
        b.U32(e.motion).F32(e.end).I32(e.loops).F32(e.loopWait).F32(e.endWait).U32(e.positionMode);
        b.F32(e.position[0]).F32(e.position[1]).F32(e.position[2]).U32(e.rotationMode);
        b.I32(e.angle[0]).I32(e.angle[1]).I32(e.angle[2]);
        entries.push_back(b.Done());
    }
    return CkBlock()
        .U32(m.selection)
        .I32(m.repeats)
        .U32(m.randomSource)
        .F32(m.speed)
        .U32(m.blend)
        .F32(m.blendLength)
        .F32(m.blendFrame)
        .U32(m.carry)
        .U32(m.node)
        .U32(m.message)
        .I32(m.messageA)
        .I32(m.messageB)
        .Reference(EntryList(entries))
        .Done();
}

// The first word is a fixed 0 with no argument behind it, so the speed is at offset 4.
CkBlockPtr CkMotionFrameSetBlock(float speed, float start, float end)
{
    return CkBlock().U32(0).F32(speed).F32(start).F32(end).Done();
}

CkBlockPtr CkDetachCoordinateBlock(float time, uint32_t counter) { return CkBlock().F32(time).U32(counter).Done(); }

CkBlockPtr CkTranslateEraseBlock(uint32_t axis, uint32_t branch) { return CkBlock().U32(axis).U32(branch).Done(); }

// --- Particle emitters (ids 101, 103, 106) -------------------------------------------

namespace {

// A key list: each key's data behind a reference word the modules do not read.
CkBlockPtr KeyList(const std::vector<CkBlockPtr>& keys)
{
    // Gives the same bytes as EntryList does for the same blocks: a count, a table and an 8-byte
    // record before the data.
    std::vector<CkBlockPtr> refs;
    for (const CkBlockPtr& k : keys) {
        refs.push_back(CkBlock().U32(0).Reference(k).Done());
    }
    return CkBlock().List(refs).Done();
}

CkBlockPtr SizeKeys(const std::vector<CkSizeKey>& keys)
{
    std::vector<CkBlockPtr> blocks;
    for (const CkSizeKey& k : keys) {
        CkBlock b;
        b.F32(k.time).F32(k.x).F32(k.y);
        for (float s : k.shape) {
            b.F32(s);
        }
        blocks.push_back(b.Done());
    }
    return KeyList(blocks);
}

CkBlockPtr ColorKeys(const std::vector<CkColorKey>& keys)
{
    std::vector<CkBlockPtr> blocks;
    for (const CkColorKey& k : keys) {
        blocks.push_back(CkBlock().F32(k.time).F32(k.r).F32(k.g).F32(k.b).F32(k.a).Done());
    }
    return KeyList(blocks);
}

void Pairs(CkBlock& b, const float (*ranges)[2], int n)
{
    for (int i = 0; i < n; ++i) {
        b.F32(ranges[i][0]).F32(ranges[i][1]);
    }
}

// The look's first run in a particle block: size, size curve, colour mode and blend.
void LookSize(CkBlock& b, const CkParticleLook& l)
{
    // This run is ten words, 40 bytes, and is shared by CkParticleBlock, CkNodeParticleBlock and
    // CkSparklingTailBlock. A word added here moves the later fields of all three.
    Pairs(b, &l.width, 1);
    Pairs(b, &l.height, 1);
    b.I32(l.keepAspect).I32(l.sizeMode).Reference(SizeKeys(l.sizeKeys)).I32(l.sizeLoop);
    b.I32(l.colorMode).I32(l.blend);
}

// Its second run: the colour curve and the texture sheet.
void LookSheet(CkBlock& b, const CkParticleLook& l, bool withDirection)
{
    b.Reference(ColorKeys(l.colorKeys)).I32(l.colorLoop);
    b.I32(l.sheet).I32(l.textureIndex).U32(l.surface).F32(l.frameTime).I32(l.patternLoop);
    b.I32(l.columns).I32(l.rows).I32(l.startPattern).I32(l.endPattern);
    // The direction stands before randomStart, so leaving it out also moves that word: the run is
    // 13 words with it and 12 without. CkNodeParticleBlock is the caller that leaves it out.
    if (withDirection) {
        b.I32(l.patternDirection);
    }
    b.I32(l.randomStart);
}

} // namespace

// Ids 101 and 103 differ at the start alone. Id 101 opens with 7 more words, the billboard and
// three direction ranges, so its shape is at offset 28, and that of 103 is at 0.
CkBlockPtr CkParticleBlock(uint32_t id, const CkParticle& p)
{
    if (id != 101 && id != 103) {
        return nullptr;
    }
    CkBlock b;
    if (id == 101) {
        b.I32(p.billboard);
        Pairs(b, p.direction, 3);
    }
    b.I32(p.shape).I32(p.coordinate).F32(p.origin[0]).F32(p.origin[1]).F32(p.origin[2]).I32(p.cameraOrigin);
    b.F32(p.radius).F32(p.box[0]).F32(p.box[1]).F32(p.box[2]);
    LookSize(b, p);
    b.I32(p.poolSize).F32(p.interval).I32(p.perEmission);
    b.I32(p.limitMode).F32(p.limitValue);
    Pairs(b, &p.angle, 1);
    b.I32(p.rotation).I32(p.velocityMode);
    Pairs(b, p.velocity, 3);
    Pairs(b, &p.speed, 1);
    Pairs(b, p.accel, 3);
    b.I32(p.lifeMode).F32(p.lifeValue).F32(p.prewarm);
    LookSheet(b, p, true);
    return b.Done();
}

// Resembles CkParticleBlock but keeps an order of its own: the decay range comes early, life is a
// range instead of a mode and a value, and the sheet run goes without the direction word. The node
// list is linked from the last word, and a node is 9 words, 36 bytes.
CkBlockPtr CkNodeParticleBlock(const CkNodeParticle& p)
{
    CkBlock b;
    b.I32(p.shape);
    Pairs(b, &p.decay, 1);
    LookSize(b, p);
    b.I32(p.poolSize).F32(p.interval).I32(p.limitMode).F32(p.limitValue);
    Pairs(b, &p.angle, 1);
    b.I32(p.rotation).I32(p.velocityMode);
    Pairs(b, p.velocity, 3);
    Pairs(b, p.accel, 3);
    b.F32(p.velocityRate).I32(p.velocityClamp);
    Pairs(b, &p.life, 1);
    b.F32(p.fade).F32(p.prewarm);
    LookSheet(b, p, false);
    std::vector<CkBlockPtr> nodes;
    for (const CkParticleNode& n : p.nodes) {
        CkBlock r;
        r.I32(n.node).F32(n.radius).F32(n.direction[0]).F32(n.direction[1]).F32(n.direction[2]).F32(n.pull);
        r.I32(n.count).I32(n.turnVelocity).I32(n.turnAccel);
        nodes.push_back(r.Done());
    }
    b.Reference(KeyList(nodes));
    return b.Done();
}

// --- Line emitter and thunder (ids 102, 600) -------------------------------------------

CkBlockPtr CkLineEmitterBlock(const CkLineEmitter& l)
{
    CkBlock b;
    b.I32(l.lineType).I32(l.points).I32(l.shape).F32(l.origin[0]).F32(l.origin[1]).F32(l.origin[2]);
    // A fixed zero word stands between width and blend.
    b.I32(l.cameraOrigin).F32(l.radius).F32(l.box[0]).F32(l.box[1]).F32(l.box[2]).F32(l.width).I32(0);
    b.I32(l.blend).F32(l.emitEnd).F32(l.interval).F32(l.life).F32(l.prewarm).I32(l.perEmission);
    b.I32(l.velocityMode);
    Pairs(b, l.velocity, 3);
    Pairs(b, &l.speed, 1);
    Pairs(b, l.accel, 3);
    // Of the shared look pieces this block has the colour curve alone, so it calls ColorKeys
    // directly and not LookSize or LookSheet.
    b.F32(l.velocityRate).I32(l.velocityClamp).Reference(ColorKeys(l.colorKeys)).I32(l.colorLoop);
    return b.Done();
}

namespace {

// A key reference: a word the modules do not read, then the data.
CkBlockPtr KeyRef(const CkBlock& data) { return CkBlock().U32(0).Reference(data.Done()).Done(); }

CkBlockPtr ThunderPoint(const CkThunderPoint& p)
{
    CkBlock b;
    b.F32(p.jitter[0]).F32(p.jitter[1]).F32(p.jitter[2]);
    // Four ranges after three jitter values make 11 words, 44 bytes.
    Pairs(b, p.color, 4);
    return KeyRef(b);
}

} // namespace

CkBlockPtr CkThunderBlock(const CkThunder& t)
{
    std::vector<CkBlockPtr> path;
    for (const CkThunderPathPoint& p : t.path) {
        CkBlock k;
        k.F32(p.time).I32(p.placement).I32(p.node);
        Pairs(k, p.position, 3);
        for (float s : p.shape) {
            k.F32(s);
        }
        path.push_back(k.Done());
    }
    CkBlock b;
    b.I32(t.segments).F32(0.0f).I32(t.sections).I32(t.textureLength).I32(t.blend).I32(t.combine);
    // Single records go through KeyRef, so two links lead to their data, while the path is a
    // KeyList with a count and a table. Six words and then seven links make the block 13 words, 52
    // bytes.
    b.Reference(KeyRef(CkBlock().F32(t.width).F32(t.widthVariation)));
    b.Reference(ThunderPoint(t.first)).Reference(ThunderPoint(t.middle)).Reference(ThunderPoint(t.last));
    b.Reference(KeyRef(CkBlock().F32(t.pathPeriod).F32(t.jitterPeriod)));
    b.Reference(KeyRef(CkBlock().I32(t.headPoints).I32(t.tailPoints)));
    b.Reference(KeyList(path));
    return b.Done();
}

// --- Texture, UV and screen texture blocks ---------------------------------------------

CkBlockPtr CkTextureKeysBlock(uint32_t id, const std::vector<CkTextureKey>& keys, uint32_t loop,
                              uint32_t randomStart)
{
    if (id != 250 && id != 251 && id != 255) {
        return nullptr;
    }
    std::vector<CkBlockPtr> records;
    for (const CkTextureKey& k : keys) {
        CkBlock r;
        r.F32(k.duration).U32(k.texture);
        // The record grows with the id: 255 has duration and texture, 8 bytes; 250 adds the
        // surface, 12 bytes; 251 adds columns, rows and cell to that, 24 bytes.
        if (id != 255) {
            r.U32(k.surface);
        }
        if (id == 251) {
            r.I32(k.columns).I32(k.rows).I32(k.cell);
        }
        records.push_back(r.Done());
    }
    CkBlock b;
    b.Reference(EntryList(records)).U32(loop);
    // Id 255 has no random start, so its block ends after `loop` at 8 bytes, where the other two
    // have 12. The argument is ignored for it.
    if (id != 255) {
        b.U32(randomStart);
    }
    return b.Done();
}

// One flat block of 10 words, with no key list behind a link as CkTextureKeysBlock has.
CkBlockPtr CkTexturePatternEasyBlock(const CkTexturePatternEasy& p)
{
    return CkBlock()
        .F32(p.time)
        .I32(p.columns)
        .I32(p.rows)
        .U32(p.texture)
        .U32(p.surface)
        .I32(p.startCell)
        .I32(p.endCell)
        .U32(p.loop)
        .U32(p.direction)
        .U32(p.randomStart)
        .Done();
}

CkBlockPtr CkTextureSurfaceEasyBlock(const CkTextureSurfaceEasy& p)
{
    return CkBlock()
        .F32(p.time)
        .I32(p.startTexture)
        .I32(p.startSurface)
        .I32(p.endTexture)
        .I32(p.endSurface)
        .U32(p.loop)
        .U32(p.randomStart)
        .Done();
}

CkBlockPtr CkTextureSetBlock(const CkTextureSet& p)
{
    return CkBlock().I32(p.texture).U32(p.randomTexture).I32(p.surface).U32(p.randomSurface).Done();
}

namespace {

CkBlockPtr UvRanges(const std::vector<CkUvRange>& ranges)
{
    std::vector<CkBlockPtr> records;
    for (const CkUvRange& r : ranges) {
        records.push_back(CkBlock().F32(r.from).F32(r.to).F32(r.rate).Done());
    }
    return EntryList(records);
}

} // namespace

// The layouts have no common head, so a field's place depends on the id: uvSet is at offset 12 for
// 300, at 8 for 301 and at 4 for 303, and 302 is written without it. Id 300 is the one with links,
// to its two range lists at 16 and 20.
CkBlockPtr CkUvBlock(const CkUv& p)
{
    CkBlock b;
    switch (p.id) {
    case 300:
        b.F32(p.vector[0]).F32(p.vector[1]).F32(p.vector[2]).U32(p.uvSet);
        b.Reference(UvRanges(p.uRanges)).Reference(UvRanges(p.vRanges));
        break;
    case 301: b.F32(p.speed[0]).F32(p.speed[1]).U32(p.uvSet).U32(p.counter); break;
    case 302: b.F32(p.period).F32(p.u[0]).F32(p.u[1]).F32(p.v[0]).F32(p.v[1]).F32(p.phase).U32(p.counter); break;
    case 303: b.U32(p.rectangle).U32(p.uvSet); break;
    default: return nullptr;
    }
    return b.Done();
}

CkBlockPtr CkTexScreenBlock(const CkTexScreen& p)
{
    CkBlock b;
    b.I32(p.coordinate).U32(0).U32(p.blendMode).U32(0).U32(0);
    b.F32(p.scroll[0]).F32(p.scroll[1]).I32(p.scrollStart).I32(p.scrollEnd).U32(0);
    b.F32(p.ua).F32(p.va).F32(p.ub).F32(p.vb);
    // Fourteen words stand before the corners, so their links start at offset 56. Each corner has
    // a list of its own with a single key in it.
    for (const CkTexScreenCorner& c : p.corners) {
        CkBlock k;
        k.F32(c.start[0]).F32(c.start[1]).F32(c.end[0]).F32(c.end[1]).I32(c.moveStart).I32(c.moveEnd);
        for (float x : c.startColor) k.F32(x);
        for (float x : c.endColor) k.F32(x);
        k.I32(c.colorStart).I32(c.colorEnd);
        b.Reference(EntryList({k.Done()}));
    }
    b.U32(p.useLeafColor);
    return b.Done();
}

// --- Scene modules (ids 150, 370, 373, 374, 401, 450-452, 550, 607) ---------------------

CkBlockPtr CkTurnCameraBlock(uint32_t mode, float distance, uint32_t axis)
{
    return CkBlock().U32(mode).F32(distance).U32(axis).Done();
}

// The first word is a fixed 0, as in CkSpecularLightBlock, so the intensity is at offset 4.
CkBlockPtr CkPointLightBlock(float intensity, float inner, float outer)
{
    return CkBlock().U32(0).F32(intensity).F32(inner).F32(outer).Done();
}

CkBlockPtr CkSpecularLightBlock(uint32_t useMaterialColor, float r, float g, float b)
{
    return CkBlock().U32(0).U32(useMaterialColor).F32(r).F32(g).F32(b).Done();
}

CkBlockPtr CkFogSetBlock(uint32_t on, float start, float end, float r, float g, float b)
{
    return CkBlock().U32(on).F32(start).F32(end).F32(r).F32(g).F32(b).Done();
}

// --- Place emitters (ids 60 to 63) ------------------------------------------------------

CkBlockPtr CkPlaceFanBlock(const CkPlaceFan& f)
{
    return CkBlock().U32(f.axis).I32(f.start).I32(f.end).F32(f.distance).U32(f.turn).Done();
}

// The parameters are references to arrays of exactly three floats, so an array of another length
// does not compile. Start comes before end, 24 bytes in all.
CkBlockPtr CkPlaceLineBlock(const float (&start)[3], const float (&end)[3])
{
    return CkBlock().F32(start[0]).F32(start[1]).F32(start[2]).F32(end[0]).F32(end[1]).F32(end[2]).Done();
}

CkBlockPtr CkPlaceSelectBlock(const std::vector<CkPlaceLocation>& locations, uint32_t mode)
{
    const CkBlockPtr list = ListBlock(locations, [](CkBlock& b, const CkPlaceLocation& l) {
        // Nine floats, 36 bytes, per location: translation, then rotation, then scale.
        for (const float* v : {l.translation, l.rotation, l.scale}) {
            b.F32(v[0]).F32(v[1]).F32(v[2]);
        }
    });
    return CkBlock().Reference(list).U32(mode).Done();
}

// The list is linked last, at offset 12. A vertex is three floats and two integers, 20 bytes, and
// the vertices keep the order of the vector.
CkBlockPtr CkPlacePolygonBlock(const CkPlacePolygon& p)
{
    const CkBlockPtr list = ListBlock(p.vertices, [](CkBlock& b, const CkPlaceVertex& v) {
        b.F32(v.position[0]).F32(v.position[1]).F32(v.position[2]).I32(v.count).I32(v.turn);
    });
    return CkBlock().U32(p.closed).U32(p.spacing).U32(p.up).Reference(list).Done();
}

// --- Lens flare and contact lens ----------------------------------------------------

CkBlockPtr CkLensFlareBlock(const CkLensFlare& f)
{
    std::vector<CkBlockPtr> elements;
    for (const CkFlareElement& e : f.elements) {
        CkBlock r;
        r.U32(e.surface).F32(e.position).F32(e.speed).F32(e.moveStart);
        Pairs(r, e.size, 2);
        r.F32(e.outerRadius).F32(e.outerAlpha).F32(e.middleRadius).F32(e.middleAlpha);
        r.F32(e.innerRadius).F32(e.innerAlpha);
        // Red, green and blue are separate ranges and not rows of one table, so each is passed by
        // its address with a count of 1. They end the element at 20 words, 80 bytes.
        Pairs(r, &e.red, 1);
        Pairs(r, &e.green, 1);
        Pairs(r, &e.blue, 1);
        elements.push_back(r.Done());
    }
    CkBlock b;
    b.F32(f.overlayRadius).F32(f.overlayAlpha).F32(0.0f);
    Pairs(b, f.distance, 2);
    // The list of elements is linked from the tenth word, at offset 36.
    b.I32(f.facingWidth).I32(f.combine).Reference(KeyList(elements));
    return b.Done();
}

CkBlockPtr CkContactLensBlock(const CkContactLens& c)
{
    CkBlock b;
    b.I32(c.mode).F32(c.distance).F32(c.point[0]).F32(c.point[1]).F32(c.point[2]).F32(c.lowest).F32(c.highest);
    return b.Done();
}

// --- Billboard tail and sparkling tail ---------------------------------------------------

CkBlockPtr CkBillboardTailBlock(const CkBillboardTail& t)
{
    CkBlock b;
    b.U32(t.startAtOnce).F32(t.start).F32(t.fadeStart).F32(t.fadeTime).I32(t.history).I32(t.intervals);
    b.F32(t.alphaStep).U32(t.uvMode).U32(t.blend).I32(t.node).F32(t.headWidth).F32(t.endWidth);
    b.U32(t.facing).U32(t.curve).F32(t.offset[0]).F32(t.offset[1]).F32(t.offset[2]);
    b.F32(t.color[0]).F32(t.color[1]).F32(t.color[2]).F32(t.alpha).U32(t.colorMode).F32(t.approach);
    // Four zero words put `repeat` at offset 108, the last of the block's 28 words.
    b.F32(0.0f).F32(0.0f).F32(0.0f).F32(0.0f).I32(t.repeat);
    return b.Done();
}

// Uses the same two look runs as CkParticleBlock, with the direction word, among fields of its
// own. The order between the runs differs: limitMode comes straight after poolSize, and no prewarm
// word follows lifeValue.
CkBlockPtr CkSparklingTailBlock(const CkSparklingTail& s)
{
    CkBlock b;
    b.U32(s.pathMode).F32(s.start).I32(s.count[0]).I32(s.count[1]).I32(s.node);
    b.F32(s.offset[0]).F32(s.offset[1]).F32(s.offset[2]);
    LookSize(b, s);
    b.I32(s.poolSize).I32(s.limitMode).F32(s.limitValue);
    Pairs(b, &s.angle, 1);
    b.I32(s.rotation).I32(s.velocityMode);
    Pairs(b, s.velocity, 3);
    Pairs(b, &s.speed, 1);
    Pairs(b, s.accel, 3);
    b.I32(s.lifeMode).F32(s.lifeValue);
    LookSheet(b, s, true);
    return b.Done();
}

// --- Blur belts and scratch ------------------------------------------------------------

CkBlockPtr CkBlurBeltBlock(uint32_t id, const CkBlurBelt& p)
{
    if (id != 120 && id != 5031) {
        return nullptr;
    }
    CkBlock b;
    b.I32(p.timeBase).F32(p.start).F32(p.end).F32(p.fadeOut).I32(p.historySteps).I32(p.divisions);
    b.F32(p.alphaStep).I32(p.uvMode).I32(p.blend);
    // Nine words stand before the edges, so the first is at offset 36. An edge is 11 words, 44
    // bytes, and colorMode comes after the last one.
    for (const CkBlurBeltEdge& e : p.edge) {
        b.I32(e.node).F32(e.offset[0]).F32(e.offset[1]).F32(e.offset[2]);
        b.F32(e.color[0]).F32(e.color[1]).F32(e.color[2]).F32(e.alpha).I32(e.widenMode).F32(e.widen).F32(e.uvStep);
    }
    b.I32(p.colorMode).F32(p.approach).F32(0.0f).F32(0.0f).F32(0.0f).F32(0.0f);
    // Ids 120 and 5031 are alike up to here. The extra word comes last and so moves no other
    // field.
    if (id == 5031) {
        b.F32(p.lengthScale);
    }
    return b.Done();
}

CkBlockPtr CkScratchBlock(const CkScratch& s)
{
    CkBlock b;
    // A zero word stands before each offset vector, which puts offsetA at 20 and offsetB at 36.
    b.I32(s.bossParam).I32(s.vertexNum).F32(s.start).F32(s.end).U32(0);
    b.F32(s.offsetA[0]).F32(s.offsetA[1]).F32(s.offsetA[2]).U32(0);
    b.F32(s.offsetB[0]).F32(s.offsetB[1]).F32(s.offsetB[2]);
    b.F32(s.uPerLength).I32(s.seed).F32(s.spread).F32(s.jitter);
    return b.Done();
}

// --- Game screen and texture modules (ids 810003, 810004, 810008, 5021, 5022) ---------

CkBlockPtr CkTextureCopyBlock(const CkTextureCopy& p)
{
    return CkBlock().I32(p.buffer).I32(p.kind).F32(p.scale).I32(p.sortMode).F32(p.sortOffset).Done();
}

CkBlockPtr CkTextureSwapBlock(uint32_t texture, uint32_t slot, int32_t buffer)
{
    return CkBlock().U32(0).U32(texture).U32(slot).I32(buffer).Done();
}

CkBlockPtr CkPostEffectBlock(int32_t texture, int32_t program, uint32_t copy)
{
    // Ten words, 40 bytes: three arguments with two zeros between the first and second, then five
    // more zeros from the loop.
    CkBlock b;
    b.I32(texture).U32(0).U32(0).I32(program).U32(copy);
    for (int i = 0; i < 5; ++i) b.U32(0);
    return b.Done();
}

// The first 14 words are those of CkTexScreenBlock, taken from p.head, so a change to that head
// concerns both functions. Where the other has its corner links, this one has a single link at
// offset 56 to a list with one key, and useLeafColor at 60. The corners of p.head are not read.
CkBlockPtr CkTexScreen2Block(const CkTexScreen2& p)
{
    const CkTexScreen& h = p.head;
    const CkTexScreen2Key& k = p.key;
    CkBlock b;
    b.I32(h.coordinate).U32(0).U32(h.blendMode).U32(0).U32(0);
    b.F32(h.scroll[0]).F32(h.scroll[1]).I32(h.scrollStart).I32(h.scrollEnd).U32(0);
    b.F32(h.ua).F32(h.va).F32(h.ub).F32(h.vb);
    CkBlock key;
    key.F32(k.x).F32(k.y).I32(k.width).I32(k.height).F32(k.widthScale).F32(k.heightScale).F32(k.endX).F32(k.endY);
    key.I32(k.moveStart).I32(k.moveEnd);
    for (float c : k.startColor) key.F32(c);
    for (float c : k.endColor) key.F32(c);
    key.I32(k.colorStart).I32(k.colorEnd);
    b.Reference(EntryList({key.Done()})).U32(h.useLeafColor);
    return b.Done();
}

// --- Labelled quad sets --------------------------------------------------------------

#include "tools/contentkit/writers/CkLabel.h"

// Trunk t gets texture number t, and CkLabelledQuadResources puts picture k at resource index k,
// so equal counts give the two matching ranges. A count of 0 or less gives an effect without
// trunks.
CkEffectData CkLabelledQuadEffect(int trunks)
{
    CkEffectData data;
    for (int t = 0; t < trunks; ++t)
        data.trunks.push_back(CkTrunkSlot{CkTexturedLeafTrunk(uint32_t(t)), 0});
    return data;
}

// Starts from the one-leaf trunk and gives its leaf a single translate of id 6, whose first two
// ends are set to -swing and swing. With a swing of 5 they are -5 and 5; further ends keep their
// defaults.
CkEffectData CkSwingingQuadEffect(float length, float swing, float period, float halfWidth, float halfHeight)
{
    CkTranslate sin;
    sin.id = 6;
    sin.period = period;
    sin.ends[0] = -swing;
    sin.ends[1] = swing;
    CkMomentum move;
    // The id and the parameter block both come from `sin`, so the momentum cannot name one layout
    // and carry another.
    move.id = sin.id;
    move.params = CkTranslateBlock(sin);
    CkMomentumList list;
    list.momentums = {move};
    CkTrunk trunk = CkTexturedLeafTrunk(0);
    trunk.length = length;
    // A reference into `trunk`, so the lines below change that trunk in place. The slot gets a
    // copy of the trunk, so these changes have to come before the push_back.
    CkLeafControl& leaf = trunk.branches[0].leaves[0];
    leaf.momentumLists = {list};
    leaf.halfWidth = halfWidth;
    leaf.halfHeight = halfHeight;
    CkEffectData data;
    data.trunks.push_back(CkTrunkSlot{trunk, 0});
    return data;
}

// Picture k is drawn with its own number, turned into DDS bytes, wrapped in a "DDS " chunk and
// stored as resource k with a virtual id of 0. A count of 0 or less gives no resources.
CkEffectResources CkLabelledQuadResources(int bank, int item, int pictures, const CkPictureLayout& layout)
{
    CkEffectResources resources;
    for (int k = 0; k < pictures; ++k)
        resources.resources.push_back({CkResourceChunk("DDS ", CkDdsArgb(CkLabelledPicture(bank, item, k, layout))), 0});
    return resources;
}

// --- Game scene-state modules ---

CkBlockPtr CkParallelLightBlock(uint32_t light, float reserved) { return CkBlock().U32(light).F32(reserved).Done(); }

CkBlockPtr CkAmbientLightBlock(uint32_t useLeafColor, float r, float g, float b)
{
    return CkBlock().U32(useLeafColor).F32(r).F32(g).F32(b).Done();
}

CkBlockPtr CkPostEffect2Block(int32_t mode) { return CkBlock().I32(mode).Done(); }

CkBlockPtr CkGetObjectBlock(int32_t slot) { return CkBlock().I32(slot).Done(); }

CkBlockPtr CkShadowSetBlock(const CkShadowSet& s)
{
    return CkBlock().I32(s.caster).F32(s.angle).F32(s.nearRange).F32(s.farRange).F32(s.offset).Done();
}

CkBlockPtr CkShadowCtrlBlock(uint32_t cast, uint32_t animatedOut, uint32_t noReceive)
{
    return CkBlock().U32(cast).U32(animatedOut).U32(noReceive).Done();
}

// Takes exactly seven values, as the parameter is a reference to an array of that size; `smooth`
// follows them at offset 28.
CkBlockPtr CkUserUniformBlock(const float (&values)[7], uint32_t smooth)
{
    CkBlock b;
    for (float v : values) b.F32(v);
    return b.U32(smooth).Done();
}

// ---- Item boxes ----

const std::vector<int> CK_ITEMBOX_ITEM_BRANCHES = {10, 11, 20, 21, 8000, 8001, 8100, 8101};
const std::vector<int> CK_ITEMBOX_SHELL_BRANCHES = {1000, 1001, 1002, 1003, 2000, 2001, 2002, 2003, 3000,
                                                    3001, 3002, 3003, 7000, 7001, 7002};

// Puts one branch per id into a single trunk, in the order given. The branches are copies of one
// pattern, so they differ in id alone and share texture 0. An empty vector gives a trunk without
// branches, and a repeated id gives a repeated branch.
CkEffectData CkItemBoxEffectSet(const std::vector<int>& branches, float length)
{
    const CkTrunk leafTrunk = CkTexturedLeafTrunk(0);
    CkTrunk trunk;
    trunk.length = length;
    for (int id : branches) {
        CkBranch b = leafTrunk.branches[0];
        b.id = id;
        b.flags = 0; // the box starts it
        trunk.branches.push_back(b);
    }
    CkEffectData data;
    data.trunks.push_back(CkTrunkSlot{trunk, 0});
    return data;
}
