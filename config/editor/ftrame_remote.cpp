/*
 * Keeps the remote mark of a frame in step with its cyclic and priority marks while the default
 * frame dialog is open. Each form adds its own step after the base setup and then reacts to
 * changes of the marks. The shared `record` is settled first, and s_to_box and the enabling of
 * controls follow from it. The marks are tested against 1, so any other value counts as off.
 */
#include "config/editor/ftrame_remote.h"

#include "config/model/elements.h"
#include "config/views/trame/tramedialogs.h"

namespace {

// Enables or disables the three period edits.
void EnablePeriodEdits(BOX& dialog, TrameRecord& record, bool enable) {
    // Edits are looked up by the address of their record field, so a copy of the record would not
    // match.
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

// A frame that stops being cyclic also stops being remote, and its remote box disappears with the
// period fields.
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

// Locks the period only for a remote read, after taking it from the network; once `deporte` is off
// the three edits are freed again.
void FTRAME3::RemoteChanged() {
    if (record.deporte != 1) {
        if (dialog != nullptr)
            EnablePeriodEdits(*dialog, record, true);
        return;
    }
    // A remote cyclic write keeps its own period.
    if (record.lec_cyclique != 1)
        return;
    if (Eres* net = CurrentNetwork())
        SetPeriod(net->specifiq);
    if (dialog != nullptr) {
        EnablePeriodEdits(*dialog, record, false);
        dialog->s_to_box(0);
    }
}

void FTRAME6::CreateBox(CWnd* parent) {
    CreateBoxOf<B304>(parent);
}

void FTRAME6::EnableControls() {
    FTRAME::EnableControls();
    if (dialog != nullptr)
        dialog->CBshow(dialog->GetNumCB(&record.deporte));
    // The three handlers run in turn because each one locks or frees boxes for its own mark only.
    RemoteChanged();
    CyclicChanged();
    PriorityChanged();
}

void FTRAME6::RemoteChanged() {
    if (dialog == nullptr)
        return;
    const int cyclic = dialog->GetNumCB(&record.cyclique);
    const int priority = dialog->GetNumCB(&record.prioritaire);
    if (record.deporte == 1) {
        dialog->CBdisable(cyclic);
        dialog->CBdisable(priority);
        // Both marks must be 0 before CyclicChanged: a cyclic mark still set would clear
        // `deporte`, and a priority mark would keep the remote box from being enabled.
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
        if (record.cyclique != 1)
            dialog->CBenable(remote);
        dialog->s_to_box(0);
    }
}

// Cyclic clears and locks remote but leaves priority alone. If both cyclic and priority are set,
// clearing cyclic keeps the remote box locked until priority is cleared too.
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
