/*
 * Two network forms built on FRES, each adding a few values that load, defaults and store move
 * between the dialog record and the current network node after the base has done its part. FRES12
 * handles its values by hand, because the number the user types is kept in origProtocol while
 * protocol stays 13. FRES13 drives all its steps from one row table. With no current network, load
 * and store do no more than the base.
 */
#include "config/editor/network/fresserial.h"

#include "config/editor/kit/formkit.h"
#include "config/model/context/context.h"
#include "config/model/tree/elements.h"
#include "config/model/context/sharedops.h"
#include "config/views/network/resdialogs.h"
#include "host/qxuiu/box.h"
#include "host/qxuiu/messages.h"
#include "platform/base/format.h"

namespace {

// The protocol numbers a protocol-13 network may carry besides 13 itself.
constexpr int32_t kFirstFreeProtocol = 10000;
constexpr int32_t kLastFreeProtocol = 19999;

// Load, defaults, store and the fit check all walk these rows, so a row added here takes part in
// all four.
const formkit::MapRow<ResRecord, Eres> kAddressRows[] = {
    {.field = &ResRecord::ute_adr_pc, .word = &Eres::niv2_1, .def = 1},
    {.field = &ResRecord::ute_nb_adr, .word = &Eres::niv2_2, .def = 1}};

} // namespace

// FRES12.

void FRES12::CreateBox(CWnd* parent) {
    CreateBoxOf<B302J>(parent);
}

void FRES12::LoadFromNode() {
    FRES::LoadFromNode();
    if (Eres* net = CurrentNetwork()) {
        record.noprotoc = net->origProtocol;
        record.usebuiltinserial = net->netOptions[0] == 1 ? 1 : 0;
    }
}

void FRES12::SetDefaults() {
    FRES::SetDefaults();
    record.noprotoc = 13;
    record.usebuiltinserial = 0;
}

int FRES12::Validate(int interactive) {
    // Compared as typed (5 digits), before any cut to the 16-bit word.
    const int32_t n = record.noprotoc;
    // 13 passes, and so do 10000 to 19999; 9999 and 20000 are refused. The upper bound also keeps
    // an accepted number within the 16 bits of origProtocol.
    if (n != 13 && (n < kFirstFreeProtocol || n > kLastFreeProtocol)) {
        if (comContext != nullptr)
            comContext->interactive = interactive;
        char first[kMesBoxSize];
        char second[kMesBoxSize];
        // Room for two full texts, the two slashes and the terminator.
        char text[2 * kMesBoxSize + 2];
        plat::FormatTo(text, sizeof text, "%s//%s", MesBox(kMsgProtocolNumber, first),
                       MesBox(kMsgProtocolNumberRange, second));
        ShowErrorText(text, interactive, dialog);
        if (interactive == 1)
            if (Edit* edit = FieldEdit(&record.noprotoc))
                edit->SetFocus();
        return 0;
    }
    return FRES::Validate(interactive);
}

void FRES12::StoreToNode() {
    FRES::StoreToNode();
    if (Eres* net = CurrentNetwork()) {
        net->protocol = 13;
        net->origProtocol = static_cast<uint16_t>(record.noprotoc);
        // The inverse of the option: usebuiltinserial 1 stores 0 here and 1 in netOptions[0], the
        // word LoadFromNode reads back.
        net->par_niv2 = record.usebuiltinserial != 1 ? 1 : 0;
        net->netOptions[0] = record.usebuiltinserial == 1 ? 1 : 0;
    }
}

// FRES13.

void FRES13::CreateBox(CWnd* parent) {
    CreateBoxOf<B302K>(parent);
}

void FRES13::LoadFromNode() {
    FRES::LoadFromNode();
    if (Eres* net = CurrentNetwork())
        formkit::Load<ResRecord, Eres>(kAddressRows, record, *net);
}

void FRES13::SetDefaults() {
    FRES::SetDefaults();
    formkit::Defaults<ResRecord, Eres>(kAddressRows, record);
}

int FRES13::Validate(int interactive) {
    // The address words are tested only once the base has accepted the record.
    if (FRES::Validate(interactive) != 1)
        return 0;
    return formkit::WordsFit<ResRecord, Eres>(kAddressRows, record, KitUi(interactive, false)) ? 1
                                                                                               : 0;
}

void FRES13::StoreToNode() {
    FRES::StoreToNode();
    if (Eres* net = CurrentNetwork())
        formkit::Store<ResRecord, Eres>(kAddressRows, record, *net);
}
