#pragma once
// The zone forms over B305E: protocol 263 (FADR8), which hides its advanced
// and error zones and halves its default counts, and protocol 211 with
// equipment of type 1 (FADR9), whose zones of last address 30999 end at the
// network's top of the data base and whose local start follows the start.
#include <cstdint>

#include "config/editor/zone/fbase_adr.h"

class FADR8 : public FBASE_ADR {
public:
    const char* ClassName() const override { return "FADR8"; }
    void CreateBox(CWnd* parent) override;
    // Zone codes 40 to 44 only in the advanced mode (kernel setting 14), 32
    // to 34 only while the equipment's error-address word is not 0.
    int IsKindAllowed(const Eadr& element) override;
    // Counts of 2 or more are halved.
    uint32_t AdjustCount(uint32_t count) override;
};

class FADR9 : public FBASE_ADR {
public:
    const char* ClassName() const override { return "FADR9"; }
    void CreateBox(CWnd* parent) override;
    // adrdeb_loc := adrdeb, then the base store.
    int ApplyZone() override;
    // A last address of 30999 ends at 0x7FFF for bit frames and kinds above
    // 4, and for the kinds 1 to 4 at 0x7FFF with the network's conflict flag,
    // else at 31999.
    uint32_t MaxAddress(uint32_t last) const override;
};
