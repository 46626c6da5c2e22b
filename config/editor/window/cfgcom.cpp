#include "config/editor/window/cfgcom.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <strings.h>
#include <system_error>

#include "config/editor/kit/levelparams.h"
#include "config/editor/kit/projectmessages.h"
#include "config/editor/window/cfgcarte.h"
#include "config/editor/registry.h"
#include "config/model/commdat_codec/decimal.h"
#include "config/model/context/hostmessages.h"
#include "config/model/import/cfgimport.h"
#include "config/model/declarations/commands.h"
#include "config/model/loader/commdat_loader.h"
#include "config/model/writer/commdat_writer.h"
#include "config/model/writer/refused_copy.h"
#include "config/model/checks/config_checks.h"
#include "config/model/context/context.h"
#include "config/model/context/msgformat.h"
#include "config/model/definitions/definitions.h"
#include "config/model/lifecycle/lifecycle.h"
#include "config/model/tree/names.h"
#include "config/views/window/cfgcomdialogs.h"
#include "host/mx32/counters.h"
#include "host/qxcvmfc/filedialog.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxuiu/messages.h"
#include "platform/base/file.h"
#include "platform/base/format.h"

namespace {

// Push buttons the controller hides, by their index in declaration order.
constexpr int kValidateButton = 0;
constexpr int kCancelButton = 1;
constexpr int kChangeCardButton = 5;
constexpr int kImportButton = 10;

// The host's setting that shows the change-of-card and import buttons, and the
// global long set on a validation.
constexpr int kSettingCardButtons = 14;
constexpr int kLongValidated = 131;

// The host timer that brings vekUpdateFlowTuning back.
void ArmTimer() {
    TiSetTimer(1000, 1, 29, 0, 0);
}

// One level's block of the window's record.
struct Block {
    char (&state)[9];
    char (&comp)[9];
    int32_t& word2;
    int32_t& word3;
    int32_t& word4;
    char (&rate1)[8];
    char (&rate2)[8];
};

Block NetBlock(CfgComRecord& r) {
    return {r.netState, r.netComp, r.netWord2, r.netWord3, r.netWord4, r.netRate1, r.netRate2};
}
Block EqtBlock(CfgComRecord& r) {
    return {r.eqtState, r.eqtComp, r.eqtWord2, r.eqtWord3, r.eqtWord4, r.eqtRate1, r.eqtRate2};
}
Block FrameBlock(CfgComRecord& r) {
    return {r.frameState,  r.frameComp,  r.frameWord2, r.frameWord3,
            r.frameWord4, r.frameRate1, r.frameRate2};
}

// The element's state word and complementary word as "%04x" texts (an unknown
// word, -1, shows as "ffffffff"), and its words 2 to 4.
void WriteStates(const Block& b, const Ecom& e) {
    plat::FormatTo(b.state, sizeof b.state, "%04x", static_cast<unsigned>(e.state[0]));
    plat::FormatTo(b.comp, sizeof b.comp, "%04x", static_cast<unsigned>(e.state[1]));
    b.word2 = e.state[2];
    b.word3 = e.state[3];
    b.word4 = e.state[4];
}

// The block of a level with nothing selected.
void ClearStates(const Block& b) {
    plat::FormatTo(b.state, sizeof b.state, "0000");
    plat::FormatTo(b.comp, sizeof b.comp, "0000");
    b.word2 = b.word3 = b.word4 = 0;
}

// A state text read back as a 32-bit word: at most 8 hexadecimal digits,
// within the field (a full text may have no terminator).
template <size_t Size> uint32_t ReadWord(const char (&text)[Size]) {
    return static_cast<uint32_t>(ReadDigits(text, Size < 8 ? Size : 8, 16, 0xFFFFFFFF).value);
}
constexpr uint32_t kUnknownWord = 0xFFFFFFFFu;

template <size_t Size> void NoSelection(char (&name)[Size]) {
    char text[kMesBoxSize];
    SetField(name, MesBox(kMsgNoSelection, text));
}

// A selected name counts as none when it equals the first characters of the
// no-selection text (so an empty name counts as none too).
bool IsNoSelection(const char* name) {
    char text[kMesBoxSize];
    MesBox(kMsgNoSelection, text);
    return std::strncmp(name, text, std::strlen(name)) == 0;
}

Arbre& TheTree() {
    return comContext->arbre->arbre;
}

template <class T> T* Named(const char* name, BaseLinkList* list) {
    if (list == nullptr)
        return nullptr;
    return dynamic_cast<T*>(TheTree().Get(name, list));
}

BaseLinkList* ChildList(const char* name, BaseLinkList* list) {
    return list != nullptr ? TheTree().GetList(name, list) : nullptr;
}

// Fills a level's list: the new-element entry, then every element of
// `source`. The first element becomes the selection (name and index); with
// none, the selection is the new-element entry. The list's current entry is
// then the index.
template <size_t Size>
void FillLevel(ListBox* box, BaseLinkList* source, int32_t& index, char (&name)[Size]) {
    index = 0;
    char text[kMesBoxSize];
    if (box != nullptr) {
        box->Clear();
        box->AddString(MesBox(kMsgNewEntry, text));
    }
    Earbre* first = nullptr;
    if (source != nullptr)
        for (EltList* e = source->GetFirst(); e != nullptr; e = source->GetNext(e))
            if (auto* element = dynamic_cast<Earbre*>(e)) {
                if (first == nullptr)
                    first = element;
                if (box != nullptr)
                    box->AddString(element->eaName.c_str());
            }
    if (first != nullptr) {
        SetField(name, first->eaName.c_str());
        const int found = box != nullptr ? box->FindString(name) : -1;
        index = found > 0 ? found : 1;
    } else {
        NoSelection(name);
    }
    if (box != nullptr)
        box->ChangeCurrentIndex(index);
}

// Reads a level's current entry: true with the name and index of an element
// entry, false (the no-selection name, index 0) on the new-element entry.
template <size_t Size> bool ReadLevel(ListBox* box, int32_t& index, char (&name)[Size]) {
    const int current = box != nullptr ? box->GetCurrentIndex() : 0;
    if (current <= 0) {
        index = 0;
        NoSelection(name);
        return false;
    }
    box->GetCurrentString(name, static_cast<int>(Size));
    index = current;
    return true;
}

// The counters of one element into its two rate texts: "-1" in both when the
// manager does not know it, else the rates of counter words 1 and 2 (a rate
// that does not fit the text is cut).
void ShowRates(uint16_t (*counters)(const char*, l_ReadWriteAudit*), const char* fullName,
               Ecom& element, const Block& b) {
    l_ReadWriteAudit audit = {};
    if (counters(fullName, &audit) != 0) {
        plat::FormatTo(b.rate1, sizeof b.rate1, "-1");
        plat::FormatTo(b.rate2, sizeof b.rate2, "-1");
        return;
    }
    if (element.rateMeterA == nullptr)
        element.rateMeterA = new RateMeter;
    if (element.rateMeterB == nullptr)
        element.rateMeterB = new RateMeter;
    plat::FormatTo(b.rate1, sizeof b.rate1, "%.2f",
                   static_cast<double>(element.rateMeterA->Update(audit.words[1])));
    plat::FormatTo(b.rate2, sizeof b.rate2, "%.2f",
                   static_cast<double>(element.rateMeterB->Update(audit.words[2])));
}

// A state bit and the panel text it lights.
struct BitText {
    uint32_t bit;
    int text;
};

void Light(BOX& panel, uint32_t word, std::initializer_list<BitText> table) {
    for (const BitText& row : table)
        if ((word & row.bit) != 0)
            panel.FTenable(row.text);
}

// Builds a panel over `parent`, greys its texts, lets `light` light some, and
// shows it modally.
template <class Panel, class F> void RunPanel(CWnd* parent, F&& light) {
    Panel panel(parent);
    for (int i = 0; i < panel.FTcount(); ++i)
        panel.FTdisable(i);
    light(panel);
    panel.ToTop();
    panel.Show();
}

// Room for a message text formatted with a path.
constexpr size_t kTextWithPath = kMesBoxSize + kPathSize + 16;

// Where the file loaded with refusals is, or will be, kept: where it was
// kept, or where the next save would keep it (a tree without an environment
// leaves the project copy in place).
std::string RefusedFileKeptAt() {
    const LoadRefusals& refusals = LastLoadRefusals();
    if (!refusals.kept.empty())
        return refusals.kept;
    const std::string project = comContext->paths[kPathCommDatCopy];
    return FirstEnvironment() == nullptr ? project : RefusedCopyPath(project);
}

// A message text used as a format: with the refused lines' count and the
// kept file's path when lines were refused, with the path alone when the
// whole project was.
std::string RefusalText(int message) {
    char format[kMesBoxSize];
    char text[kTextWithPath];
    const std::string kept = RefusedFileKeptAt();
    MesBox(message, format);
    if (LastLoadRefusals().project)
        FormatMessage(text, sizeof text, format, {kept.c_str()});
    else
        FormatMessage(text, sizeof text, format, {LastLoadRefusals().lines, kept.c_str()});
    return text;
}

// Validate's question; when the last load refused lines, or the whole file,
// it says what will not be written and where the loaded file is kept.
std::string ValidateQuestion() {
    char question[kMesBoxSize];
    std::string text = MesBox(kMsgValidateQuestion, question);
    const LoadRefusals& refusals = LastLoadRefusals();
    if (refusals.project)
        text += "//" + RefusalText(kMsgValidateRefusedProject);
    else if (refusals.lines > 0)
        text += "//" + RefusalText(kMsgValidateRefusedLines);
    return text;
}

// A path as a box shows it: one '/' between its parts and none at its end,
// so that it never reads as the box's line break ("//").
std::string CleanPath(const std::string& path) {
    std::string clean;
    for (char c : path)
        if (c != '/' || clean.empty() || clean.back() != '/')
            clean += c;
    if (clean.size() > 1 && clean.back() == '/')
        clean.pop_back();
    return clean;
}

// The problem box of a validation whose write failed: its cause with the
// system's reason, and its file.
void ShowSaveFailure(CWnd* window) {
    char title[kMesBoxSize];
    char format[kMesBoxSize];
    char text[kTextWithPath + 2 * kMesBoxSize];
    const SaveFailure& failure = LastSaveFailure();
    std::string cause = failure.cause;
    if (failure.error != 0)
        cause += " (" + std::error_code(failure.error, std::generic_category()).message() + ")";
    FormatMessage(text, sizeof text, MesBox(kMsgSaveFailed, format),
                  {cause.c_str(), CleanPath(failure.file).c_str()});
    boitepb(MesBox(kMsgSaveFailedTitle, title), text, window);
}

} // namespace

