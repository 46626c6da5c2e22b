/*
 * Builds and clears away what the live-operation tests run on. SetUp extends TreeFixture's, puts
 * the same names into the shared configuration and the tree, and clears the journal last, so that
 * Sent() holds what the test itself causes. TearDown runs TreeFixture's part first, then drops the
 * shared configuration, objects and messages.
 */
#pragma once
// A context with a hand-built tree (environment "1", NET1 with EQ1 and its
// frame FA) and a shared configuration that holds the same objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/mx32/testing_attributes.h"
#include "host/qxShrdCfg/qxshrdcfg.h"
#include "host/qxShrdCfg/testing.h"
#include "host/qxkrnl/testing.h"
#include "host/qxuiu/testing.h"
#include "tests/config/model/declarations/fixture.h"

class LiveTreeFixture : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        kernel::testing::SetGblInt(19, 8); // no system variables
        // Byte E9 is the accented e of Windows-1252; the tests expect it logged as 82, its code
        // page 850 form.
        qxuiu::testing::SetMessage(67010, "%s : p\xE9riode de scrutation hors limites");
        qxuiu::testing::SetMessage(8600, "P\xE9riode %.2f s trop courte");
        mx32::testing::ClearObjects();
        CreateSharedConfiguration(nullptr);
        {
            CMoxlineConfigurationAccess access(2);
            access.SetNetwork("NETWORK,0,1,NET1\r\n");
            access.SetEquipment("EQT,0,1,1,EQ1\r\n");
            access.SetFrame("FRAME,0,1,1,1,FA\r\n");
        }
        env = Add<Eenv>(&Tree().GetRoot(), "1");
        net = Add<Eres>(&env->GetChildren(), "NET1");
        eqt = Add<Eeqt>(&net->GetChildren(), "EQ1");
        frame = Add<Etrame>(&eqt->GetChildren(), "FA");
        journal::testing::Clear();
    }
    void TearDown() override {
        TreeFixture::TearDown();
        DeleteSharedConfiguration(nullptr, true);
        mx32::testing::ClearObjects();
        qxuiu::testing::ClearMessages();
    }
    // The journal without the shared configuration's own records.
    static std::vector<std::string> Sent() {
        std::vector<std::string> lines;
        for (const auto& e : journal::testing::Events())
            if (e.channel != "shrdcfg")
                lines.push_back(e.Line());
        return lines;
    }

    // Nodes hung in the tree by SetUp, null before it; tests set state words through them.
    Eenv* env = nullptr;
    Eres* net = nullptr;
    Eeqt* eqt = nullptr;
    Etrame* frame = nullptr;
};
