/*
 * Runs the modal dialog that picks a card and a protocol, then writes the choice into the
 * configuration tree. Run binds the list boxes and shows the view. The callbacks then work
 * downwards: filling the cards selects one, which fills the protocols it offers and takes the
 * highlighted one. Apply is where the tree changes: it creates or updates the environment, leaves
 * the protocol record in the shared context and ends the dialog with 3. Run reads that 3 as the
 * order to open the network form, whose code comes from the same context record.
 */
#include "config/editor/window/cfgcarte.h"

#include <cstring>

#include "config/editor/kit/levelparams.h"
#include "config/editor/kit/projectmessages.h"
#include "config/editor/registry.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/context/hostmessages.h"
#include "config/model/definitions/definitions.h"
#include "config/model/definitions/defrecords.h"
#include "config/model/tree/names.h"
#include "config/views/window/cfgcartedialogs.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxuiu/messages.h"

namespace {

// A card id that offers every protocol in the list.
constexpr int32_t kAnyCard = 65535;
// The setting copied into a new environment's level flag.
constexpr int kSettingLevelFlag = 166;
// Offset of a network-type record's code word.
constexpr size_t kTypeCodeOffset = 24;

// An element copies the file's 80 bytes of a record; the protocol buffer holds
// them and four more.
static_assert(sizeof(DefinitionRecord) == kDefinitionRecordSize);
static_assert(kProtRecordBufferSize >= kDefinitionRecordSize);

// Dereferences without a check: Run refuses to start when the context or its window is null, so
// the callbacks can rely on both.
ComWindow& Selection() {
    return *comContext->cfgcom;
}

Arbre& TheTree() {
    return comContext->arbre->arbre;
}

std::string RecordName(const DefinitionRecord& r) {
    char name[kDefNameSize + 1];
    r.Name(name);
    return name;
}

// The protocol records of `cardRecord` searched for a name equal to `name`
// (exact) or beginning with it (prefix), into `buffer`.
int SearchProtocol(const DefinitionRecord& cardRecord, const char* name, bool prefix,
                   uint8_t* buffer) {
    // The card record gives the range of protocol records to search. With the name "DH+", a record
    // named "DH+_KT" matches in prefix mode but not in exact mode.
    const CardPart part = DecodeCard(cardRecord);
    const size_t length = std::strlen(name);
    return SearchDefinitionRange(
        part.firstProtRecord, part.protRecordCount, buffer, [&](const DefinitionRecord& r) {
            const std::string own = RecordName(r);
            return prefix ? own.compare(0, length, name) == 0 : own == name;
        });
}

} // namespace

CFGCARTE::~CFGCARTE() {
    delete view;
}

int CFGCARTE::Run(CWnd* parentWindow, int runMode) {
    result = 0;
    // A non-null view means a run is still in progress, so Run must set it back to null before it
    // returns.
    if (view != nullptr) {
        char title[kMesBoxSize];
        char text[kMesBoxSize];
        boitepb(MesBox(kMsgCardChoiceTitle, title), MesBox(kMsgAlreadyOpen, text), parentWindow);
        return 0;
    }
    if (comContext == nullptr || comContext->cfgcom == nullptr)
        return 0;
    // InitRecord reads the mode, so it is stored first.
    mode = runMode;
    InitRecord();
    CurCfgCarteRecord = &record;
    view = new B301A(parentWindow);
    parent = parentWindow;
    view->ToTop();
    // A list box is found by the address of the record field tied to it. Both pointers are fetched
    // before initialiser because the fill callbacks return at once while their list box is null.
    protListBox = view->LBwnd(view->GetNumLB(&record.idprot));
    cardListBox = view->LBwnd(view->GetNumLB(&record.idcarte));
    view->initialiser();
    view->Show();
    // The result is read before the view is deleted, and the list box pointers obtained from the
    // view are dropped with it.
    const int ended = view->Result();
    delete view;
    view = nullptr;
    protListBox = cardListBox = nullptr;
    // 3 is the value Apply gives to EndDialogue. Any other ending leaves the result at 0 and opens
    // no form.
    if (ended == 3)
        result = OpenLevelForm(1, parentWindow, mode, comContext->CurProtRecord().ProtocolKey());
    return result;
}

