#include "config/views/viewops.h"

#include "config/editor/registry.h"

namespace views {

namespace {

ResLookup resLookup = nullptr;
LevelLookup levelLookup = nullptr;

// The level-parameter dialog's controller: the radix switch goes to the form
// of the open dialog's level, found again at each call.
class LevelFormOps final : public ILevelViewOps {
public:
    void SwitchRadix() override {
        if (FBASE_COM* form = GetLevelForm())
            form->SwitchRadix();
    }
    void StartObject(char*) override {}
    void StopObject(char*) override {}
};

} // namespace

IResViewOps* DefaultResLookup() {
    return nullptr;
}

ILevelViewOps* DefaultLevelLookup() {
    static LevelFormOps ops;
    return &ops;
}

IResViewOps* FindResOps() {
    return resLookup != nullptr ? resLookup() : DefaultResLookup();
}

ILevelViewOps* FindLevelOps() {
    return levelLookup != nullptr ? levelLookup() : DefaultLevelLookup();
}

ResLookup SetResLookup(ResLookup lookup) {
    ResLookup previous = resLookup;
    resLookup = lookup;
    return previous;
}

LevelLookup SetLevelLookup(LevelLookup lookup) {
    LevelLookup previous = levelLookup;
    levelLookup = lookup;
    return previous;
}

} // namespace views
