#pragma once
// GoogleTest side of the scripted user: a fixture that sends the dialog
// library's failures to the running test, and checks at the end that every
// scripted handler and answer was used.
#include <gtest/gtest.h>

#include "host/qxuiu/testing.h"

namespace qxuiu::testing {

class ScriptedUserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScript();
        SetFailureSink([](const std::string& message) { ADD_FAILURE() << message; });
    }
    void TearDown() override {
        VerifyScript();
        SetFailureSink(nullptr);
        ResetScript();
    }
};

} // namespace qxuiu::testing