CFGCOM::CFGCOM() = default;

CFGCOM::~CFGCOM() {
    delete view;
}

void CFGCOM::Refresh() {
    if (view != nullptr)
        view->s_to_box(0);
}

void CFGCOM::Configure(CWnd* parent) {
    if (view != nullptr) {
        char title[kMesBoxSize];
        char text[kMesBoxSize];
        boitepb(MesBox(kMsgEqtWindowTitle, title), MesBox(kMsgAlreadyOpen, text), parent);
        return;
    }
    ArmTimer();
    CreateBox(parent);
    BindControls();
    // What the load refused is not in the configuration shown: said once, in
    // one box, before the window is used.
    const LoadRefusals& refusals = LastLoadRefusals();
    if (refusals.project || refusals.lines > 0) {
        char title[kMesBoxSize];
        const std::string text =
            RefusalText(refusals.project ? kMsgRefusedProject : kMsgRefusedLines);
        boitepb(MesBox(kMsgRefusedTitle, title), text.c_str(), view);
    }
    mainWindowOpen = true;
    view->initialiser();
    view->Show();
    mainWindowOpen = false;
    delete view;
    view = nullptr;
    netListBox = eqtListBox = frameListBox = nullptr;
    pathIndex = -1;
}

void CFGCOM::CreateBox(CWnd* parent) {
    CurCfgComRecord = &record;
    view = new B301(parent);
    view->PBhide(kValidateButton);
    view->PBhide(kCancelButton);
    view->SetFlagWord(1);
    view->ToTop();
}

