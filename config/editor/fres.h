#pragma once
// The network forms of this part: FRES, the default form, with its serial
// line (baud rate, data bits, stop bits, parity checked against the network
// type and the protocol), and FRES2, the form without protocol fields.
#include <cstdint>
#include <string>

#include "config/editor/fbase_res.h"
#include "config/model/records.h"

class ComboBox;

// Messages of the serial line.
constexpr int kMsgBaudUnfit = 10154;
constexpr int kMsgDataBitsUnfit = 10156;
constexpr int kMsgStopBitsUnfit = 10158;
constexpr int kMsgParityUnfit = 10160;
constexpr int kMsgBaudZero = 10162;
constexpr int kMsgBaudWrong = 10164;
constexpr int kMsgDataBitsWrong = 10166;
constexpr int kMsgStopBitsWrong = 10168;
constexpr int kMsgParityWrong = 10170;
// The short validation's empty-name message.
constexpr int kMsgNoNetworkNameShort = 10220;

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
