#pragma once
// The data-number zone forms of the protocols 262 (FADR7), 279 (FADR11), 289
// (FADR15) and 292 (FADR16): some zone codes carry a data number, shown with
// its label text before the count, checked against the row's range and put
// before the address in the zone's names ("%d-%s"). The four forms are rows
// of one table over one implementation.
#include <cstddef>
#include <cstdint>
#include <span>

#include "config/editor/zone/fadr_own.h"
#include "config/model/context/hostmessages.h"

// The zone codes of a row that carry a data number, its label text, the range
// the check holds and the message that refuses a value outside it.
struct DataNumberRow {
    uint16_t firstCode;
    uint16_t secondCode;
    int label;
    int32_t low;
    int32_t high;
    int message;
};

struct DataNumberTable {
    // The data number of a zone set afresh.
    int32_t resetValue;
    std::span<const DataNumberRow> rows;
    // A written frame on a zone type of variant 0, without a data number,
    // holds a multiple of 16 items.
    bool multipleOf16;
    // On equipment type 2 the data number is always 1, shown disabled.
    bool fixedOnType2;
    // Zone code 32 is offered only while the equipment's time-stamp word is
    // not 0.
    bool stampZone32;
};

class DataNumberForm : public ZoneFieldsForm {
public:
    explicit DataNumberForm(const DataNumberTable& table) : table_(table) {}

    // The current zone code's row, or null when it carries no data number.
    const DataNumberRow* CurrentRow() const;

    // The shared zone choice; a reset sets the data number to the table's
    // reset value.
    void ShowRanges() override;
    int CheckExtraFields() override;
    int IsKindAllowed(const Eadr& element) override;
    // The row's label and value (stored in modify mode, else the reset
    // value; 1 on equipment type 2 where the row says so).
    void ShowDataNumber() override;
    // Puts `text` into zoneInfoText and `value` into datanumber, with their
    // controls, and shows and enables both.
    void ShowDataNumber(int32_t value, const char* text);
    // Empties zoneInfoText, sets datanumber to 0, disables and hides both.
    void HideDataNumber() override;

protected:
    void ShowOwnFields() override;
    bool HasOwnNames() const override { return CurrentRow() != nullptr; }
    void OwnName(const char* address, char* text, size_t size) override;
    uint32_t BaseNameWidth() const override { return HighestAddress(); }

private:
    // The pair's text and value, with their controls shown and enabled, or
    // hidden and disabled.
    void SetDataNumber(int32_t value, const char* text, bool shown);
    // The value a refused data number goes back to.
    int32_t PutBackValue() const;
    bool FixedOne() const;

    const DataNumberTable& table_;
};

class FADR7 : public DataNumberForm {
public:
    FADR7();
    const char* ClassName() const override { return "FADR7"; }
    void CreateBox(CWnd* parent) override;
};

class FADR11 : public DataNumberForm {
public:
    FADR11();
    const char* ClassName() const override { return "FADR11"; }
    void CreateBox(CWnd* parent) override;
};

class FADR15 : public DataNumberForm {
public:
    FADR15();
    const char* ClassName() const override { return "FADR15"; }
    void CreateBox(CWnd* parent) override;
};

class FADR16 : public DataNumberForm {
public:
    FADR16();
    const char* ClassName() const override { return "FADR16"; }
    void CreateBox(CWnd* parent) override;
};