void CFGCOM::BindControls() {
    if (view == nullptr)
        return;
    netListBox = view->LBwnd(view->GetNumLB(&record.idres));
    eqtListBox = view->LBwnd(view->GetNumLB(&record.ideqt));
    frameListBox = view->LBwnd(view->GetNumLB(&record.idtrame));
    pathIndex = view->GetNumTE(record.path);
    lastNet = nullptr;
    lastEqt = nullptr;
    lastFrame = nullptr;
    if (GetGblInt(kSettingCardButtons) == 0) {
        view->PBhide(kChangeCardButton);
        view->PBhide(kImportButton);
    }
}

void CFGCOM::initialiser() {
    if (view != nullptr)
        view->initialiser();
}

void CFGCOM::FillNetworkList() {
    FillLevel(netListBox, netList, record.idres, selNetName);
    curNet = record.idres != 0 ? Named<Eres>(selNetName, netList) : nullptr;
    SelectNetwork();
}

void CFGCOM::SelectNetwork() {
    if (ReadLevel(netListBox, record.idres, selNetName)) {
        curNet = Named<Eres>(selNetName, netList);
        eqtList = ChildList(selNetName, netList);
        if (curNet != nullptr) {
            WriteStates(NetBlock(record), *curNet);
            Refresh();
        }
    } else {
        curNet = nullptr;
        ClearEquipmentSelection();
        eqtList = nullptr;
        ClearFrameSelection();
        // The change of card is not offered again while the window stays open.
        if (view != nullptr)
            view->PBhide(kChangeCardButton);
        ClearStates(NetBlock(record));
        Refresh();
    }
    FillEquipmentList();
    ShowPath();
    EnableLists();
}

