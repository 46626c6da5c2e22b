#pragma once
// The frame forms of the protocols whose frames carry a data number, a point,
// a channel, a mnemonic or a time-stamp mark. Their behaviour is two tables of
// rows: how a form rebuilds its address texts from its own fields, and when it
// offers the time-stamp mark and what it stores for it. One implementation
// works over a form's rows; each form class is a named subclass that picks its
// rows (by its class name) and its dialog.
#include <cstddef>
#include <cstdint>

#include "config/editor/frame/fbase_trame.h"
#include "platform/base/cstring.h"

class Eeqt;
class Etrame;

// A set of codes given as up to six closed ranges.
struct CodeRange {
    uint16_t first, last;
};
struct CodeSet {
    CodeRange ranges[6];
    uint8_t count;
    bool Holds(uint32_t code) const;
};

// The special address text a form writes in front of the address.
enum class FrameAddressText : uint8_t {
    DataNumber,  // "<data number>-<address>"
    Point,       // "<point type>-<point offset> <address>"
    Channel,     // "<channel>-<address>", or "<channel>/<channel + count>-<address>"
};

// What the condition of the special text reads.
enum class AddressCondition : uint8_t {
    ZoneCode,   // the zone type's code
    ZoneType,   // the frame's zone type number
};

// Table 1: the own fields (set by the pattern) and when the special text is
// used instead of the plain numbered name.
struct AddressTextRow {
    const char* className;
    FrameAddressText pattern;
    AddressCondition on;
    CodeSet suits;
};

// The equipment word that says the equipment time-stamps its frames.
enum class StampEqtWord : uint8_t { HasConnOptions, EqtFlags };
// The frame node word that holds the mark.
enum class StampNodeWord : uint8_t { Niv2_1, Niv2_3 };

// Table 2: when the time-stamp mark is offered and what its store writes.
struct TimeStampRow {
    const char* className;
    StampEqtWord eqtWord;
    CodeSet zoneTypes;
    StampNodeWord nodeWord;
    // The mark is stored as the equipment word itself, else as 1.
    bool storesEqtWord;
};

extern const AddressTextRow kAddressTextRows[5];
extern const TimeStampRow kTimeStampRows[6];

// The rows of a form class, or null.
const AddressTextRow* FindAddressTextRow(const char* className);
const TimeStampRow* FindTimeStampRow(const char* className);

// The special address text of `row` for `address`, formatted in `radix` (10
// or 16), bounded by `size` (cut when it does not fit).
void FormatSpecialAddress(const AddressTextRow& row, const TrameRecord& record, uint32_t address,
                          int radix, char* text, size_t size);

// The generic form over the rows of `className`.
class FrameDataForm : public FBASE_TRAME {
public:
    const char* ClassName() const override { return className_; }
    void LoadFromNode() override;
    void EnableControls() override;
    void StoreToNode() override;
    void AfterZoneEdit() override;

    // Whether the equipment time-stamps and the frame's zone type suits.
    bool TimeStampOffered() const;

protected:
    explicit FrameDataForm(const char* className);

private:
    void RebuildAddressTexts();
    // Shows the mark when offered, else hides and clears it.
    void ApplyTimeStampRule();
    uint16_t EqtStampWord() const;
    uint16_t* StampWord(Etrame& frame) const;

    const char* className_;
    const AddressTextRow* address_;
    const TimeStampRow* stamp_;
};

// Protocol 262: a data number, B304D.
class FTRAME9 final : public FrameDataForm {
public:
    FTRAME9() : FrameDataForm("FTRAME9") {}
    void CreateBox(CWnd* parent) override;
};

// Protocols 263 and 301: time stamping by the connection options, B304E.
class FTRAME10 final : public FrameDataForm {
public:
    FTRAME10() : FrameDataForm("FTRAME10") {}
    void CreateBox(CWnd* parent) override;
};

// Protocol 279: a data number and time stamping, B304F.
class FTRAME11 final : public FrameDataForm {
public:
    FTRAME11() : FrameDataForm("FTRAME11") {}
    void CreateBox(CWnd* parent) override;
};

// Protocol 284: a mnemonic carried in the node's frame text, B304G.
class FTRAME12 final : public FrameDataForm {
public:
    FTRAME12() : FrameDataForm("FTRAME12") {}
    void CreateBox(CWnd* parent) override;
    void LoadFromNode() override;
    // The mnemonic goes back as StoredMnemonic makes it.
    void StoreToNode() override;
    // The mnemonic field's text as the frame keeps it: trimmed on the right
    // and in upper case. Each character stays at its place in the field.
    static CString StoredMnemonic(const char* field, size_t size);
};

// Protocols 283, 285 and 286: a point type, offset and direction, B304G.
class FTRAME13 final : public FrameDataForm {
public:
    FTRAME13() : FrameDataForm("FTRAME13") {}
    void CreateBox(CWnd* parent) override;
};

// Protocol 287: a channel, a channel count and a depth, B304G.
class FTRAME14 final : public FrameDataForm {
public:
    FTRAME14() : FrameDataForm("FTRAME14") {}
    void CreateBox(CWnd* parent) override;
};

// Protocol 292: a data number and time stamping, B304H.
class FTRAME16 final : public FrameDataForm {
public:
    FTRAME16() : FrameDataForm("FTRAME16") {}
    void CreateBox(CWnd* parent) override;
};

// Protocols 290 and 304: time stamping by the equipment flags, B304E.
class FTRAME17 final : public FrameDataForm {
public:
    FTRAME17() : FrameDataForm("FTRAME17") {}
    void CreateBox(CWnd* parent) override;
};

// Protocol 226, as FTRAME17.
class FTRAME18 final : public FrameDataForm {
public:
    FTRAME18() : FrameDataForm("FTRAME18") {}
    void CreateBox(CWnd* parent) override;
};

// Protocol 300: time stamping of zone types 0 to 7, B304E.
class FTRAME19 final : public FrameDataForm {
public:
    FTRAME19() : FrameDataForm("FTRAME19") {}
    void CreateBox(CWnd* parent) override;
};
