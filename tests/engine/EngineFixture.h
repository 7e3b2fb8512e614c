#pragma once
#include <gtest/gtest.h>

#include "engine/KVRDATA.h"
#include "engine/kvrWindClasses.h"

// Puts the process-wide engine state back to its start-up values around each test.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalWindDirections(36);
        ResetCurrentWindClasses();
        CreateGlobalWindData();
    }
    void TearDown() override {
        FreeGlobalWindData();
        ResetGlobalWindDirections(36);
        ResetCurrentWindClasses();
    }
    WRData& Data() { return *GlobalWindData; }
};
