#pragma once
// What a callback number does: one row of a family's route table. A row names
// the operation (the name dumps and test failures show) and runs it; most rows
// call one member function of the family's controller interface, made with
// Call<&Interface::Member>("Name"), which looks the controller up at each call
// and passes the slot's argument to a member that takes one. A row that needs
// more (a field of the dialog, the dialog's end) is a function of its own.
#include <cstdint>

#include "config/views/family.h"

namespace views {

class DeclaredBox;
struct ControlDecl;

// One callback as a row receives it.
struct RouteCall {
    DeclaredBox& box;
    // The control whose callback fired; null for the enable pass.
    const ControlDecl* owner;
    // The slot's argument.
    int arg;
    // The dialog's look-up argument.
    int lookupArg;
};

struct Route {
    const char* name = "";
    void (*run)(const RouteCall& call) = nullptr;
};

// The controller of interface `Ops` for this call's dialog, or null.
template <class Ops> Ops* ControllerOf(const RouteCall& call) {
    return Controller<Ops>::Find(call.lookupArg);
}

namespace detail {

template <auto Member> struct Invoker;
template <class Ops, void (Ops::*Member)()> struct Invoker<Member> {
    using Interface = Ops;
    static void Run(Ops& ops, const RouteCall&) { (ops.*Member)(); }
};
template <class Ops, class Arg, void (Ops::*Member)(Arg)> struct Invoker<Member> {
    using Interface = Ops;
    static void Run(Ops& ops, const RouteCall& call) { (ops.*Member)(static_cast<Arg>(call.arg)); }
};

template <auto Member> void RunMember(const RouteCall& call) {
    using I = Invoker<Member>;
    if (auto* ops = ControllerOf<typename I::Interface>(call))
        I::Run(*ops, call);
}

} // namespace detail

// A row that calls `Member` of the family's controller interface: with no
// argument, or with the slot's argument converted to the member's parameter.
template <auto Member> constexpr Route Call(const char* name) {
    return Route{name, &detail::RunMember<Member>};
}

// Rows every family may use; none needs a controller.
// Takes a callback number and does nothing.
extern const Route kNothing;
// OK: ends the dialog with 1.
extern const Route kConfirm;
// Limits the text of the combo whose callback fired to the slot's argument.
extern const Route kLimitText;

} // namespace views
