#pragma once
// The network forms of this part: FRES, the default form, with its serial
// line (baud rate, data bits, stop bits, parity checked against the network
// type and the protocol), and FRES2, the form without protocol fields.
#include <cstdint>
#include <string>

#include "config/editor/network/fbase_res.h"
#include "config/model/context/hostmessages.h"
#include "config/model/tree/records.h"

class ComboBox;

// The parities a network type allows, as the range from the lowest to the
// highest (0 none, 1 even, 2 odd); empty (first > last) when none is allowed.
struct ParityRange {
    int first = 0;
    int last = -1;
    bool Empty() const { return first > last; }
    bool Holds(int parity) const { return parity >= first && parity <= last; }
};
ParityRange ParityRangeOf(const DefinitionRecord& networkType);
// The host's text of a parity (messages 10080, 10082, 10084).
const char* ParityText(int parity);

// The baud-rate step of the serial forms, which FRES and FRES4 share: over the
// protocol record `prot`, the network type in force (the context's
// curTypeRecord), the form's baud combo and its baud-rate index.
namespace serialbaud {
// 1 no serial line, 0 the protocol's rate fits the type, -1 not.
int Fits(const uint8_t* prot);
// The rate of a type chosen for a new network (10162 and 10154 on a refusal,
// over `dialog`): 1 or -1.
int ApplyDefault(const uint8_t* prot, ComboBox* combo, uint16_t& baud, BOX* dialog);
// Whether `baud` is a rate index (0 to 11) within the type's range.
bool Valid(uint16_t baud);
// The type's rates into the combo, the entry of `baud` selected (its index in
// `entry`), then Select.
void Fill(ComboBox* combo, uint16_t& baud, int32_t& entry);
// The rate of the entry the dialog put in `entry`.
void Select(const ComboBox* combo, int32_t entry, uint16_t& baud);
// The text of a rate index as the combo shows it ("" outside the table).
std::string Text(unsigned index);
} // namespace serialbaud

class FRES : public FBASE_RES {
public:
    const char* ClassName() const override { return "FRES"; }

    void CreateBox(CWnd* parent) override;
    void DeleteBox() override;
    void BindControls() override;
    void SetDefaults() override;
    void EnableControls() override;
    int CheckBaudFits() override;
    int CheckDataBitsFit() override;
    int CheckStopBitsFit() override;
    int CheckParityFits() override;
    int ApplyTypeDefaults() override;
    // 1 valid, -1 refused with its message.
    int CheckSettings() override;
    void FillBaudCombo() override;
    void SelectBaud() override;
    void FillDataBitsCombo() override;
    void SelectDataBits() override;
    void FillStopBitsCombo() override;
    void SelectStopBits() override;
    void FillParityCombo() override;
    void SelectParity() override;

    ComboBox* baudCombo = nullptr;
    ComboBox* dataBitsCombo = nullptr;
    ComboBox* stopBitsCombo = nullptr;
    ComboBox* parityCombo = nullptr;

protected:
    // The text of a serial value as its combo shows it ("" outside its table).
    std::string BaudText(unsigned index) const;
    std::string StopText(unsigned index) const;
};

class FRES2 : public FBASE_RES {
public:
    const char* ClassName() const override { return "FRES2"; }

    void CreateBox(CWnd* parent) override;
    void BindControls() override;
    int Validate(int interactive) override;
    void StoreToNode() override;
};
