/*
 * Keeps the cyclic, remote, priority and event marks of a frame consistent while its dialog is
 * open, and moves protocol-specific values between the form's `record` and the tree node. A
 * handler settles the marks in `record` before it calls s_to_box, so the record decides and the
 * dialog follows. Loading and storing run the base class first and then read or write the node's
 * own words. FTRAME4's cyclic and remote handlers call each other; each clears the opposing mark
 * before the call, which ends the recursion.
 */
#include "config/editor/frame/ftrame_remote.h"

#include "config/editor/kit/levelparams.h"
#include "config/model/context/context.h"
#include "config/model/definitions/defrecords.h"
#include "host/qxcvmfc/controls.h"
#include "host/qxkrnl/kernel.h"
#include "config/model/tree/elements.h"
#include "config/views/frame/tramedialogs.h"

namespace {

// Enables or disables the three period edits.
void EnablePeriodEdits(BOX& dialog, TrameRecord& record, bool enable) {
    // The addresses of the record fields are the keys by which the dialog finds its edits, so the
    // form's own record must be passed, not a copy.
    for (const void* field : {static_cast<const void*>(&record.pmin),
                              static_cast<const void*>(&record.psec),
                              static_cast<const void*>(&record.pms)}) {
        const int i = dialog.GetNumED(field);
        if (enable)
            dialog.EDenable(i);
        else
            dialog.EDdisable(i);
    }
}

}  // namespace

void FTRAME3::CreateBox(CWnd* parent) {
    CreateBoxOf<B304>(parent);
}

void FTRAME3::EnableControls() {
    FTRAME::EnableControls();
    RemoteChanged();
}

// Only a cyclic frame can be remote here: clearing cyclic also clears `deporte` and hides its box.
// When cyclic is set, RemoteChanged runs before the period fields are shown, so a remote read
// already has the network's period by then.
void FTRAME3::CyclicChanged() {
    if (record.cyclique == 1) {
        if (dialog != nullptr)
            dialog->s_to_box(0);
        RemoteChanged();
        if (dialog != nullptr)
            dialog->CBshow(dialog->GetNumCB(&record.deporte));
        ShowPeriodFields();
    } else {
        record.deporte = 0;
        if (dialog != nullptr) {
            dialog->s_to_box(0);
            dialog->CBhide(dialog->GetNumCB(&record.deporte));
        }
        HidePeriodFields();
    }
}

void FTRAME3::RemoteChanged() {
    if (record.deporte != 1) {
        if (dialog != nullptr)
            EnablePeriodEdits(*dialog, record, true);
        return;
    }
    // A remote cyclic write keeps its own period.
    if (record.lec_cyclique != 1)
        return;
    // With no current network the period stays as it was, but the edits below are still disabled.
    if (Eres* net = CurrentNetwork())
        SetPeriod(net->specifiq);
    if (dialog != nullptr) {
        EnablePeriodEdits(*dialog, record, false);
        dialog->s_to_box(0);
    }
}

void FTRAME4::CreateBox(CWnd* parent) {
    CreateBoxOf<B304>(parent);
}

// Unpacks the remote mark and scan period that StoreToNode packed. With 0x1901, bit 0 gives remote
// and the high byte 25 gives 2500 ms, so psec is 2 and pms 500. The period of a frame that is not
// remote is left as the base loaded it.
void FTRAME4::LoadFromNode() {
    FTRAME::LoadFromNode();
    Etrame* frame = CurrentFrame();
    if (frame == nullptr)
        return;
    record.deporte = frame->specifiq & 1;
    if (record.deporte == 1) {
        const int ms = (frame->specifiq >> 8) * 100;
        record.psec = ms / 1000;
        record.pms = ms % 1000;
    }
}

void FTRAME4::EnableControls() {
    // Set around the whole setup because RemoteChanged reaches CyclicChanged, which hides the
    // period fields; the flag makes it put the loaded seconds and milliseconds back.
    settingUp_ = true;
    FTRAME::EnableControls();
    if (dialog != nullptr) {
        dialog->CBshow(dialog->GetNumCB(&record.deporte));
        dialog->CBhide(dialog->GetNumCB(&record.prioritaire));
    }
    RemoteChanged();
    settingUp_ = false;
}

