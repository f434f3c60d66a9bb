#pragma once
// Fixture for widget tests: still pictures (no animations), the application fonts loaded,
// the reduced-motion preference back off after each test.

#include "ui/design/Motion.h"
#include "ui/design/Theme.h"

#include <gtest/gtest.h>

namespace kelvra::test {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Motion::setEnabled(false);
        Theme::ensureFonts();
    }
    void TearDown() override
    {
        Motion::setEnabled(false);
        Motion::setReduceMotion(false);
    }
};

} // namespace kelvra::test