void CFGCOM::ClearEquipmentSelection() {
    NoSelection(selEqtName);
    record.ideqt = 0;
    curEqt = nullptr;
}

void CFGCOM::ClearFrameSelection() {
    NoSelection(selFrameName);
    record.idtrame = 0;
    curFrame = nullptr;
    frameList = nullptr;
}

void CFGCOM::FillEquipmentList() {
    FillLevel(eqtListBox, eqtList, record.ideqt, selEqtName);
    curEqt = record.ideqt != 0 ? Named<Eeqt>(selEqtName, eqtList) : nullptr;
    SelectEquipment();
}

void CFGCOM::SelectEquipment() {
    if (ReadLevel(eqtListBox, record.ideqt, selEqtName)) {
        curEqt = Named<Eeqt>(selEqtName, eqtList);
        if (curNet != nullptr)
            curNet->eaNameNext = selEqtName;
        frameList = ChildList(selEqtName, eqtList);
        if (curEqt != nullptr) {
            WriteStates(EqtBlock(record), *curEqt);
            Refresh();
        }
    } else {
        curEqt = nullptr;
        ClearFrameSelection();
        ClearStates(EqtBlock(record));
        Refresh();
    }
    FillFrameList();
    ShowPath();
    EnableLists();
}

void CFGCOM::FillFrameList() {
    FillLevel(frameListBox, frameList, record.idtrame, selFrameName);
    curFrame = record.idtrame != 0 ? Named<Etrame>(selFrameName, frameList) : nullptr;
    SelectFrame();
}

void CFGCOM::SelectFrame() {
    if (ReadLevel(frameListBox, record.idtrame, selFrameName)) {
        curFrame = Named<Etrame>(selFrameName, frameList);
        if (curEqt != nullptr)
            curEqt->eaNameNext = selFrameName;
        if (curFrame != nullptr) {
            WriteStates(FrameBlock(record), *curFrame);
            Refresh();
            UpdateFlowTuning();
        }
    } else {
        curFrame = nullptr;
        ClearStates(FrameBlock(record));
        Refresh();
    }
    ShowPath();
}

void CFGCOM::ShowPath() {
    plat::FormatTo(record.path, sizeof record.path, "%s.%s.%s", selNetName, selEqtName,
                   selFrameName);
    if (view != nullptr)
        if (FixedText* text = view->TEwnd(pathIndex))
            text->SetText(record.path);
}

void CFGCOM::EnableLists() {
    if (eqtListBox == nullptr || frameListBox == nullptr)
        return;
    if (netList != nullptr && netList->GetNb() > 0 && !IsNoSelection(selNetName)) {
        eqtListBox->Enable();
        if (eqtList != nullptr && eqtList->GetNb() > 0 && !IsNoSelection(selEqtName))
            frameListBox->Enable();
        else
            frameListBox->Disable();
    } else {
        eqtListBox->Disable();
        frameListBox->Disable();
    }
}

void CFGCOM::OpenNetwork() {
    if (netListBox != nullptr && netListBox->GetCurrentIndex() > 0) {
        lastNet = curNet;
        OpenLevelForm(1, view, 1, curNet != nullptr ? curNet->protRecord.ProtocolKey() : 0);
    } else if (comContext->cfgcarte != nullptr) {
        comContext->cfgcarte->Run(view, 0);
    }
    FillNetworkList();
    EnableLists();
}

