#pragma once
// The board network forms over one dialog: FRES3 (address of the computer),
// FRES6 (number of cards) and FRES7 (input/output address). Each shows only
// its own field of the dialog.
#include <cstdint>

#include "config/editor/network/fbase_res.h"
#include "config/editor/network/fres.h"
#include "config/editor/kit/formkit.h"
#include "config/model/context/hostmessages.h"

class ComboBox;

// The B302C forms: the dialog, the name binding, the hiding of the fields
// that are not the form's own, and the store of the base's fields and the
// form's own with no built-in line and no network type.
class FBOARD_C : public FBASE_RES {
public:
    void CreateBox(CWnd* parent) override;
    void BindControls() override;
    void LoadFromNode() override;
    void SetDefaults() override;
    void EnableControls() override;
    void StoreToNode() override;

protected:
    // The form's own field and its node word.
    virtual formkit::MapRow<ResRecord, Eres> Row() const = 0;
    // Hides the two fields of the dialog that are not the form's.
    void HideOthers();
    // Stores the form's own field into the network's word.
    void StoreRow(Eres& net);
};

class FRES3 : public FBOARD_C {
public:
    const char* ClassName() const override { return "FRES3"; }
    // 1 valid, 0 refused with 10224.
    int CheckSettings() override;
    void StoreToNode() override;

protected:
    formkit::MapRow<ResRecord, Eres> Row() const override;
};

class FRES6 : public FBOARD_C {
public:
    const char* ClassName() const override { return "FRES6"; }
    // 1 valid, 0 refused with 10390.
    int CheckSettings() override;
    int Validate(int interactive) override;

protected:
    formkit::MapRow<ResRecord, Eres> Row() const override;
};

class FRES7 : public FBOARD_C {
public:
    const char* ClassName() const override { return "FRES7"; }
    void BindControls() override;
    void DeleteBox() override;
    void EnableControls() override;
    int ApplyTypeDefaults() override;
    // 1 valid, 0 (silently) when the port index is outside the port table.
    int CheckSettings() override;
    int Validate(int interactive) override;

    ComboBox* ioAddrCombo = nullptr;

protected:
    formkit::MapRow<ResRecord, Eres> Row() const override;
    // The text of the port index in the dialog's combo ("" outside the table).
    void ShowPort();
};

// FRES5: address, memory window and interrupt of the board; no time-out (400
// ms always stored) and no new network from its dialog.
class FRES5 : public FBASE_RES {
public:
    const char* ClassName() const override { return "FRES5"; }
    void CreateBox(CWnd* parent) override;
    void DeleteBox() override;
    void BindControls() override;
    void LoadFromNode() override;
    void SetDefaults() override;
    void EnableControls() override;
    int ApplyTypeDefaults() override;
    // 1 valid; 0 silently for an index outside its table, 0 with 10134 for
    // an address outside 0 to 63.
    int CheckSettings() override;
    void SelectMemoryWindow() override {}
    void SelectInterrupt() override {}
    int Validate(int interactive) override;
    void StoreToNode() override;

    ComboBox* memWindowCombo = nullptr;
    ComboBox* interruptCombo = nullptr;

private:
    // The texts of the two indexes in their combos ("" outside their tables).
    void ShowEntries();
};

// FRES8: one or two boards, each with its address, memory segment and port
// (hexadecimal texts), the global data length and the number of boards.
class FRES8 : public FBASE_RES {
public:
    const char* ClassName() const override { return "FRES8"; }
    void CreateBox(CWnd* parent) override;
    void BindControls() override;
    void LoadFromNode() override;
    void SetDefaults() override;
    // 1 valid, else 0 with the first failure's message (10392 to 10402, or
    // 90700 for a segment above FFFF).
    int CheckSettings() override;
    int Validate(int interactive) override;
    void StoreToNode() override;

    // How many of the second board's address, segment and port are given;
    // filled by CheckSettings.
    int32_t secondBoardFields = 0;
};
