// A run that asks for it gets the game's error boxes on standard error, so
// nothing waits on a click under a virtual display.
#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr const char* TO_STDERR = "ZARVOID_MESSAGES_TO_STDERR";

TEST(MessageBox, GoesToStandardErrorWhenTheRunAsksForIt)
{
    const bool wasSet = std::getenv(TO_STDERR) != nullptr;
    setenv(TO_STDERR, "1", 1);
    testing::internal::CaptureStderr();
    platform::ShowMessageBox("Create Game Thread Failed!", "Error");
    const std::string written = testing::internal::GetCapturedStderr();
    if (!wasSet) {
        unsetenv(TO_STDERR);
    }
    EXPECT_EQ(written, "Error: Create Game Thread Failed!\n");
}

}  // namespace