void CFGCOM::OpenEquipment() {
    int mode = 0;
    if (eqtListBox != nullptr && eqtListBox->GetCurrentIndex() > 0) {
        lastEqt = curEqt;
        mode = 1;
    }
    if (OpenLevelForm(2, view, mode, curNet != nullptr ? curNet->protocol : 0) == 0)
        return;
    FillEquipmentList();
    EnableLists();
}

void CFGCOM::OpenFrame() {
    int mode = 0;
    if (frameListBox != nullptr && frameListBox->GetCurrentIndex() > 0) {
        lastFrame = curFrame;
        mode = 1;
    }
    if (OpenLevelForm(3, view, mode, curNet != nullptr ? curNet->protocol : 0) == 0)
        return;
    FillFrameList();
    EnableLists();
}

void CFGCOM::ChangeCard() {
    if (comContext->cfgcarte == nullptr || comContext->cfgcarte->Run(view, 1) == 0)
        return;
    if (curNet != nullptr) {
        SetField(selNetName, curNet->eaName.c_str());
        SetField(selEqtName, curNet->eaNameNext.c_str());
        EnableLists();
    }
    FillNetworkList();
}

void CFGCOM::ValidateChanges() {
    if (comContext->modified == 0)
        return;
    // Overlaps are reported; they do not stop the validation.
    CheckAddressOverlap(1, view);
    char title[kMesBoxSize];
    const std::string question = ValidateQuestion();
    if (boiteokno(MesBox(kMsgApplyTitle, title), question.c_str(), view) == 0)
        return;
    OpeGblLong(kLongValidated, 1);
    // A failed write is shown with its cause and file: the manager is not
    // told that the configuration is valid, and it stays modified so that
    // nothing typed is lost.
    if (!SaveCommDat()) {
        ShowSaveFailure(view);
        return;
    }
    SendToManager(kLineValidCfgComDyn);
    comContext->modified = 0;
}

int CFGCOM::CancelChanges() {
    if (comContext->modified == 0)
        return 1;
    char title[kMesBoxSize];
    char first[kMesBoxSize];
    char second[kMesBoxSize];
    char question[2 * kMesBoxSize + 2];
    MesBox(kMsgLoseChanges, first);
    MesBox(kMsgCancelQuestion2, second);
    plat::FormatTo(question, sizeof question, "%s//%s", first, second);
    if (boiteokno(MesBox(kMsgCloseTitle, title), question, view) == 0)
        return 0;
    plat::RemoveFile(comContext->paths[kPathRqVar]);
    ReloadProject();
    SendToManager(kLineDelCfgCom);
    comContext->modified = 0;
    return 1;
}

void CFGCOM::ImportConfiguration() {
    CFileDialog dialog(true, "*.dat", nullptr, 0, "Data File (*.dat)|*.dat|", nullptr);
    if (dialog.DoModal() != IDOK)
        return;
    char title[kMesBoxSize];
    char question[kMesBoxSize];
    if (boiteokno(MesBox(kMsgImportTitle, title), MesBox(kMsgImportQuestion, question), view) == 0)
        return;
    const int result = vekImportNewConfiguration(dialog.GetPathName().c_str());
    if (result != 0)
        ShowMessageId(kMsgImportQuestion - 2 * result, comContext->interactive, view);
    FillNetworkList();
    FillEquipmentList();
    FillFrameList();
}

void CFGCOM::RefreshStates() {
    if (curNet == nullptr)
        return;
    WriteStates(NetBlock(record), *curNet);
    if (curEqt != nullptr) {
        WriteStates(EqtBlock(record), *curEqt);
        if (curFrame != nullptr)
            WriteStates(FrameBlock(record), *curFrame);
    }
    Refresh();
}

void CFGCOM::UpdateNodeState(const char* /*env*/, const char* net, const char* eqt,
                             const char* frame) {
    auto given = [](const char* part) { return part != nullptr && part[0] != '\0'; };
    // The deepest component given decides the level.
    const int level = given(frame) ? 3 : given(eqt) ? 2 : given(net) ? 1 : 0;
    Ecom* element = level == 3 ? static_cast<Ecom*>(curFrame)
                    : level == 2 ? static_cast<Ecom*>(curEqt)
                    : level == 1 ? static_cast<Ecom*>(curNet)
                                 : nullptr;
    const char* name = level == 3 ? frame : level == 2 ? eqt : net;
    // Only the element's own name is compared, not its parents'.
    if (element == nullptr || strcasecmp(element->eaName.c_str(), name) != 0)
        return;
    const Block block = level == 3   ? FrameBlock(record)
                        : level == 2 ? EqtBlock(record)
                                     : NetBlock(record);
    WriteStates(block, *element);
    Refresh();
}

