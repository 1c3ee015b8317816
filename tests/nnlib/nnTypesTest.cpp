#include <gtest/gtest.h>

#include "nnlib/nnTypes.h"

#include <cstdint>

TEST(nnIsSubobjSelected, NeedsADrawingKindAndAMatrixKindInCommonWithTheMask)
{
    struct Case {
        uint32_t kind, mask;
        bool selected;
    };
    const Case cases[] = {
        {0x101, 0x80000000, true},   // the everything mask
        {0x202, 0x80000000, true},
        {0x204, 0x80000000, true},
        {0x307, 0x80000000, true},
        {0x001, 0x80000000, false},  // a subobject without a matrix kind is never drawn
        {0x100, 0x80000000, false},  // nor one without a drawing kind
        {0x101, 0x300, false},       // no drawing kind in the mask
        {0x101, 0x1, false},         // no matrix kind in the mask
        {0x101, 0x101, true},
        {0x101, 0x201, false},       // matrix kinds differ
        {0x102, 0x101, false},       // drawing kinds differ
        {0x205, 0x204, true},
        {0x305, 0x102, false},
        {0x305, 0x104, true},
        {0x101, 0x80000001, false},  // only the exact value stands for everything
        {0x101, 0xFFFFFFFF, true},
        {0x000, 0xFFFFFFFF, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.selected, nnIsSubobjSelected(c.kind, c.mask))
            << std::hex << "kind 0x" << c.kind << " mask 0x" << c.mask;
}
