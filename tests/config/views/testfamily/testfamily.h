#pragma once
// A family of the toolkit's tests, declared as a family of the product is: its
// record and current-record pointer, its controller interface, its route table
// and its dialogs. B391T has the switch on, maps the enable pass, looks its
// controller up with argument 2 and holds a blank text, a labelled combo and a
// check box whose callback takes a path number; B392T is a status panel: the
// switch on, the enable pass ignored, OK only.
#include <cstdint>

#include "config/views/route.h"
#include "config/views/viewclass.h"

struct ToolRecord {
    char title[21];
    int32_t kind;
    int32_t path3;
};

extern ToolRecord* CurToolRecord;

namespace views {

class IToolViewOps {
public:
    virtual void Enabled() = 0;
    virtual void KindChosen() = 0;
    virtual void PathTicked(int path) = 0;

protected:
    ~IToolViewOps() = default;
};

namespace tool {

inline constexpr Family kFamily{"tool", &RecordOf<CurToolRecord>};

inline constexpr Route Enabled = Call<&IToolViewOps::Enabled>("Enabled");
inline constexpr Route KindChosen = Call<&IToolViewOps::KindChosen>("KindChosen");
inline constexpr Route PathTicked = Call<&IToolViewOps::PathTicked>("PathTicked");

} // namespace tool
} // namespace views

#define QX_TOOL_DIALOGS(X)                                                                         \
    X(B391T)                                                                                       \
    X(B392T)

QX_VIEW_DIALOG_CLASSES(QX_TOOL_DIALOGS)
