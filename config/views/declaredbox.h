#pragma once
// The one generic dialog view: it declares the controls of a DialogDecl over
// the record its family's current-record pointer names, and turns each
// callback number into one call of the family's controller.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "config/views/viewdecl.h"
#include "host/qxuiu/box.h"

namespace views {

class DeclaredBox : public BOX {
public:
    // The family's current-record pointer is read here, once.
    DeclaredBox(Window* parent, const DialogDecl& decl);
    ~DeclaredBox() override;

    void Action(int callback) override;

    const DialogDecl& Decl() const { return decl_; }
    // The record the controls bind.
    uint8_t* Record() const { return record_; }

private:
    DeclaredBox(Window* parent, const DialogDecl& decl, const std::array<int, 14>& counts);
    void DeclareControls();
    void RouteRes(Act act, int arg, const ControlDecl* owner);
    void RouteLevel(Act act);
    uint16_t FieldWord(const ControlDecl& control) const;

    const DialogDecl& decl_;
    uint8_t* record_ = nullptr;
    // Stands in for the record when no current record is set, so that the
    // controls never bind through a null pointer.
    std::vector<uint8_t> scratch_;
};

// One line per control: id, kind, name, group and the bound value. A secret
// control's value shows as "******".
std::string DumpDialog(const DeclaredBox& box);

} // namespace views
