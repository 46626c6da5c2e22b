#pragma once
// The telephone and IP equipment forms: FEQT19 (protocols 276, 277, 278 and
// 293, dialog B303K) and FEQT23 (283, 285 and 286, dialog B303O). What each
// shows, loads, defaults, checks and stores follows a small layout table
// keyed by the current network's protocol, read again at each call: the
// telephone number with its area and country codes, the IP connection
// settings, the automatic time synchronisation.
#include <cstdint>
#include <span>

#include "config/equipment/eqtkit.h"
#include "config/model/context/hostmessages.h"

namespace phoneforms {

// What a protocol code adds to the base.
struct Layout {
    uint16_t protocol = 0;
    bool phone = false;    // the number, the area and country codes, the use-codes flag
    bool ip = false;       // the IP text, its nine words and the dynamic-address flag
    bool timeSync = false; // the automatic time synchronisation flag
};

// The layout of `protocol` among `table`; a code the table does not name
// adds nothing.
Layout LayoutOf(std::span<const Layout> table, uint16_t protocol);

// A dotted IPv4 text: exactly four pieces, each 1 to 3 decimal digits and
// at most 255.
bool IsDottedIp(const char* text);
// A text fit for the first '#' sub-field of its COMM.DAT column: none of
// ',', CR, LF, '"' and '#'.
bool FitsIpColumn(const char* text);

} // namespace phoneforms

// The part both forms share: the layout, the telephone and IP fields between
// the record and the element, their checks and their enabling.
class FEQT_PHONE : public FEQT_KIT {
public:
    // `always`: the rows every protocol of the form loads and stores (the IP
    // words go with the IP layout); `defaultAddress`: a new equipment's
    // address on every protocol (0: the base's).
    FEQT_PHONE(const eqtkit::Descriptor& descriptor, std::span<const phoneforms::Layout> layouts,
               std::span<const eqtkit::MapRow> always, int32_t defaultAddress);

    void LoadFromNode() override;
    void SetDefaults() override;
    void EnableControls() override;
    // A virtual equipment passes with the column rules of its texts only;
    // else CheckAddressRange.
    int CheckProtocolFields() override;
    // The bounds rows (the address that must not be 0, the sub-address),
    // then the layout's texts. Neither the network's range nor uniqueness.
    int CheckAddressRange() override;
    void SetNodeDefaults() override;
    void StoreToNode() override;
    void EnableAreaCountryCode() override;

protected:
    phoneforms::Layout Current() const;

private:
    // The telephone texts: digits and blanks, so that none holds the '+',
    // '(' and ')' that pack them into one COMM.DAT column; the codes only
    // when they are used, and with `full` they must then be there.
    int CheckPhone(bool full);
    // The IP text: empty, or a dotted address when `full`, else free of the
    // column's separators.
    int CheckIp(bool full);
    int CheckTexts(bool full);
    // Message `message`, the field's edit emptied unless `keepText`, and the
    // focus on it when interactive; 0.
    int Refuse(int message, void* field, bool keepText = false);
    void EnableField(const void* field, bool on);

    std::span<const phoneforms::Layout> layouts_;
    std::span<const eqtkit::MapRow> always_;
    int32_t defaultAddress_;
};

class FEQT19 : public FEQT_PHONE {
public:
    FEQT19();
    const char* ClassName() const override { return "FEQT19"; }
    void CreateBox(CWnd* parent) override;
};

class FEQT23 : public FEQT_PHONE {
public:
    FEQT23();
    const char* ClassName() const override { return "FEQT23"; }
    void CreateBox(CWnd* parent) override;
};
