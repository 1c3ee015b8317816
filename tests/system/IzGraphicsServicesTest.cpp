#include <gtest/gtest.h>

#include "system/IzGraphicsServices.h"

namespace {

Display* const kFake = reinterpret_cast<Display*>(0x1000);
int gCalls;

} // namespace

// Null without the framework, the installed table's answer while it runs, and null
// again once the table is cleared; the table is copied in.
TEST(IzGraphicsServices, DisplayHandleNullWithoutTheFrameworkElseTheInstalledAnswer)
{
    IzSetGraphicsServices(nullptr);
    EXPECT_EQ(nullptr, HySystemGetDisplayHandle());

    IzGraphicsServices table = {.getDisplayHandle = [] {
                                    ++gCalls;
                                    return kFake;
                                }};
    IzSetGraphicsServices(&table);
    table.getDisplayHandle = nullptr;
    gCalls = 0;
    EXPECT_EQ(kFake, HySystemGetDisplayHandle());
    EXPECT_EQ(1, gCalls);

    const IzGraphicsServices empty = {};
    IzSetGraphicsServices(&empty);
    EXPECT_EQ(nullptr, HySystemGetDisplayHandle());
    IzSetGraphicsServices(&table);
    IzSetGraphicsServices(nullptr);
    EXPECT_EQ(nullptr, HySystemGetDisplayHandle());
    EXPECT_EQ(1, gCalls);
}
