#pragma once
// The operations that the network, equipment and frame forms all answer, as
// their dialogs call them, and the one set of route rows that runs them. A row
// finds the form through the family of the dialog whose callback fired, so the
// same row serves every family whose family record names a form look-up.
#include <cstdint>

#include "config/views/family.h"
#include "config/views/route.h"
#include "host/qxcvmfc/cwnd.h"

namespace views {

class IFormViewOps {
public:
    virtual void EnableControls() = 0;
    virtual void FillNameCombo() = 0;
    virtual void SelectByName() = 0;
    virtual void RunParamBox(uint16_t level) = 0;
    virtual void SelectPrevious() = 0;
    virtual void SelectNext() = 0;
    virtual void DeleteElement() = 0;
    virtual void Apply() = 0;
    // Non-zero when the form may close.
    virtual int CloseForm() = 0;
    virtual void NewElement() = 0;
    // The window the form's time-field warnings go over (its dialog).
    virtual CWnd* FormDialog() = 0;

protected:
    ~IFormViewOps() = default;
};

// A family's form look-up over its own controller interface `Ops`.
template <class Ops> IFormViewOps* FormLookup(int arg) {
    return Controller<Ops>::Find(arg);
}

// The form of the call's dialog, through its family's look-up, or null.
IFormViewOps* FormOf(const RouteCall& call);

namespace form {

// The time checks of the slot's own field, warning over the form's dialog.
void RunCheckMinutes(const RouteCall& call);
void RunCheckSeconds(const RouteCall& call);
void RunCheckMilliseconds(const RouteCall& call);
// Ends the dialog with 0 when the form agrees to close.
void RunCloseForm(const RouteCall& call);

namespace detail {
template <auto Member> void RunFormMember(const RouteCall& call) {
    if (IFormViewOps* ops = FormOf(call))
        views::detail::Invoker<Member>::Run(*ops, call);
}
template <auto Member> constexpr Route FormCall(const char* name) {
    return Route{name, &RunFormMember<Member>};
}
} // namespace detail

// The rows every form family shares.
inline constexpr Route EnableControls = detail::FormCall<&IFormViewOps::EnableControls>("EnableControls");
inline constexpr Route FillNameCombo = detail::FormCall<&IFormViewOps::FillNameCombo>("FillNameCombo");
inline constexpr Route SelectByName = detail::FormCall<&IFormViewOps::SelectByName>("SelectByName");
// With the slot's argument as the level.
inline constexpr Route RunParamBox = detail::FormCall<&IFormViewOps::RunParamBox>("RunParamBox");
inline constexpr Route SelectPrevious = detail::FormCall<&IFormViewOps::SelectPrevious>("SelectPrevious");
inline constexpr Route SelectNext = detail::FormCall<&IFormViewOps::SelectNext>("SelectNext");
inline constexpr Route DeleteElement = detail::FormCall<&IFormViewOps::DeleteElement>("DeleteElement");
inline constexpr Route Apply = detail::FormCall<&IFormViewOps::Apply>("Apply");
inline constexpr Route CloseForm{"CloseForm", &RunCloseForm};
inline constexpr Route NewElement = detail::FormCall<&IFormViewOps::NewElement>("NewElement");
inline constexpr Route CheckMinutes{"CheckMinutes", &RunCheckMinutes};
inline constexpr Route CheckSeconds{"CheckSeconds", &RunCheckSeconds};
inline constexpr Route CheckMilliseconds{"CheckMilliseconds", &RunCheckMilliseconds};

} // namespace form
} // namespace views
