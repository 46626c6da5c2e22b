#pragma once
// The equipment forms with one protocol option, each on a dialog of its own:
// FEQT4 (protocol 25, B303D) with the alarm-list option and FEQT21 (227, 228,
// 232 and 233, B303M) with the ecr_n option. The option is one record field
// kept in one element word, written after the level parameters so that the
// check box wins over the parameter text of the same word.
#include <span>

#include "config/editor/formkit.h"
#include "config/equipment/fbase_eqt.h"
#include "config/model/tree/elements.h"

// A form whose option rows are loaded after the base's fields and stored
// after the base's words.
class FEQT_OPTION : public FBASE_EQT {
public:
    using OptionRow = formkit::MapRow<EqtRecord, Eeqt>;
    explicit FEQT_OPTION(std::span<const OptionRow> option) : option_(option) {}
    void LoadFromNode() override;
    void StoreToNode() override;

private:
    std::span<const OptionRow> option_;
};

// Protocol 25: listalarm in niv2_1, shown only when the network's PC address
// (kept in its specifiq word) is 32. The station flag follows the address,
// the second delay is always stored and a new equipment's is 0:0.150; no type
// is refused when chosen and the address edit stays enabled.
class FEQT4 : public FEQT_OPTION {
public:
    FEQT4();
    const char* ClassName() const override { return "FEQT4"; }
    void CreateBox(CWnd* parent) override;
    void SetDefaults() override;
    void EnableControls() override;
    int UpdateAddressField() override { return 1; }
};

// Protocols 227, 228, 232 and 233: ecr_n in niv2_3; a virtual equipment skips
// the address checks, a real one has the base's range and uniqueness checks
// only.
class FEQT21 : public FEQT_OPTION {
public:
    FEQT21();
    const char* ClassName() const override { return "FEQT21"; }
    void CreateBox(CWnd* parent) override;
    int CheckProtocolFields() override;
};
