#pragma once
// The time-stamped equipment forms: FEQT26 (protocol 226, B303R) and FEQT30
// (300, B303V), and the base they share with FEQT25 (config/equipment/
// feqt_address5.h): a kit form whose time-stamp group (config/equipment/
// timestamp_group.h) follows the dialog's check box.
#include "config/equipment/eqtkit.h"
#include "config/equipment/timestamp_group.h"
#include "config/model/context/hostmessages.h"

// The IPv4 bytes of FEQT22, FEQT25 and FEQT30: each kept in an element word,
// from `low` (0 or 1) to 255, refused with 10272 and emptied.
constexpr eqtkit::MapRow IpByteRow(int32_t EqtRecord::*field, uint16_t Eeqt::*word) {
    return {.field = field, .word = word, .message = kMsgAddressByte};
}
constexpr eqtkit::BoundsRow IpByteRange(int32_t EqtRecord::*field, int32_t low = 0) {
    return {.field = field,
            .low = low,
            .high = 255,
            .message = low == 1 ? kMsgAddressByteFrom1 : kMsgAddressByte,
            .policy = formkit::Policy::E};
}

// A kit form with the time-stamp group `group`: loaded and stored after the
// form's rows, its controls enabled by EnableControls as time stamping is on
// or off for the element shown, its error addresses checked by CheckTimeStamp.
class FEQT_STAMPED : public FEQT_KIT {
public:
    FEQT_STAMPED(const eqtkit::Descriptor& descriptor, const timestamp::Group& group)
        : FEQT_KIT(descriptor), group_(group) {}
    void LoadFromNode() override;
    void StoreToNode() override;
    void EnableControls() override;
    void EnableTimeStampFields() override;

protected:
    // With time stamping on, an error address above 65535 is refused by its
    // own range before its word is cut, on a virtual equipment too, whose
    // shortcut skips the time-stamp check; then the kit's pre-check.
    int CheckStoredWords() override;
    int CheckTimeStamp();
    // The address rule of FEQT25 and FEQT26: `address` within the network's
    // equipment addresses, then the CPU number (ipsaia_cpu) 0 to 6, each
    // refused with 10134 and emptied; then the time-stamp group.
    int CheckAddressAndCpu(int32_t EqtRecord::*address);
    int Interactive() const;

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
};

// Protocol 300: an IPv4 address whose fourth byte is the equipment address
// (niv2_1 to niv2_4, 10272; not the network's range), the reconnection
// period (niv2_5, 10 when new) and a password of at most 8 characters kept in
// eqtText2, the last sub-field of the equipment's COMM.DAT column.
class FEQT30 : public FEQT_STAMPED {
public:
    FEQT30();
    const char* ClassName() const override { return "FEQT30"; }
    void CreateBox(CWnd* parent) override;
    void LoadFromNode() override;
    void StoreToNode() override;
    int CheckProtocolFields() override;
    int CheckAddressRange() override;
    // 1 when every character of the password is printable, not a blank and
    // not one of the column's separators (',', '#', '"'); else the library's
    // text, the password emptied and focused, and 0. An empty one passes, and
    // so does the password of a modified equipment as it was loaded.
    int CheckPassword();
};

// The text shown for a refused password.
inline constexpr const char* kPasswordRefused = "The password must be alphanumerical caracters";
