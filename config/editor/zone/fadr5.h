#pragma once
// The zone form of protocol 219, and of 222 with equipment of types 4 and 5:
// B305, where a channel zone is addressed by channel, rack, card and rank
// instead of a start address.
#include "config/editor/zone/fbase_adr.h"
#include "config/model/context/hostmessages.h"

class FADR5 : public FBASE_ADR {
public:
    const char* ClassName() const override { return "FADR5"; }
    void CreateBox(CWnd* parent) override;
    void InitRecord() override;
    void SetCodingTexts() override;
    void ShowRanges() override;
    int ComputeZone() override;
    int Validate(int interactive) override;

    // Whether `fields` is a channel zone on the current network.
    bool IsChannelZone(const ZoneTypeFields& fields) const;
};