// Remote wins over cyclic: it clears the cyclic mark and the minutes and locks the cyclic box. The
// minutes must be 0 because their edit is not shown for a remote frame, yet RemotePeriodMs still
// counts them.
void FTRAME4::RemoteChanged() {
    const int cyclic = dialog != nullptr ? dialog->GetNumCB(&record.cyclique) : -1;
    if (record.deporte == 1) {
        record.cyclique = 0;
        record.pmin = 0;
        if (dialog != nullptr) {
            dialog->CBdisable(cyclic);
            dialog->s_to_box(0);
        }
        // CyclicChanged hides the period fields, so the seconds and milliseconds can only be shown
        // after it.
        CyclicChanged();
        ShowPeriodLabels();
    } else {
        if (dialog != nullptr)
            dialog->CBenable(cyclic);
        if (record.cyclique != 1)
            HidePeriodFields();
    }
}

// Cyclic wins over remote: `deporte` is cleared before RemoteChanged, which then takes its other
// branch, frees the cyclic box and does not call back. The remote box is locked until cyclic is
// cleared.
void FTRAME4::CyclicChanged() {
    const int remote = dialog != nullptr ? dialog->GetNumCB(&record.deporte) : -1;
    if (record.cyclique == 1) {
        record.lec_cyclique = 1;
        record.deporte = 0;
        if (dialog != nullptr)
            dialog->s_to_box(0);
        RemoteChanged();
        if (dialog != nullptr)
            dialog->CBdisable(remote);
        ShowPeriodFields();
        return;
    }
    if (dialog != nullptr)
        dialog->CBenable(remote);
    // True only during EnableControls for a remote frame. When the user sets the remote mark
    // later, the period is whatever HidePeriodFields leaves.
    const bool keep = settingUp_ && record.deporte == 1;
    const int32_t psec = record.psec, pms = record.pms;
    HidePeriodFields();
    if (keep) {
        record.psec = psec;
        record.pms = pms;
        if (dialog != nullptr)
            dialog->s_to_box(0);
    }
}

void FTRAME4::ShowPeriodLabels() {
    if (dialog == nullptr)
        return;
    // The caption stands in front of the minutes label.
    const int minutesLabel = dialog->EDlabel(dialog->GetNumED(&record.pmin));
    if (FixedText* caption = dialog->FTwnd(minutesLabel - 1))
        caption->Show();
    ShowEditAndLabel(&record.psec, true);
    ShowEditAndLabel(&record.pms, true);
}

int64_t FTRAME4::RemotePeriodMs() const {
    return int64_t{record.pmin} * 60000 + int64_t{record.psec} * 1000 + int64_t{record.pms};
}

// Runs the base checks first, then bounds the period of a remote frame. Minutes count too, so 1
// min 0 s is 60000 ms and is refused.
int FTRAME4::Validate(int interactive) {
    if (FTRAME::Validate(interactive) != 1)
        return 0;
    if (record.deporte != 1)
        return 1;
    // The whole period is bounded before anything is packed: the 8-bit
    // field holds at most 25 s in tenths of a second.
    const int64_t ms = RemotePeriodMs();
    if (ms < 500 || ms > 25000) {
        ShowMessageId(kMsgRemotePeriodRange, interactive, dialog);
        FocusField(&record.psec, interactive);
        return 0;
    }
    // StoreToNode divides by 100, so without this check 2550 ms would be stored as 25 tenths and
    // read back as 2500.
    if (ms % 100 != 0) {
        ShowMessageId(kMsgRemotePeriodStep, interactive, dialog);
        FocusField(&record.pms, interactive);
        return 0;
    }
    return 1;
}

