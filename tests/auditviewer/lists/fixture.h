#pragma once
// A log folder and a profile of their own for each test, and the masks at -1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "auditviewer/listboxes.h"
#include "auditviewer/masks.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "platform/mfc/testing.h"

namespace mxaudit::testing {

inline void SetAllMasks(uint32_t value) {
    TraceMasks& m = Masks();
    m.main = value;
    for (auto& x : m.process)
        x = value;
    for (auto& x : m.driver)
        x = value;
    for (auto& x : m.user)
        x = value;
}

class ViewerFiles : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogFolder(temp_.Path());
        ::setenv("MXAUDIT_PROFILE", temp_.File("MxAudit.ini").c_str(), 1);
        SetAllMasks(0xFFFFFFFF);
    }
    void TearDown() override {
        SetLogFolder("");
        SetLogsOff("");
        ::unsetenv("MXAUDIT_PROFILE");
        SetAllMasks(0xFFFFFFFF);
    }
    std::string Log(const std::string& name) const {
        std::string content;
        plat::ReadWholeFile(temp_.File(name), content);
        return content;
    }
    plat::testing::TempDir temp_;
    plat::mfc::testing::RecordingMessageSink boxes_;
};

// A trace payload as the manager's processes send it.
inline std::string Payload(uint32_t source, uint32_t category, const std::string& text) {
    char head[32];
    std::snprintf(head, sizeof head, " %08X  %08X ", source, category);
    return head + text;
}

} // namespace mxaudit::testing
