// The renderer settings the programs take before their first GL context, away from any
// display: under qemu-i386 llvmpipe's general path and SSE4.1 code, each only where the
// user has not set it; elsewhere neither.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/PlGlx.h"

namespace {

constexpr const char* kPathSetting = "LP_PERF";
constexpr const char* kCodeSetting = "GALLIUM_OVERRIDE_CPU_CAPS";
#if VARN_UNDER_QEMU
constexpr const char* kChosenPath = "no_linear";
constexpr const char* kChosenCode = "sse4.1";
#else
constexpr const char* kChosenPath = "(unset)";
constexpr const char* kChosenCode = "(unset)";
#endif

// The variable's value, "(unset)" when it has none.
std::string RendererSetting(const char* name)
{
    const char* value = getenv(name);
    return value ? value : "(unset)";
}

// Gives the two settings (nullptr: unset) and restores them afterwards.
class PlGlxRenderer : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedPath_ = Saved(kPathSetting);
        savedCode_ = Saved(kCodeSetting);
    }
    void TearDown() override
    {
        Give(kPathSetting, savedPath_ ? savedPath_->c_str() : nullptr);
        Give(kCodeSetting, savedCode_ ? savedCode_->c_str() : nullptr);
    }
    static void Give(const char* name, const char* value)
    {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    static std::optional<std::string> Saved(const char* name)
    {
        const char* value = getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    std::optional<std::string> savedPath_, savedCode_;
};

TEST_F(PlGlxRenderer, UnderQemuTheGeneralPathAndSse41Code)
{
    Give(kPathSetting, nullptr);
    Give(kCodeSetting, nullptr);
    PlGlxChooseRenderer();
    EXPECT_EQ(kChosenPath, RendererSetting(kPathSetting));
    EXPECT_EQ(kChosenCode, RendererSetting(kCodeSetting));
}

TEST_F(PlGlxRenderer, ASettingTheUserMadeIsKept)
{
    Give(kPathSetting, "no_blend");
    Give(kCodeSetting, nullptr);
    PlGlxChooseRenderer();
    EXPECT_EQ("no_blend", RendererSetting(kPathSetting));
    EXPECT_EQ(kChosenCode, RendererSetting(kCodeSetting));

    Give(kPathSetting, nullptr);
    Give(kCodeSetting, "sse2");
    PlGlxChooseRenderer();
    EXPECT_EQ(kChosenPath, RendererSetting(kPathSetting));
    EXPECT_EQ("sse2", RendererSetting(kCodeSetting));
}

} // namespace
