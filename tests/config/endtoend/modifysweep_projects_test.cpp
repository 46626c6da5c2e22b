// The sweep projects, which reach every form of the registry, through the
// same two passes as the example: an unchanged apply keeps every column, a
// changed comment changes only its own; and every shown field holds a value
// of its own, but those listed.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/config/endtoend/modifysweep.h"

namespace modifysweep {
namespace {

class ProjectSweep : public ProjectStart,
                     public ::testing::WithParamInterface<const SweepProject*> {};

// The shown fields the sweep projects leave on what their form shows for
// nothing (an empty or zero edit, an unticked box, a first entry), by dialog
// ("" every dialog) and control, with the reason. Any other such field fails
// the sweep: the projects give it a value.
struct StillDefault {
    const char* dialog;
    std::vector<const char*> fields;
    const char* reason;
};
const StillDefault kStillDefault[] = {
    {"", {"eqt_virtuel"}, "ticked, the box hides the connection fields the sweep must reach"},
    {"",
     {"idnomeqt"},
     "the definitions hold two equipment types: every equipment but the remote one of "
     "protocol 211 is of the first"},
    {"",
     {"idport"},
     "RS232 is the one port type of the example's definitions whose ranges take the "
     "swept serial settings"},
    {"302", {"idnomres"}, "the board's first network is the first entry of its name list"},
    {"304",
     {"deporte"},
     "protocol 208 keeps no remote mark: the store writes it on protocol 220 alone, and the "
     "FRAME line of 208 carries only the fifth level-2 word"},
    {"303C",
     {"idnomuser"},
     "network N211 holds two equipment: its first is the first entry of its name list"},
    {"303",
     {"todrmin"},
     "protocols 214 and 218 hold their second delay in column 16 and 0 in columns 8 to 10"},
};

bool MayStayDefault(const std::string& dialog, const std::string& field) {
    for (const StillDefault& d : kStillDefault) {
        if (d.dialog[0] != '\0' && dialog != d.dialog)
            continue;
        for (const char* f : d.fields)
            if (field == f)
                return true;
    }
    return false;
}

TEST_P(ProjectSweep, KeepsEveryColumnThroughAnUnchangedApplyAndAChangedComment) {
    StartProject(*GetParam());
    SweepAll();
    // Every shown field held a value of its own, but those listed.
    for (const auto& [field, elements] : shownDefaults) {
        std::string names;
        for (const std::string& e : elements)
            names += " " + e;
        EXPECT_TRUE(MayStayDefault(field.first, field.second))
            << "dialog " << field.first << " shows " << field.second << " at its default on"
            << names;
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, ProjectSweep, ::testing::ValuesIn(kSweepProjects),
                         [](const auto& info) { return std::string(info.param->name); });

// Every form of every family the registry holds is opened by an element of
// one of the sweep projects: a form added to the registry fails here until a
// project holds an element of it.
TEST_F(ProjectStart, TheProjectsReachEveryFormOfTheRegistry) {
    std::set<std::string> reached, all;
    for (const SweepProject* p : kSweepProjects) {
        SCOPED_TRACE(p->name);
        StartProject(*p);
        for (const auto& [family, slot] : FormsReached()) {
            const FBASE_COM* const* slots[] = {
                reinterpret_cast<const FBASE_COM* const*>(comContext->resForms),
                reinterpret_cast<const FBASE_COM* const*>(comContext->eqtForms),
                reinterpret_cast<const FBASE_COM* const*>(comContext->trameForms),
                reinterpret_cast<const FBASE_COM* const*>(comContext->adrForms)};
            if (slot >= 0)
                reached.insert(slots[family][slot]->ClassName());
        }
        auto each = [&](const auto& slots) {
            for (const auto* form : slots)
                if (form != nullptr)
                    all.insert(form->ClassName());
        };
        each(comContext->resForms);
        each(comContext->eqtForms);
        each(comContext->trameForms);
        each(comContext->adrForms);
        vekStaticEnd();
        started = false;
    }
    std::set<std::string> missing;
    for (const std::string& form : all)
        if (reached.count(form) == 0)
            missing.insert(form);
    EXPECT_EQ(std::set<std::string>{}, missing);
}

} // namespace
} // namespace modifysweep
