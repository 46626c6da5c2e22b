#pragma once
// The routing fixture of the view tests: for the length of a test, a family's
// controller look-up answers with the test's spy and the family's current
// record points at a zeroed record of the fixture; the journal starts empty.
// A route is one callback of a dialog and the spy calls it makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "config/views/family.h"
#include "config/views/formops.h"
#include "host/journal/testing.h"
#include "host/qxuiu/testing.h"
#include "tests/case_names.h"

namespace viewtest {

using Calls = std::vector<std::string>;

struct Route {
    int callback;
    Calls calls;
};

inline void PrintTo(const Route& c, std::ostream* os) {
    qxtest::PrintFields(os, "callback", c.callback, "calls", c.calls);
}

// A spy of a form family's controller interface `Ops`: the operations every
// form family shares, each recorded by name (with its level for RunParamBox);
// a test's spy adds its family's own.
template <class Ops> class FormSpy : public Ops {
public:
    void EnableControls() override { calls.push_back("EnableControls"); }
    void FillNameCombo() override { calls.push_back("FillNameCombo"); }
    void SelectByName() override { calls.push_back("SelectByName"); }
    void RunParamBox(uint16_t level) override {
        calls.push_back("RunParamBox " + std::to_string(level));
    }
    void SelectPrevious() override { calls.push_back("SelectPrevious"); }
    void SelectNext() override { calls.push_back("SelectNext"); }
    void DeleteElement() override { calls.push_back("DeleteElement"); }
    void Apply() override { calls.push_back("Apply"); }
    int CloseForm() override {
        calls.push_back("CloseForm");
        return closeAnswer;
    }
    void NewElement() override { calls.push_back("NewElement"); }
    CWnd* FormDialog() override {
        calls.push_back("FormDialog");
        return window;
    }

    Calls calls;
    int closeAnswer = 1;
    CWnd* window = nullptr;
};

// `Spy` implements the family's controller interface `Ops`; `current` is the
// family's current-record pointer.
template <class Ops, class Spy, class Record, Record*& current>
class Routing : public qxuiu::testing::ScriptedUserTest {
public:
    using Lookups = views::Controller<Ops>;

    // The look-up in place while a test runs: the spy, keeping the argument
    // it was asked with.
    static Ops* SpyLookup(int arg) {
        lookedUpWith = arg;
        return spy;
    }
    // A look-up that finds no controller.
    static Ops* NoLookup(int) { return nullptr; }

    // The running test's spy (null between tests), and the argument of the
    // last look-up.
    static inline Spy* spy = nullptr;
    static inline int lookedUpWith = -1;

protected:
    void SetUp() override {
        ScriptedUserTest::SetUp();
        journal::testing::Clear();
        spy = &ops;
        lookedUpWith = -1;
        installed = Lookups::Install(&SpyLookup);
        record = {};
        current = &record;
    }
    void TearDown() override {
        Lookups::Install(installed);
        current = nullptr;
        spy = nullptr;
        ScriptedUserTest::TearDown();
    }

    Spy ops;
    Record record;
    typename Lookups::Lookup installed = nullptr;
};

} // namespace viewtest
