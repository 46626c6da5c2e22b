#pragma once
// The level-parameter family: its controller interface, the family and its
// route table.
#include "config/views/level/levelrecord.h"
#include "config/views/route.h"

namespace views {

// The level-parameter dialog's controller: the radix switch of the form whose
// parameters are edited, and the start and stop of the named element.
class ILevelViewOps {
public:
    virtual void SwitchRadix() = 0;
    virtual void StartObject(char* name) = 0;
    virtual void StopObject(char* name) = 0;

protected:
    ~ILevelViewOps() = default;
};

namespace level {

inline constexpr Family kFamily{"level", &RecordOf<CurParamRecord>};

// Start and stop of the element the dialog's subject field names.
void RunStartObject(const RouteCall& call);
void RunStopObject(const RouteCall& call);

// The route table.
inline constexpr Route SwitchRadix = Call<&ILevelViewOps::SwitchRadix>("SwitchRadix");
inline constexpr Route StartObject{"StartObject", &RunStartObject};
inline constexpr Route StopObject{"StopObject", &RunStopObject};

} // namespace level
} // namespace views