// Presets the names that the fill methods look up in the lists. A name not set here keeps its
// value from the previous run, so the list opens on that entry if it is still offered.
void CFGCARTE::InitRecord() {
    record = {};
    ComWindow& sel = Selection();
    if (mode == 1 && sel.curNet != nullptr)
        SetField(protoName, sel.curNet->protLabel.text);
    if (sel.curEnv == nullptr)
        return;
    // The card code indexes the name table, so a code at or beyond its size leaves the card name
    // alone.
    if (sel.curEnv->cardCode < kCardNameCount)
        SetField(cardName, comContext->cardNames[sel.curEnv->cardCode]);
}

void CFGCARTE::EnableControls() {
    ComWindow& sel = Selection();
    // One card per environment: with networks the card stays the environment's.
    if (mode == 0 && sel.curEnv != nullptr && sel.curEnv->GetChildren().GetNb() > 0 &&
        cardListBox != nullptr && protListBox != nullptr) {
        cardListBox->Disable();
        protListBox->SetFocus();
    }
    // These are the reference values for Apply's change test, so they must be taken once the lists
    // have set their indexes. Opened on 2 and confirmed on 2 counts as unchanged.
    record.openedProt = record.idprot;
    record.openedCarte = record.idcarte;
}

void CFGCARTE::FillCardList() {
    if (cardListBox == nullptr)
        return;
    cardListBox->Clear();
    for (EltList* e = comContext->cardList->GetFirst(); e != nullptr;
         e = comContext->cardList->GetNext(e))
        cardListBox->AddString(static_cast<Ecarte*>(e)->cardName);
    // A name that is not in the list falls back to the first entry. SelectCard is then called
    // directly so that the card pointer and the protocol list follow the index.
    const int found = cardListBox->FindString(cardName);
    record.idcarte = found >= 0 ? found : 0;
    cardListBox->ChangeCurrentIndex(record.idcarte);
    SelectCard();
}

void CFGCARTE::SelectCard() {
    if (cardListBox == nullptr)
        return;
    cardListBox->GetCurrentString(cardName, sizeof cardName);
    // Cleared first, so that the loop stops at the first card of that name. With no match the card
    // stays null and the protocol list is not refilled.
    card = nullptr;
    for (EltList* e = comContext->cardList->GetFirst(); e != nullptr && card == nullptr;
         e = comContext->cardList->GetNext(e))
        if (std::strcmp(static_cast<Ecarte*>(e)->cardName, cardName) == 0)
            card = static_cast<Ecarte*>(e);
    if (card != nullptr)
        FillProtocolList(card->cardId);
}

void CFGCARTE::FillProtocolList(int32_t cardId) {
    if (protListBox == nullptr)
        return;
    // While this is set, OpenProtocol does nothing, so rebuilding the list cannot apply a choice.
    filling = 1;
    protListBox->Clear();
    for (EltList* e = comContext->protList->GetFirst(); e != nullptr;
         e = comContext->protList->GetNext(e)) {
        const auto* p = static_cast<Eprot*>(e);
        bool offered = cardId == kAnyCard;
        // Only the low 16 bits of an id count here: 0x10005 is offered for card 5.
        for (uint32_t id : p->cardIds)
            offered = offered || static_cast<int32_t>(id & 0xFFFFu) == cardId;
        if (offered)
            protListBox->AddString(p->protoName);
    }
    // The protocol name outlives a change of card, so the same protocol stays selected when the
    // new card offers it too; otherwise the first entry is taken.
    const int found = protListBox->FindString(protoName);
    record.idprot = found >= 0 ? found : 0;
    protListBox->ChangeCurrentIndex(record.idprot);
    // The highlighted entry is the choice: OK and a double-click take it
    // without a click first.
    TakeHighlightedProtocol();
    filling = 0;
}

