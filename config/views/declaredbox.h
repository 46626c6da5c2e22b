#pragma once
// The one generic dialog view: it declares the controls of a DialogDecl over
// the record its family's current-record pointer names, and runs for each
// callback number the row its slot names.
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
    // A bound field's value: a text read with its bound (never past the
    // field), a number (0 for a field that is none).
    std::string FieldText(const FieldRef& field) const;
    int32_t FieldInt(const FieldRef& field) const;

private:
    DeclaredBox(Window* parent, const DialogDecl& decl, const std::array<int, 14>& counts);
    void DeclareControls();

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
