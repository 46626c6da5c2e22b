#include "config/views/viewops.h"

#include "config/editor/registry.h"
#include "config/model/context.h"
#include "config/model/liveops.h"

namespace views {

namespace {

ResLookup resLookup = nullptr;
LevelLookup levelLookup = nullptr;

// The level-parameter dialog's controller: the radix switch goes to the form
// of the open dialog's level, found again at each call; start and stop go to
// the live operations on the named element.
class LevelFormOps final : public ILevelViewOps {
public:
    void SwitchRadix() override {
        if (FBASE_COM* form = GetLevelForm())
            form->SwitchRadix();
    }
    // The result is not shown: a refusal is traced by the live operation.
    void StartObject(char* name) override { ObjComStart(name); }
    void StopObject(char* name) override { ObjComStop(name); }
};

} // namespace

IResViewOps* DefaultResLookup() {
    if (comContext == nullptr)
        return nullptr;
    return GetResForm(comContext->CurProtRecord().ProtocolKey());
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
