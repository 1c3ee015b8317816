#include <gtest/gtest.h>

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
    memcpy(text, static_cast<const char*>(object) + sizeof(void*), 4);
    return text;
}

class Derived : public IzBase {
public:
    explicit Derived(int* cleaned) : cleaned_(cleaned) { SetTag(IzMakeTag("PADC")); }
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
    for (size_t i = 0; i < sizeof tags / sizeof tags[0]; ++i)
        EXPECT_EQ(memcmp(&tags[i], names[i], 4), 0) << names[i];
}

TEST(IzBase, DestructionThroughTheBaseLeavesDead)
{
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
    object.StatusFail();
    EXPECT_FALSE(object.IsPending());
    EXPECT_TRUE(object.IsFailed());
    EXPECT_TRUE(object.IsDone());
}

TEST(IzConst, UnitMatrixAndZeroVector)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(IZ_UNIT_MATRIX[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(memcmp(IZ_ZERO_VECTOR, origin, sizeof origin), 0);
}

} // namespace