void FTRAME4::StoreToNode() {
    FTRAME::StoreToNode();
    Etrame* frame = CurrentFrame();
    if (frame == nullptr || record.deporte != 1)
        return;
    // 2 s 500 ms gives 25 tenths; 25 << 8 is 6400, and the remote bit makes it 6401 (0x1901). The
    // range check in Validate is what keeps the cast from losing bits: 256 tenths would no longer
    // fit.
    frame->specifiq = static_cast<uint16_t>(((RemotePeriodMs() / 100) << 8) + 1);
    frame->periodTicks = 0;
}

void FTRAME6::CreateBox(CWnd* parent) {
    CreateBoxOf<B304>(parent);
}

void FTRAME6::EnableControls() {
    FTRAME::EnableControls();
    if (dialog != nullptr)
        dialog->CBshow(dialog->GetNumCB(&record.deporte));
    RemoteChanged();
    CyclicChanged();
    PriorityChanged();
}

// Clears both other marks before CyclicChanged runs. With cyclic still set, that call would clear
// `deporte` again. Without a dialog nothing happens, whereas CyclicChanged updates the record even
// then.
void FTRAME6::RemoteChanged() {
    if (dialog == nullptr)
        return;
    const int cyclic = dialog->GetNumCB(&record.cyclique);
    const int priority = dialog->GetNumCB(&record.prioritaire);
    if (record.deporte == 1) {
        dialog->CBdisable(cyclic);
        dialog->CBdisable(priority);
        record.cyclique = 0;
        record.prioritaire = 0;
        dialog->s_to_box(0);
        CyclicChanged();
    } else {
        dialog->CBenable(cyclic);
        dialog->CBenable(priority);
    }
}

void FTRAME6::PriorityChanged() {
    if (dialog == nullptr)
        return;
    const int remote = dialog->GetNumCB(&record.deporte);
    if (record.prioritaire == 1) {
        record.deporte = 0;
        dialog->s_to_box(0);
        dialog->CBdisable(remote);
    } else {
        // The remote box is locked by priority and by cyclic alike, so it is freed only when both
        // are off; CyclicChanged makes the mirror test.
        if (record.cyclique != 1)
            dialog->CBenable(remote);
        dialog->s_to_box(0);
    }
}

void FTRAME6::CyclicChanged() {
    const int remote = dialog != nullptr ? dialog->GetNumCB(&record.deporte) : -1;
    if (record.cyclique == 1) {
        record.deporte = 0;
        if (dialog != nullptr) {
            dialog->s_to_box(0);
            dialog->CBdisable(remote);
        }
        ShowPeriodFields();
    } else {
        if (dialog != nullptr) {
            if (record.prioritaire != 1)
                dialog->CBenable(remote);
            dialog->s_to_box(0);
        }
        HidePeriodFields();
    }
}

namespace {

// The level-2 word of a channel zone: channel in bits 0-3, rack in 4-6, card
// in 7-10.
constexpr uint16_t PackChannel(int32_t channel, int32_t rack, int32_t card) {
    // Channel 5, rack 2, card 3 give 5 + 32 + 384 = 421, which FTRAME5::LoadFromNode splits back
    // into the same three. Larger values are cut to their bits: channel 16 is stored as 0.
    return static_cast<uint16_t>((channel & 0xF) | (rack & 0x7) << 4 | (card & 0xF) << 7);
}

// Whether a zone of `code` on `protocol` is a channel zone.
bool IsChannelZone(uint16_t protocol, uint16_t code) {
    return (protocol == 219 && (code == 0 || code == 1)) ||
           (protocol == 222 && (code == 20 || code == 21));
}

// The kinds of protocol 221 and the one fixed off equipment type 3.
constexpr int kKinds221 = kFrameKindCount;
// The kinds count from 0, so 5 is the sixth.
constexpr int kFixedKind221 = 5;
// The trace mask of the frame store.
constexpr uint32_t kTraceFrameStore = 256;

} // namespace

void FTRAME5::CreateBox(CWnd* parent) {
    CreateBoxOf<B304>(parent);
}