void CFGCOM::UpdateFlowTuning() {
    if (view == nullptr)
        return;
    if (curNet != nullptr) {
        char name[96];
        plat::FormatTo(name, sizeof name, "1.%s", curNet->eaName.c_str());
        ShowRates(&MxGetNetworkCounters, name, *curNet, NetBlock(record));
        if (curEqt != nullptr) {
            plat::FormatTo(name, sizeof name, "1.%s.%s", curNet->eaName.c_str(),
                           curEqt->eaName.c_str());
            ShowRates(&MxGetEquipmentCounters, name, *curEqt, EqtBlock(record));
            if (curFrame != nullptr) {
                plat::FormatTo(name, sizeof name, "1.%s.%s.%s", curNet->eaName.c_str(),
                               curEqt->eaName.c_str(), curFrame->eaName.c_str());
                ShowRates(&MxGetFrameCounters, name, *curFrame, FrameBlock(record));
            }
        }
    }
    Refresh();
    ArmTimer();
}

void CFGCOM::ShowNetworkStatusWord(CWnd* parent) {
    const uint32_t word = ReadWord(record.netState);
    RunPanel<B301B>(parent, [word](BOX& panel) {
        if (word == kUnknownWord)
            panel.FTenable(0);
        else
            Light(panel, word,
                  {{1, 1}, {2, 2}, {4, 3}, {8, 4}, {16, 5}, {256, 6}, {512, 7}, {1024, 8},
                   {4096, 9}});
    });
}

void CFGCOM::ShowEqtStatusWord(CWnd* parent) {
    const uint32_t word = ReadWord(record.eqtState);
    RunPanel<B301C>(parent, [word](BOX& panel) {
        if (word == kUnknownWord)
            panel.FTenable(0);
        else
            Light(panel, word,
                  {{1, 1}, {2, 2}, {4, 3}, {8, 4}, {16, 5}, {32, 6}, {256, 7}, {512, 8},
                   {1024, 9}, {4096, 10}});
    });
}

void CFGCOM::ShowFrameStatusWord(CWnd* parent) {
    const uint32_t state = ReadWord(record.frameState);
    const uint32_t comp = ReadWord(record.frameComp);
    RunPanel<B301D>(parent, [state, comp](BOX& panel) {
        for (const char* group : {"fssw1", "fssw2", "fssw3", "fssw4", "fssw5"})
            panel.AnimationGB(group, 0);
        // The first sub-group stands for a frame with none of the others.
        bool firstGroup = true;
        if (state == kUnknownWord) {
            panel.FTenable(0);
        } else {
            Light(panel, state, {{1, 1}, {2, 2}, {4, 3}});
            if ((state & 8) != 0) {
                firstGroup = false;
                panel.FTenable(4);
                panel.AnimationGB("fssw2", 1);
                panel.FTenable(18);
                Light(panel, comp, {{1, 19}, {2, 20}, {4, 21}, {8, 22}, {16, 23}, {64, 24}});
            }
            if ((state & 16) != 0) {
                firstGroup = false;
                panel.FTenable(5);
                panel.AnimationGB("fssw3", 1);
                panel.FTenable(25);
                Light(panel, comp,
                      {{1, 26}, {2, 27}, {4, 28}, {8, 29}, {32, 30}, {64, 31}, {256, 32},
                       {1024, 33}, {2048, 34}});
            }
            if ((state & 32) != 0) {
                firstGroup = false;
                panel.FTenable(6);
                panel.AnimationGB("fssw4", 1);
                panel.FTenable(35);
                panel.FTenable(36);
            }
            if ((state & 64) != 0) {
                firstGroup = false;
                panel.FTenable(7);
                panel.AnimationGB("fssw5", 1);
                panel.FTenable(37);
                panel.FTenable(38);
            }
            Light(panel, state,
                  {{128, 8}, {256, 9}, {512, 10}, {1024, 11}, {2048, 12}, {4096, 13}, {8192, 14},
                   {16384, 15}, {32768, 16}});
        }
        if (firstGroup) {
            panel.AnimationGB("fssw1", 1);
            panel.FTenable(17);
        }
    });
}