void CFGCARTE::TakeHighlightedProtocol() {
    // Reset before the early return, so an empty list cannot leave the previous protocol chosen.
    protocol = nullptr;
    if (protListBox == nullptr || protListBox->GetCurrentIndex() < 0)
        return;
    protListBox->GetCurrentString(protoName, sizeof protoName);
    for (EltList* e = comContext->protList->GetFirst(); e != nullptr && protocol == nullptr;
         e = comContext->protList->GetNext(e))
        if (std::strcmp(static_cast<Eprot*>(e)->protoName, protoName) == 0)
            protocol = static_cast<Eprot*>(e);
}

void CFGCARTE::SelectProtocol() {
    if (protListBox == nullptr)
        return;
    TakeHighlightedProtocol();
    // The protocol stays chosen; OK refuses it.
    if (protocol != nullptr && !CardAllows(*protocol))
        ShowMessageId(kMsgCardRefuses, 1, view);
}

// Stricter than the list, because all 32 bits of the id must equal the card's. Id 0x10005 is
// listed for card 5 but refused here once an environment exists.
bool CFGCARTE::CardAllows(const Eprot& p) const {
    if (Selection().curEnv == nullptr)
        return true;
    if (card == nullptr)
        return false;
    for (uint32_t id : p.cardIds)
        if (id == static_cast<uint32_t>(card->cardId))
            return true;
    return false;
}

// A choice made during a fill, or one the card does not allow, is dropped without a message; Apply
// would show one.
void CFGCARTE::OpenProtocol() {
    if (filling == 0 && protocol != nullptr && CardAllows(*protocol))
        Apply();
}

// Both tests run without an early return, so a user who has chosen neither sees both messages.
bool CFGCARTE::CheckChoice(int interactive) {
    bool chosen = true;
    if (card == nullptr) {
        ShowMessageId(kMsgNoCard, interactive, view);
        chosen = false;
    }
    if (protocol == nullptr) {
        ShowMessageId(kMsgNoProtocol, interactive, view);
        chosen = false;
    }
    return chosen;
}

