/*
 * Turns the declared dialogs into a table from push button to a word for what it does, and
 * searches it in both directions. Operations walks the declarations and builds the table,
 * ButtonOperation looks a button up in it, and ButtonDoing asks ButtonOperation about each button
 * of a box to get from a word back to an id.
 */
#include "tools/qxhost/buttons.h"

#include <map>
#include <tuple>

#include "config/views/dialogs.h"
#include "config/views/route.h"
#include "host/qxuiu/box.h"
#include "host/qxuiu/testing.h"

namespace qxhost {

namespace {

const char* RoleWord(views::Role role) {
    switch (role) {
    case views::Role::Params:
        return "parameters";
    case views::Role::Previous:
        return "previous";
    case views::Role::Next:
        return "next";
    case views::Role::Delete:
        return "delete";
    case views::Role::Apply:
        return "apply";
    case views::Role::Close:
        return "close";
    case views::Role::New:
        return "new";
    case views::Role::Ok:
        return "ok";
    case views::Role::Cancel:
        return "cancel";
    case views::Role::Start:
        return "start";
    case views::Role::Stop:
        return "stop";
    case views::Role::None:
        break;
    }
    // Null, not an empty word, tells Operations to fall back on the button's route.
    return nullptr;
}

using Key = std::tuple<std::string, int, int>;

std::map<Key, std::string> Operations() {
    std::map<Key, std::string> operations;
    for (const views::DialogDecl* decl : views::AllDialogs()) {
        for (const views::ControlDecl& c : decl->controls) {
            if (c.kind != views::CtlKind::PushButton)
                continue;
            const char* word = RoleWord(c.role);
            // The role wins over the route, and only the first slot is consulted. A button with
            // neither gets no entry.
            if (word == nullptr && c.slots[0].route != nullptr)
                word = c.slots[0].route->name;
            if (word != nullptr && *word != '\0')
                operations[{decl->shortName, decl->templateNumber, c.id}] = word;
        }
    }
    return operations;
}

} // namespace

std::string ButtonOperation(const std::string& shortName, int templateNumber, int id) {
    // The table is built on the first call and kept for the life of the process, so later calls
    // only search it.
    static const std::map<Key, std::string> operations = Operations();
    auto it = operations.find({shortName, templateNumber, id});
    return it == operations.end() ? std::string() : it->second;
}

int ButtonDoing(const BOX& box, const std::string& operation) {
    int found = -1;
    for (const qxuiu::testing::ControlView& v : qxuiu::testing::Controls(box)) {
        if (v.kind != "button" ||
            ButtonOperation(box.ShortName(), box.Resource().number, v.id) != operation)
            continue;
        // A second match makes the name ambiguous: if buttons 5 and 9 both mean "delete", the
        // answer is -1 and not 5.
        if (found >= 0)
            return -1;
        found = v.id;
    }
    return found;
}

} // namespace qxhost