void FTRAME5::LoadFromNode() {
    FTRAME::LoadFromNode();
    Etrame* frame = CurrentFrame();
    if (frame == nullptr)
        return;
    record.evenement = frame->niv2_3;
    record.seuil_evt = frame->niv2_4;
    // Split for whatever zone the frame has, though StoreToNode packs the three values back only
    // for a channel zone.
    record.canal = frame->niv2_5 & 0xF;
    record.rack = (frame->niv2_5 >> 4) & 0x7;
    record.carte = (frame->niv2_5 >> 7) & 0xF;
}

void FTRAME5::EnableControls() {
    FTRAME::EnableControls();
    Eeqt* eqt = CurrentEquipment();
    if (dialog == nullptr || eqt == nullptr || eqt->adresse != 0)
        return;
    const int event = dialog->GetNumCB(&record.evenement);
    dialog->CBshow(event);
    // Runs on protocol 222 as well, so the cyclic box and the threshold follow the loaded mark
    // even though the event box is then hidden.
    EventChanged();
    if (NetProtocol() == 222)
        dialog->CBhide(event);
}

// Whether the threshold is shown depends on the kind as well as on the event mark, so a new kind
// runs EventChanged again.
void FTRAME5::SelectKind() {
    FTRAME::SelectKind();
    EventChanged();
}

void FTRAME5::EventChanged() {
    const int cyclic = dialog != nullptr ? dialog->GetNumCB(&record.cyclique) : -1;
    if (record.evenement == 1) {
        record.cyclique = 0;
        if (dialog != nullptr) {
            dialog->CBhide(cyclic);
            dialog->s_to_box(0);
        }
        ShowThreshold();
    } else {
        if (dialog != nullptr)
            dialog->CBshow(cyclic);
        HideThreshold();
    }
    // Comes last so that the period fields follow the cyclic mark that an event frame has just
    // cleared.
    CyclicChanged();
}

// Kinds 0 and 1 have no threshold, even on an event frame.
void FTRAME5::ShowThreshold() {
    if (record.idtype == 0 || record.idtype == 1) {
        HideThreshold();
        return;
    }
    ShowEditAndLabel(&record.seuil_evt, true);
}

void FTRAME5::HideThreshold() {
    HideEditAndLabel(&record.seuil_evt);
}

void FTRAME5::StoreToNode() {
    FTRAME::StoreToNode();
    Etrame* frame = CurrentFrame();
    if (frame == nullptr || zoneTypeRecord == nullptr)
        return;
    // Both words are written whether or not their controls are shown; without a zone type record
    // neither is.
    frame->niv2_3 = static_cast<uint16_t>(record.evenement);
    frame->niv2_4 = static_cast<uint16_t>(record.seuil_evt);
    // Other zones keep the word the level parameters gave it.
    if (ZoneVariant(*zoneTypeRecord) == 0 && IsChannelZone(NetProtocol(), ZoneCode(*zoneTypeRecord)))
        frame->niv2_5 = PackChannel(record.canal, record.rack, record.carte);
}

void FTRAME7::CreateBox(CWnd* parent) {
    CreateBoxOf<B304>(parent);
}

// Off equipment type 3 the kind is forced here, and EnableControls locks the combo so that it
// cannot be changed.
void FTRAME7::InitRecord() {
    FTRAME::InitRecord();
    if (EqtType() == 3)
        return;
    record.idtype = kFixedKind221;
    if (comContext != nullptr)
        comContext->itemBits[kFixedKind221] = 1;
}

void FTRAME7::EnableControls() {
    FTRAME::EnableControls();
    if (kindCombo != nullptr && EqtType() != 3)
        kindCombo->Disable();
}

void FTRAME7::FillKindCombo() {
    FillKinds(kKinds221, kKinds221 - 1);
}

void FTRAME7::StoreToNode() {
    FTRAME::StoreToNode();
    Etrame* frame = CurrentFrame();
    if (frame == nullptr)
        return;
    // A frame may have no memory descriptor; the trace then reports 0 words.
    Emem* memory = frame->memPtr;
    if (memory != nullptr && EqtType() != 3)
        memory->dataType = 0;
    // The name is an argument, never the format.
    Trace(kTraceFrameStore, "trame %s, nb mot = %d", frameName,
          memory != nullptr ? static_cast<int>(memory->nbWords) : 0);
}
