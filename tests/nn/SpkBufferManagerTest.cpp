/*
 * Exercises two registries that live as long as the started layer: a list of data keyed by number,
 * and a transfer table keyed by name or by id. Both keep the first entry when a key is attached
 * again, refuse null data, and leave the caller's output words alone when a lookup misses. The
 * free functions answer 0 even for a refusal, so the tests attach first and then judge the outcome
 * by lookup. The fixture starts the layer afresh for each test, so no entries carry over.
 */
#include <gtest/gtest.h>

#include <string>

#include "nn/SpkBufferManager.h"
#include "nn/SpkDataTransfer.h"
#include "tests/nn/SpkArena.h"

namespace {

class SpkBufferManagerTest : public SpkArenaTest {};

int a, b, c, d;

// Each row: an operation on the buffer manager, then what a lookup answers.
TEST_F(SpkBufferManagerTest, AttachLookupDetachTable)
{
    enum Op { ATTACH, DETACH, GET };
    struct Row {
        Op op;
        const void* data;
        int number;
        unsigned int word;
        int member;        // what the member operation answers
        const void* found; // what SpkBufferManagerGetData(number) answers afterwards
        unsigned int foundWord;
    };
    // Rows run in order against one manager, so each depends on those before it. Number 10, for
    // instance, is detached as the head, attached again behind -4, and then detached as the tail,
    // which covers every place an entry can be unlinked from.
    const Row rows[] = {
        {ATTACH, &a, 10, 2, 1, &a, 2},
        {ATTACH, &b, 10, 3, 0, &a, 2},       // number already present: the first stays
        {ATTACH, nullptr, 11, 1, 0, nullptr, 0},
        {ATTACH, &b, 11, 1, 1, &b, 1},
        {ATTACH, &c, 12, 3, 1, &c, 3},
        {ATTACH, &d, -4, 7, 1, &d, 7},
        {DETACH, nullptr, 11, 0, 1, nullptr, 0}, // middle
        {DETACH, nullptr, 11, 0, 0, nullptr, 0}, // gone already
        {GET, nullptr, 12, 0, 0, &c, 3},
        {DETACH, nullptr, 10, 0, 1, nullptr, 0}, // head
        {ATTACH, &b, 10, 1, 1, &b, 1},           // a detached number can come back
        {DETACH, nullptr, 10, 0, 1, nullptr, 0}, // tail
        {GET, nullptr, -4, 0, 0, &d, 7},
    };
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
        const Row& r = rows[i];
        if (r.op == ATTACH) {
            EXPECT_EQ(_gpBufferManager->_attachData(r.data, r.number, r.word), r.member) << "row " << i;
        } else if (r.op == DETACH) {
            EXPECT_EQ(_gpBufferManager->_detachData(r.number), r.member) << "row " << i;
        }
        // 0xDEAD is a marker: after a miss it must still be there, because the lookup writes the
        // word only when it finds an entry.
        unsigned int word = 0xDEADu;
        EXPECT_EQ(SpkBufferManagerGetData(r.number, &word), r.found) << "row " << i;
        EXPECT_EQ(word, r.found ? r.foundWord : 0xDEADu) << "row " << i;
    }
    // The free functions answer 0 either way and do the same.
    EXPECT_EQ(SpkBufferManagerAttach(&a, 20, 1), 0);
    EXPECT_EQ(SpkBufferManagerAttach(&b, 20, 1), 0);
    EXPECT_EQ(SpkBufferManagerGetData(20, nullptr), &a);
    EXPECT_EQ(SpkBufferManagerDetach(20), 0);
    EXPECT_EQ(SpkBufferManagerGetData(20, nullptr), nullptr);
    // The list stays consistent both ways: -4 then 12 remain, in registration order.
    const _spkBufferEntry* head = _gpBufferManager->m_head;
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->prev, nullptr);
    // Entries are appended at the tail, so 12, attached before -4, is now the head.
    EXPECT_EQ(head->number, 12);
    ASSERT_NE(head->next, nullptr);
    EXPECT_EQ(head->next->number, -4);
    EXPECT_EQ(head->next->prev, head);
    EXPECT_EQ(head->next->next, nullptr);
}

