#pragma once
// The zone forms of protocols 211 and 16 without a zone-type list of their
// own choosing. FADR2 (B305B) edits the local start address of a remote
// frame of protocol 211; FADR3 (B305C) the station zone of protocol 16, a
// number of items with station and automaton numbers and an emission period.
#include "config/editor/zone/fbase_adr.h"
#include "config/model/context/hostmessages.h"

class FADR2 : public FBASE_ADR {
public:
    const char* ClassName() const override { return "FADR2"; }
    void CreateBox(CWnd* parent) override;
    void InitRecord() override;
    // The zone list only.
    void BindControls() override;
    void SetCodingTexts() override {}
    void FillZoneList() override;
    void ShowRanges() override {}
    uint32_t MaxItems() override;
    uint32_t MaxLocalAddress() override;
    int ComputeZone() override;
    // The frame form's validation calls it alone, without zone types.
    int Validate(int interactive) override;
    int ApplyZone() override;
};

class FADR3 : public FBASE_ADR {
public:
    const char* ClassName() const override { return "FADR3"; }
    void CreateBox(CWnd* parent) override;
    void InitRecord() override;
    // The two unit texts beside the count.
    void BindControls() override;
    void SetCodingTexts() override;
    uint32_t MaxItems() override;
    void RefreshPeriodFields() override;
    void ShowPeriodFields() override;
    void HidePeriodFields() override;
    int Validate(int interactive) override;
    int ApplyZone() override;

private:
    void ShowPeriod(bool show);
    // The emission period's checks (periodic emission on): 1 valid.
    int CheckEmissionPeriod(int interactive);
};
