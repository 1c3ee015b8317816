/*
 * Checks the tag, status word and destruction of a base class, and two math constants. TagText
 * reads the tag straight from object memory, so the tests see the stored bytes rather than an
 * accessor's answer. Derived supplies a subclass tag and a cleanup counter, with which the
 * destruction test shows that both destructors run through a base pointer. The tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include <array>
#include <type_traits>

#include <cstring>
#include <new>
#include <string>

#include "system/IzBase.h"
#include "system/iz_const.h"

namespace {

std::string TagText(const void* object)
{
    // The tag word follows the table pointer.
    char text[5] = {};
    // The fifth byte stays zero and ends the string, so the four tag bytes convert without a
    // length.
    memcpy(text, static_cast<const char*>(object) + sizeof(void*), 4);
    return text;
}

class Derived : public IzBase {
public:
    explicit Derived(int* cleaned) : cleaned_(cleaned) { SetTag(IzMakeTag("PADC")); }
    // Runs before the base destructor. The counter belongs to the caller and must outlive the
    // object.
    ~Derived() override { ++*cleaned_; }

private:
    int* cleaned_;
};

TEST(IzBase, ConstructionWritesBaseAndZeroState)
{
    IzBase object;
    EXPECT_EQ(TagText(&object), "BASE");
    EXPECT_EQ(object.GetStatus(), 0u);
    EXPECT_EQ(object.m_reserved[0], 0u);
    EXPECT_EQ(object.m_reserved[1], 0u);
    EXPECT_EQ(IzBase::GetObjectNumber(), 0);
}

TEST(IzBase, TagsReadAsTextInMemory)
{
    const char* names[] = {"BASE", "DEAD", "HEAP", "TASK", "FLSV", "FILE", "PADS", "PADC", "KBDS", "KBDC", "MUSS", "MUSC"};
    const uint32_t tags[] = {IZ_TAG_BASE, IZ_TAG_DEAD, IZ_TAG_HEAP, IZ_TAG_TASK, IZ_TAG_FLSV, IZ_TAG_FILE,
                             IZ_TAG_PADS, IZ_TAG_PADC, IZ_TAG_KBDS, IZ_TAG_KBDC, IZ_TAG_MUSS, IZ_TAG_MUSC};
    // Entry i of both arrays must name the same tag. Comparing memory instead of numbers makes the
    // byte order part of the check.
    for (size_t i = 0; i < sizeof tags / sizeof tags[0]; ++i)
        EXPECT_EQ(memcmp(&tags[i], names[i], 4), 0) << names[i];
}

TEST(IzBase, DestructionThroughTheBaseLeavesDead)
{
    // The test owns this buffer, so the tag bytes can still be looked at after the object in it is
    // destroyed.
    alignas(IzBase) unsigned char storage[sizeof(Derived)];
    int cleaned = 0;
    IzBase* object = new (storage) Derived(&cleaned);
    EXPECT_EQ(TagText(storage), "PADC");
    object->~IzBase();
    EXPECT_EQ(cleaned, 1);
    EXPECT_EQ(TagText(storage), "DEAD");
}

TEST(IzBase, StatusFollowsTheOperation)
{
    struct Case {
        const char* name;
        uint32_t before;
        void (IzBase::*step)();
        uint32_t after;
    } cases[] = {
        {"start clears failure", IZ_STATUS_FAILED | IZ_STATUS_DONE, &IzBase::StatusStart, IZ_STATUS_PENDING | IZ_STATUS_DONE},
        {"start keeps other bits", 0x5, &IzBase::StatusStart, IZ_STATUS_PENDING | 0x5},
        {"complete", IZ_STATUS_PENDING, &IzBase::StatusComplete, IZ_STATUS_DONE},
        {"fail", IZ_STATUS_PENDING, &IzBase::StatusFail, IZ_STATUS_FAILED | IZ_STATUS_DONE},
    };
    for (const Case& c : cases) {
        IzBase object;
        object.SetStatus(c.before);
        (object.*c.step)();
        EXPECT_EQ(object.GetStatus(), c.after) << c.name;
    }
    IzBase object;
    object.StatusStart();
    EXPECT_TRUE(object.IsPending());
    // A failed operation ends as failed and done together, so IsDone alone does not mean success.
    object.StatusFail();
    EXPECT_FALSE(object.IsPending());
    EXPECT_TRUE(object.IsFailed());
    EXPECT_TRUE(object.IsDone());
}

// The constants have the Kf layout types, so that they are copied and passed as they
// are: a matrix started from the identity and transformed keeps the transform.
TEST(IzConst, UnitMatrixAndZeroVector)
{
    static_assert(std::is_same_v<decltype(IZ_UNIT_MATRIX), const KfMatrixNNGL>);
    static_assert(std::is_same_v<decltype(IZ_ZERO_VECTOR), const KfVectorNNGL>);
    // Indexes 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, so i % 5 == 0 picks out the ones.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(IZ_UNIT_MATRIX.m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    KfVectorNNGL origin = IZ_ZERO_VECTOR;
    EXPECT_EQ((std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f}), (std::array<float, 4>{origin.x, origin.y, origin.z, origin.w}));
    KfMatrixNNGL start = IZ_UNIT_MATRIX;
    start.m[12] = 5.0f;
    EXPECT_EQ(1.0f, start.m[15]);
    EXPECT_EQ(0.0f, IZ_UNIT_MATRIX.m[12]) << "a copy, not the constant";
}

} // namespace
