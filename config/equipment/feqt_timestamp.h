#pragma once
// The time-stamped equipment forms: FEQT26 (protocol 226, B303R) and FEQT30
// (300, B303V), and the base they share with FEQT25 (config/equipment/
// feqt_ip.h): a form whose option rows map its fields to element words and
// whose time-stamp group (config/equipment/timestamp_group.h) follows the
// dialog's check box.
#include <span>

#include "config/editor/formkit.h"
#include "config/equipment/feqt_option.h"
#include "config/equipment/timestamp_group.h"

// A form on the kit's tables: the option rows loaded after the base's fields
// and stored after its words, their 16-bit pre-check, and the kit's view of
// the form's dialog.
class FEQT_ROWS : public FEQT_OPTION {
public:
    explicit FEQT_ROWS(std::span<const OptionRow> rows) : FEQT_OPTION(rows), rows_(rows) {}

protected:
    // Every row's value fits its word, else its message (90700 without one).
    int CheckRowWords();
    // The bounds rows in order, the first refusal ending the check (0).
    int CheckBounds(std::span<const formkit::BoundsRow<EqtRecord>> rows);
    formkit::Ui KitUi();
    int Interactive() const;
    // The network's equipment address range as a bounds row on `field`.
    formkit::BoundsRow<EqtRecord> NetworkRange(int32_t EqtRecord::*field) const;
    std::span<const OptionRow> Rows() const { return rows_; }

private:
    std::span<const OptionRow> rows_;
};

// A form with the time-stamp group `group` besides its rows: loaded and
// stored after them, its controls disabled while time stamping is off, its
// error address checked by CheckTimeStamp.
class FEQT_STAMPED : public FEQT_ROWS {
public:
    FEQT_STAMPED(std::span<const OptionRow> rows, const timestamp::Group& group)
        : FEQT_ROWS(rows), group_(group) {}
    void LoadFromNode() override;
    void StoreToNode() override;
    void EnableControls() override;
    void EnableTimeStampFields() override;

protected:
    int CheckTimeStamp();

private:
    const timestamp::Group& group_;
};

// Protocol 226: the address (the network's range, 1 when new) and the CPU
// number (0 to 6, in niv2_1), both refused with 10134; no uniqueness test.
class FEQT26 : public FEQT_STAMPED {
public:
    FEQT26();
    const char* ClassName() const override { return "FEQT26"; }
    void CreateBox(CWnd* parent) override;
    void SetDefaults() override;
    int CheckAddressRange() override;
    int CheckStoredWords() override;
};

// Protocol 300: an IPv4 address whose fourth byte is the equipment address
// (niv2_1 to niv2_4, 10272), the reconnection period (niv2_5, 10 when new)
// and a password of at most 8 characters kept in eqtText2, the last
// sub-field of the equipment's COMM.DAT column.
class FEQT30 : public FEQT_STAMPED {
public:
    FEQT30();
    const char* ClassName() const override { return "FEQT30"; }
    void CreateBox(CWnd* parent) override;
    void LoadFromNode() override;
    void SetDefaults() override;
    void StoreToNode() override;
    int CheckProtocolFields() override;
    int CheckAddressRange() override;
    int CheckStoredWords() override;
    // 1 when every character of the password is printable, not a blank and
    // not one of the column's separators (',', '#', '"'); else the library's
    // text, the password emptied and focused, and 0. An empty one passes.
    int CheckPassword();
};

// The text shown for a refused password.
inline constexpr const char* kPasswordRefused = "The password must be alphanumerical caracters";
