#include <gtest/gtest.h>

#include "graphics/HySystem.h"

TEST(HySystemGetDisplayHandle, NullBeforeTheFrameworkStartsThenTheStoredConnection)
{
    EXPECT_EQ(nullptr, HySystemGetDisplayHandle());
    Display* fake = reinterpret_cast<Display*>(0x1000);
    _hySystemSetHandles(fake, 5, nullptr);
    EXPECT_EQ(fake, HySystemGetDisplayHandle());
    _hySystemSetHandles(nullptr, 0, nullptr);
    EXPECT_EQ(nullptr, HySystemGetDisplayHandle());
}
