// Test fixture for anything that runs on the engine: a fresh headless director before and
// after each test, so no scene, timer or listener leaks from one test into the next.
#pragma once
#include <gtest/gtest.h>

#include "HeadlessDirector.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { HeadlessDirector::reset(); }
    void TearDown() override { HeadlessDirector::reset(); }
};
