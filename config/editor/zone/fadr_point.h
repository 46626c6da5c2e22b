#pragma once
// The zone forms whose zones carry fields of the frame element beside the
// address: the mnemonic of protocol 284 (FADR12), the point of 283, 285 and
// 286 (FADR13), the channels of 287 (FADR14) and the point type with its slot
// or block of 306 (FADR17).
#include <cstddef>
#include <cstdint>

#include "config/editor/zone/fadr_own.h"

// Mnemonic: zone codes 10 and above. The mnemonic becomes the frame's text,
// the first '#'-separated sub-field of an unquoted FRAME column, so the
// characters that would move the line's columns or sub-fields are refused.
class FADR12 : public ZoneFieldsForm {
public:
    const char* ClassName() const override { return "FADR12"; }
    void CreateBox(CWnd* parent) override;
    int CheckExtraFields() override;

protected:
    void ShowOwnFields() override;
};

// Point type, point offset and direction: zone codes 1 to 6; the names of
// the codes 2 to 6 are "%d-%d %s" of the type, the offset and the address.
class FADR13 : public ZoneFieldsForm {
public:
    const char* ClassName() const override { return "FADR13"; }
    void CreateBox(CWnd* parent) override;
    // The offset lands in a byte of the element: above 255 it is refused.
    int CheckExtraFields() override;

protected:
    void ShowOwnFields() override;
    // Zone codes 2 to 6.
    bool HasOwnNames() const override;
    void OwnName(const char* address, char* text, size_t size) override;

private:
    bool HasPoint() const;
};

// Channel number, number of channels and depth: zone codes up to 128; the
// names are "%d-%s" of the channel and the address, or "%d/%d-%s" of the
// channel, the channel plus the number of channels and the address.
class FADR14 : public ZoneFieldsForm {
public:
    const char* ClassName() const override { return "FADR14"; }
    void CreateBox(CWnd* parent) override;
    int CheckExtraFields() override { return 1; }

protected:
    void ShowOwnFields() override;
    bool HasOwnNames() const override { return HasChannels(); }
    void OwnName(const char* address, char* text, size_t size) override;
    // A channel number above 999 is refused before anything is stored.
    int CheckBeforeStore() override;

private:
    bool HasChannels() const;
};

// Point type 0, 1 or 2 with the slot (1) or the block (2): zone codes 1 to 6
// and 110 to 113.
class FADR17 : public ZoneFieldsForm {
public:
    const char* ClassName() const override { return "FADR17"; }
    void CreateBox(CWnd* parent) override;
    // Shows the slot for point type 1, the block for 2, neither for 0.
    int CheckExtraFields() override;
    // The point type's callback.
    void CheckTypeFields() override { CheckExtraFields(); }

protected:
    void ShowOwnFields() override;

private:
    bool HasPointType() const;
    // The point type group with its caption shown or hidden.
    void SetPointTypeGroup(bool shown);
};