// In order: refuse what cannot be applied, update the tree according to the mode, publish the
// protocol record, end the dialog. A refusal returns before EndDialogue, so the dialog stays open
// for another choice.
void CFGCARTE::Apply() {
    if (!CheckChoice(1))
        return;
    // A protocol the card does not allow is never applied.
    if (!CardAllows(*protocol)) {
        ShowMessageId(kMsgCardRefuses, 1, view);
        return;
    }
    ComWindow& sel = Selection();
    DefinitionRecord cardRecord;
    ReadDefinitionRecord(card->recIndex, cardRecord);
    // The record the network form takes; an empty range gives none, and then
    // nothing changes.
    uint8_t chosen[kProtRecordBufferSize] = {};
    if (SearchProtocol(cardRecord, protocol->protoName, false, chosen) < 0) {
        ShowMessageId(kMsgNoProtocolRecord, 1, view);
        return;
    }
    const bool changed =
        record.idprot != record.openedProt || record.idcarte != record.openedCarte;
    if (mode == 1 && changed && sel.curEnv != nullptr) {
        const CardPart part = DecodeCard(cardRecord);
        bool anyNetwork = sel.curEnv->GetChildren().GetNb() > 0;
        uint8_t probe[kDefinitionRecordSize];
        // The test accepts the first record it meets, so a negative result means the card has no
        // network-type record to give. This is checked before anything is modified, because the
        // loop over the networks below needs such a record.
        if (anyNetwork && SearchDefinitionRange(part.firstTypeRecord, part.typeRecordCount, probe,
                                                [](const DefinitionRecord&) { return true; }) < 0) {
            ShowMessageId(kMsgNoProtocolRecord, 1, view);
            return;
        }
    }
    if (mode == 0) {
        if (Eenv* env = sel.curEnv) {
            BaseLinkList* nets = TheTree().GetList(env->eaName.c_str(), sel.envList);
            if (nets == nullptr || nets->GetNb() == 0) {
                // A board without networks is built again with the card chosen.
                delete env;
                // Both pointers referred to the deleted environment. The null curEnv also leads
                // into the creation block below.
                sel.curEnv = nullptr;
                sel.netList = nullptr;
            } else if (std::strcmp(protocol->protoName, "DH+_KT") == 0) {
                // A board takes one network of this protocol: an existing one, recognised by its
                // record's name, refuses the second.
                for (EltList* e = nets->GetFirst(); e != nullptr; e = nets->GetNext(e))
                    if (auto* net = dynamic_cast<Eres*>(e))
                        if (RecordName(net->protRecord) == protocol->protoName) {
                            ShowMessageId(kMsgSecondDhKt, 0, view);
                            return;
                        }
            }
        }
        // An environment that already has networks skips this block and keeps its card; the new
        // network is added under it.
        if (sel.curEnv == nullptr && sel.envList != nullptr) {
            auto* env = new Eenv;
            env->levelFlag = GetGblInt(kSettingLevelFlag);
            env->cardCode = static_cast<uint16_t>(card->cardId & 0xFFFF);
            if (std::strcmp(protocol->protoName, "SINEC L1 SOFT") == 0)
                env->boardParam[0] = 1;
            // The environment is named "1", the same first component that CFGCOM puts before the
            // network name when it asks for counters.
            env->envName.Set("1");
            env->cardRecord = cardRecord;
            env->eaName = "1";
            // On failure the list has not taken the environment, so it is deleted here and the
            // dialog stays open.
            if (TheTree().LinkEltEnd(env, sel.envList) == 0) {
                delete env;
                return;
            }
            sel.curEnv = env;
            sel.netList = &env->GetChildren();
        }
    } else if (changed && sel.curEnv != nullptr) {
        // CFGCOM validates or cancels only when this flag is set. An unchanged choice skips this
        // block and goes straight to the network form.
        comContext->modified = 1;
        Eenv& env = *sel.curEnv;
        env.cardCode = static_cast<uint16_t>(card->cardId);
        env.cardRecord = cardRecord;
        env.envName.Set("1");
        env.eaName = "1";
        const CardPart part = DecodeCard(cardRecord);
        if (Eres* net = sel.curNet) {
            // The record whose name begins with the protocol's, else the last read.
            SearchProtocol(cardRecord, protocol->protoName, true, comContext->curProtRecord);
            // The context buffer is four bytes longer than the element's record, so the copy is
            // limited to the record's size. The label, the protocol and the board parameter are
            // then derived from the copied record.
            std::memcpy(net->protRecord.bytes, comContext->curProtRecord, kDefinitionRecordSize);
            net->protLabel.Set(RecordName(net->protRecord).c_str());
            net->protocol = net->protRecord.ProtocolKey();
            env.boardParam[0] = net->protocol == 7 ? 1 : 0;
        }
        sel.netList = &env.GetChildren();
        for (EltList* e = sel.netList->GetFirst(); e != nullptr; e = sel.netList->GetNext(e)) {
            auto* net = dynamic_cast<Eres*>(e);
            if (net == nullptr)
                continue;
            // Each network looks for its own class code among the new card's type records. Without
            // a match the last record read remains, which is why the class is read back from the
            // record afterwards: class 5 on a card offering 3 then 4 becomes 4.
            const uint16_t code = net->protClass;
            SearchDefinitionRange(part.firstTypeRecord, part.typeRecordCount,
                                  comContext->curTypeRecord.bytes,
                                  [code](const DefinitionRecord& r) {
                                      return r.Word(kTypeCodeOffset) == code;
                                  });
            net->protDefRecord = comContext->curTypeRecord;
            net->protName.Set(RecordName(net->protDefRecord).c_str());
            net->protClass = net->protDefRecord.Word(kTypeCodeOffset);
        }
    }
    // Copied last because the prefix search above writes to the same context buffer. Run takes the
    // network form's code from this record after the dialog ends.
    std::memcpy(comContext->curProtRecord, chosen, kProtRecordBufferSize);
    if (view != nullptr)
        view->EndDialogue(3);
}

// The callbacks before Apply change only this controller's own fields and lists, so closing has
// nothing to undo in the tree.
int CFGCARTE::CloseForm() {
    return 1;
}
