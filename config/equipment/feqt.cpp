#include "config/equipment/feqt.h"

#include "config/views/eqt/eqtdialogs.h"

void FEQT::CreateBox(CWnd* parent) {
    CreateBoxOf<B303>(parent);
}
