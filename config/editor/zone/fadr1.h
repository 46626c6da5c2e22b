#pragma once
// The zone forms of the data-block protocols, over B305A: a zone is a data
// block number `db` and an address inside it. FADR1 serves 11, 25, 244 and
// 211 with equipment of types 3 and 10 (blocks from 1, and the long start of
// zone 21); FADR4 serves 231, 275, and 214 and 218 with types 3 and 4
// (blocks 0 to 999).
#include "config/editor/zone/fbase_adr.h"
#include "config/model/context/hostmessages.h"

// The block forms' common part: the db edit and its caption, and the block
// stored with the frame.
class FBASE_ADR_DB : public FBASE_ADR {
public:
    void CreateBox(CWnd* parent) override;
    // The base's, and the caption is forgotten with the dialog.
    void DeleteBox() override;

protected:
    // Finds db's caption (the fixed text after fantome's caption) and hides
    // and disables the fantome control.
    void BindBlock();
    // Shows and enables db and its caption, or hides both and disables db.
    void ShowBlock(bool on);
    // The block stored with the current frame (modify mode).
    int32_t StoredBlock() const;
    // The names "<db>-<address>" of the shared pattern.
    void BlockNames();
    // 1 when db lies in low..high; else `message`, and db is put back (the
    // stored block in modify mode, else `fresh`) with the focus on it.
    int CheckBlockRange(int32_t low, int32_t high, int message, int32_t fresh);
    int Interactive() const;

    FixedText* blockCaption = nullptr;
};

class FADR1 : public FBASE_ADR_DB {
public:
    const char* ClassName() const override { return "FADR1"; }
    void InitRecord() override;
    void BindControls() override;
    void SetCodingTexts() override;
    void ShowRanges() override;
    int ComputeZone() override;
    int CheckBlock() override;
    int Validate(int interactive) override;
    int ApplyZone() override;

    // The category of the list line of zone type `z`: 0 the base names, 1 to
    // 5 the block and address ranges of the table below.
    int LineCategory(const ZoneTypeFields& z) const;
    // Whether the current zone type takes a block (db shown).
    bool ShowsBlock() const;

protected:
    void ZoneLine(const ZoneTypeFields& z, uint32_t highest, char* line, size_t size) override;
    uint32_t ListedHighest() const override { return zone.lastAddress; }
    bool FiltersZones() const override { return false; }

private:
    bool IsLongZone() const { return zone.zoneCode == 21; }
    // Protocol 211 with equipment type 3 and one of the block zone codes.
    bool BlockZoneOf211() const;
};

class FADR4 : public FBASE_ADR_DB {
public:
    const char* ClassName() const override { return "FADR4"; }
    // The base texts; fantome hidden, db's caption its own.
    void SetCodingTexts() override;
    int ComputeZone() override;
    int CheckBlock() override;
    int Validate(int interactive) override;
    int ApplyZone() override;
};
