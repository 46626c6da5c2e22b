// Every shown control of every element of the sweep projects, given another
// value it takes and applied, changes the element's line: no form drops what
// a control took.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/model/commdat_codec/commdat_eqt.h"
#include "config/model/commdat_codec/commdat_frame.h"
#include "config/model/commdat_codec/commdat_network.h"
#include "tests/config/endtoend/modifysweep.h"

namespace modifysweep {
namespace {

// The line of `e` as a save writes it.
std::string ElementLine(const Element& e) {
    char line[8192];
    const bool ok =
        e.level == 1   ? FormatNetworkLine(*e.net, 0, line, sizeof line)
        : e.level == 2 ? FormatEqtLine(0, e.env->cardCode, *e.net, *e.eqt, line, sizeof line)
                       : FormatFrameLine(0, *e.net, *e.eqt, *e.frame, line, sizeof line);
    return ok ? line : "";
}

// Other texts a user could type over `text`, the likeliest to be taken first:
// a number one above and one below, a text with its last character moved on
// or dropped.
Lines OtherTexts(const std::string& text) {
    if (text.empty())
        return {"1", "A"};
    if (text.size() < 10 && text.find_first_not_of("0123456789") == std::string::npos) {
        const long v = std::stol(text);
        Lines other{std::to_string(v + 1)};
        if (v > 0)
            other.push_back(std::to_string(v - 1));
        return other;
    }
    std::string moved = text;
    char& c = moved.back();
    c = c == '9' || c == 'z' || c == 'Z' ? static_cast<char>(c - 1)
        : std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(c + 1)
                                                      : 'A';
    return {moved, text.substr(0, text.size() - 1)};
}

// A shown control as it stood before the sweep gave it another value.
struct Before {
    qxuiu::testing::ControlView view;
    bool names = false; // a name combo: it lists the level's names
};

// Gives control `b` of the open dialog its `k`th other value: a box
// toggled, a radio group's other button, a combo's other entry, another
// typed text (a new name in a name combo); false when there is no `k`th
// or the user may not give it.
bool Give(User& u, const Before& b, size_t k) {
    const qxuiu::testing::ControlView& c = b.view;
    if (c.kind == "checkbox")
        return k == 0 && (c.checked ? u.untick(c.id) : u.tick(c.id));
    if (c.kind == "radio") {
        size_t n = 0;
        for (const auto& [id, value] : c.buttons)
            if (value != c.value && n++ == k)
                return u.choose(id);
        return false;
    }
    if (c.kind == "combo" && !b.names) {
        const size_t count = c.entries.size();
        if (count < 2 || k + 1 >= count)
            return false;
        return u.pick(c.id, static_cast<int>((static_cast<size_t>(c.current) + 1 + k) % count));
    }
    const Lines texts = OtherTexts(c.text);
    return k < texts.size() && u.type(c.id, texts[k]);
}
// Puts control `b` back as it stood.
void Restore(User& u, const Before& b) {
    const qxuiu::testing::ControlView& c = b.view;
    if (c.kind == "checkbox") {
        if (c.checked)
            u.tick(c.id);
        else
            u.untick(c.id);
    } else if (c.kind == "radio") {
        for (const auto& [id, value] : c.buttons)
            if (value == c.value)
                u.choose(id);
    } else if (c.kind == "combo" && !b.names) {
        if (c.current >= 0)
            u.pick(c.id, c.current);
    } else {
        u.type(c.id, c.text);
    }
}
// What control `id` shows: its text, its tick or its radio value.
std::string ShownValue(User& u, int id, const std::string& kind) {
    for (const auto& c : qxuiu::testing::Controls(u.Box()))
        if (c.id == id && c.kind == kind)
            return c.text + (c.checked ? "+" : "-") + std::to_string(c.value);
    return "";
}
// Applies the dialog: true when no refusal was shown.
bool Applied(User& u) {
    qxuiu::testing::TakeShownBoxes();
    EXPECT_TRUE(u.enter());
    for (const std::string& box : qxuiu::testing::TakeShownBoxes())
        if (box.rfind("ok ", 0) != 0)
            return false;
    return true;
}

// The named controls of a dialog the sweep gives values, by id.
std::vector<int> SweptIds(User& u) {
    std::vector<int> ids;
    for (const auto& c : qxuiu::testing::Controls(u.Box()))
        if (!c.name.empty() &&
            (c.kind == "edit" || c.kind == "checkbox" || c.kind == "combo" || c.kind == "radio"))
            ids.push_back(c.id);
    return ids;
}
// Control `id` as it stands; false when it is hidden, disabled or inactive.
bool StandsShown(User& u, int id, const std::string& own, Before& b) {
    for (const auto& c : qxuiu::testing::Controls(u.Box()))
        if (c.id == id && c.kind != "text")
            b.view = c;
    const qxuiu::testing::ControlView& c = b.view;
    b.names =
        c.kind == "combo" && std::find(c.entries.begin(), c.entries.end(), own) != c.entries.end();
    return c.visible && c.enabled && c.active;
}

} // namespace

// What runs the zone dialogs of one frame's session. Every activation
// queues a handler for each zone dialog's name, and those of the names
// not shown stay queued: all of them run the body of the current
// activation.
struct ControlSweep::ZoneRuns {
    std::function<void(User&)> body;
    std::string name;
    bool ended = false;
};

void ControlSweep::SweepControls(const Element& e, Lines& dropped) {
    const std::string own = e.name.substr(e.name.rfind('.') + 1);
    Open(e, [&](User& u) {
        u.SetRefusalSink([](const std::string&) {});
        for (int id : SweptIds(u)) {
            Before b;
            if (!StandsShown(u, id, own, b))
                continue;
            for (size_t k = 0; k < 3; ++k) {
                const std::string before = ElementLine(e);
                const std::string shown = ShownValue(u, id, b.view.kind);
                if (!Give(u, b, k))
                    continue;
                // A value the form puts back at once was not taken.
                if (ShownValue(u, id, b.view.kind) == shown)
                    continue;
                const bool taken = Applied(u);
                const bool changed = ElementLine(e) != before;
                Restore(u, b);
                Applied(u);
                if (!taken)
                    continue;
                if (!changed)
                    dropped.push_back(e.name + " " + u.Box().ShortName() + " " + b.view.name);
                break;
            }
        }
        // One for the frame's session: the handlers queued for the zone
        // dialogs not shown run the current body, whichever button opens.
        const auto runs = std::make_shared<ZoneRuns>();
        if (e.level == 3)
            for (const char* button : {"libadrdeb", "libadrdeb_loc"})
                if (u.dump().find(std::string("edit \"") + button + "\"") != std::string::npos &&
                    u.visible(button))
                    SweepZone(u, e, button, runs, dropped);
        qxuiu::testing::QueueAnswers({true, true, true});
    });
}

void ControlSweep::SweepZone(User& u, const Element& e, const char* button,
                             const std::shared_ptr<ZoneRuns>& runs, Lines& dropped) {
    // Runs the zone dialog with `body`; a dialog `body` leaves open (a
    // refused OK) is closed, its change dropped. True when `body` ended it.
    auto run = [&](const std::function<void(User&)>& body) {
        runs->body = body;
        runs->ended = false;
        for (const std::string& name : LevelDialogs(4))
            qxuiu::testing::expect(name, [runs, name](User& z) {
                runs->name = name;
                z.SetRefusalSink([](const std::string&) {});
                runs->body(z);
                runs->ended = !z.Box().Running();
                if (!runs->ended) {
                    qxuiu::testing::QueueAnswers({true});
                    EXPECT_TRUE(z.close());
                }
            });
        qxuiu::testing::TakeShownBoxes();
        EXPECT_TRUE(u.activate(button));
        bool ended = runs->ended;
        for (const std::string& box : qxuiu::testing::TakeShownBoxes())
            if (box.rfind("ok ", 0) != 0)
                ended = false;
        return ended;
    };
    std::vector<int> ids;
    run([&](User& z) {
        ids = SweptIds(z);
        EXPECT_TRUE(z.enter());
    });
    for (int id : ids) {
        for (size_t k = 0; k < 3; ++k) {
            const std::string before = ElementLine(e);
            Before b;
            bool given = false;
            const bool ended = run([&](User& z) {
                if (StandsShown(z, id, "", b)) {
                    const std::string shown = ShownValue(z, id, b.view.kind);
                    given = Give(z, b, k) && ShownValue(z, id, b.view.kind) != shown;
                }
                z.enter();
            });
            if (!given)
                continue;
            const bool taken = ended && Applied(u);
            const bool changed = ElementLine(e) != before;
            run([&](User& z) {
                Restore(z, b);
                z.enter();
            });
            Applied(u);
            if (!taken)
                continue;
            if (!changed)
                dropped.push_back(e.name + " " + runs->name + " " + b.view.name);
            break;
        }
    }
}

namespace {

TEST_P(ControlSweep, EveryShownControlChangesTheLineOfItsElement) {
    StartProject(*GetParam());
    Lines dropped;
    for (const Element& e : Elements()) {
        SCOPED_TRACE(e.name);
        SweepControls(e, dropped);
    }
    EXPECT_EQ(Lines{}, dropped);
}

INSTANTIATE_TEST_SUITE_P(Boards, ControlSweep, ::testing::ValuesIn(kSweepProjects),
                         [](const auto& info) { return std::string(info.param->name); });

} // namespace
} // namespace modifysweep