TEST_F(SpkBufferManagerTest, TransferNamesShareBucketsByFirstCharacter)
{
    // Names are kept by pointer: these strings outlive their entries.
    static const char shader[] = "STD_SHADER_DATA_BUFF";
    static const char sibling[] = "STD_OTHER";
    // Where char is signed, the first byte 0xE9 is -23, and -23 % 20 would be -3. The name checks
    // that such a character still leads to a usable bucket.
    static const char high[] = "\xE9t\xE9";
    struct Attach {
        const void* data;
        const char* name;
        unsigned int wa, wb;
    };
    const Attach attaches[] = {
        {&a, shader, 1, 2}, {&b, sibling, 3, 4}, {&c, shader, 5, 6} /* refused */,
        {nullptr, "S", 0, 0} /* refused */, {&d, high, 7, 8},
    };
    for (const Attach& at : attaches) {
        EXPECT_EQ(SpkTransferAttachData(at.data, at.name, at.wa, at.wb), 0);
    }
    struct Lookup {
        const char* name;
        const void* data;
        unsigned int wa, wb;
    };
    // A copy of the name finds the entry: whole strings are compared.
    const std::string copy = shader;
    // "STD" is a prefix of two stored names and shares their bucket, yet must not match. "S" was
    // attached with null data, so it must be absent as well.
    const Lookup lookups[] = {{copy.c_str(), &a, 1, 2}, {sibling, &b, 3, 4}, {"STD", nullptr, 0, 0},
                              {"S", nullptr, 0, 0},     {high, &d, 7, 8}};
    for (const Lookup& l : lookups) {
        unsigned int wa = 0xDEAD, wb = 0xDEAD;
        EXPECT_EQ(SpkTransferGetData(l.name, &wa, &wb), l.data) << l.name;
        EXPECT_EQ(wa, l.data ? l.wa : 0xDEADu) << l.name;
        EXPECT_EQ(wb, l.data ? l.wb : 0xDEADu) << l.name;
    }
    // 'S' is 83 and 83 % 20 is 3, so both names chain in bucket 3 in the order attached. Comparing
    // the name field compares pointers, which shows that the string itself is not copied.
    EXPECT_EQ(_gpDataTransfer->m_nameBuckets['S' % 20]->next->name, sibling);
    EXPECT_EQ(SpkTransferGetData(shader, nullptr, nullptr), &a);
    EXPECT_EQ(SpkTransferDetachData(shader), 0);
    EXPECT_EQ(SpkTransferGetData(shader, nullptr, nullptr), nullptr);
    EXPECT_EQ(SpkTransferGetData(sibling, nullptr, nullptr), &b);
    EXPECT_EQ(SpkTransferDetachData("absent"), 0);
}

TEST_F(SpkBufferManagerTest, TransferIdsAreAKeySpaceOfTheirOwn)
{
    SpkTransferAttachData(&a, 3, 1, 2);
    SpkTransferAttachData(&b, 23, 3, 4); // bucket 3 again
    SpkTransferAttachData(&c, 3, 5, 6);  // refused
    // The string's first character has the value 3, so name and id would collide if both kinds of
    // key shared one set of buckets.
    SpkTransferAttachData(&d, "\x03", 7, 8); // a name in name bucket 3: no clash
    unsigned int wa = 0, wb = 0;
    EXPECT_EQ(SpkTransferGetData(3, &wa, &wb), &a);
    EXPECT_EQ(wa, 1u);
    EXPECT_EQ(wb, 2u);
    EXPECT_EQ(SpkTransferGetData(23, nullptr, nullptr), &b);
    EXPECT_EQ(SpkTransferGetData("\x03", nullptr, nullptr), &d);
    SpkTransferDetachData(3);
    EXPECT_EQ(SpkTransferGetData(3, nullptr, nullptr), nullptr);
    EXPECT_EQ(SpkTransferGetData(23, nullptr, nullptr), &b);
}

TEST_F(SpkBufferManagerTest, NothingAnswersAfterTheLayerStops)
{
    SpkBufferManagerAttach(&a, 10, 2);
    SpkTransferAttachData(&a, "STD_SHADER_DATA_BUFF", 1, 2);
    // Stopping the layer by hand means it has to be started again below, so that TearDown has a
    // running layer to stop.
    SpkExitCorvennaSystem();
    unsigned int word = 0xDEAD;
    EXPECT_EQ(SpkBufferManagerGetData(10, &word), nullptr);
    EXPECT_EQ(word, 0xDEADu);
    EXPECT_EQ(SpkTransferGetData("STD_SHADER_DATA_BUFF", nullptr, nullptr), nullptr);
    EXPECT_EQ(SpkBufferManagerAttach(&a, 10, 2), 0);
    EXPECT_EQ(SpkTransferAttachData(&a, 4, 1, 2), 0);
    // A new start begins empty.
    SpkInitCorvennaSystem(arena_, kArenaSize);
    EXPECT_EQ(SpkBufferManagerGetData(10, nullptr), nullptr);
}

} // namespace
