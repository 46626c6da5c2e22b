#pragma once
// SCAFFOLDING. The form family bases and form classes not built yet, until
// the equipment and frame parts land: each
// replaces its classes here with the real ones and, once none is left, deletes
// this file and placeholderforms.cpp.
#include <cstdint>
#include <string>
#include <vector>

#include "config/editor/cfgcarte.h"
#include "config/editor/cfgcom.h"
#include "config/editor/formroot.h"
#include "config/editor/fres.h"
#include "config/editor/ftrame.h"
#include "config/editor/ftrame_remote.h"
#include "config/editor/ftrame_data.h"
#include "config/editor/ftrame_legacy.h"
#include "config/editor/fadr.h"
#include "config/editor/fadr5.h"
#include "config/editor/fadr8.h"
#include "config/editor/fadr_data.h"
#include "config/editor/fadr_point.h"
#include "config/editor/fadr1.h"
#include "config/editor/fadr2.h"
#include "config/editor/fadr10.h"
#include "config/equipment/feqt.h"
#include "config/equipment/feqt_option.h"
#include "config/equipment/feqt_ip.h"
#include "config/equipment/feqt_gateway.h"
#include "config/equipment/feqt_datatable.h"
#include "config/equipment/feqt_address.h"
#include "config/equipment/feqt_address5.h"
#include "config/equipment/feqt_timestamp.h"
#include "config/equipment/feqt_legacy.h"
#include "config/equipment/feqt_cards.h"
#include "config/equipment/feqt_phone.h"
#include "config/equipment/feqt_redundant.h"
#include "config/equipment/feqt_bridge.h"
#include "config/equipment/feqt_typed.h"
#include "config/equipment/feqt_redundant3.h"
#include "config/model/context/comwindow.h"
#include "config/editor/fresboard.h"
#include "config/editor/fresparam.h"
#include "config/editor/fresserial.h"
#include "config/editor/fresstation.h"
#include "config/editor/freslink.h"

// The forms a placeholder Run was called on: "<class> <mode>" each.
extern std::vector<std::string> placeholderRuns;

// A placeholder's Run opens no dialog: it records "<class> <mode>" in
// placeholderRuns and returns 0.
int RunPlaceholder(FBASE_COM& form, CWnd* parent, int mode);

// A placeholder form class: derives from its family base and answers its name.
#define QX_PLACEHOLDER_FORM(name, base)                                                            \
    class name : public base {                                                                     \
    public:                                                                                        \
        const char* ClassName() const override { return #name; }                                   \
        int Run(CWnd* parent, int mode) override { return RunPlaceholder(*this, parent, mode); }   \
    }


