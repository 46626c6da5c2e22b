/*
 * Adjusts the base zone form for two variants that share the box B305E. FADR8 filters the zone
 * kinds on offer and halves counts, while FADR9 makes the local start follow the start and turns
 * one particular last address into the network's real limit.
 */
#include "config/editor/zone/fadr8.h"

#include <cstring>

#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/definitions/defrecords.h"
#include "config/model/tree/elements.h"
#include "config/views/zone/adrdialogs.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxuiu/box.h"

namespace {

// The kernel setting of the advanced mode.
constexpr int kSettingAdvancedMode = 14;
// The data base's top on protocol 211, and past it with the conflict flag.
constexpr uint32_t kDataBaseLast = 30999;
constexpr uint32_t kDataBaseTop = 31999;
constexpr uint32_t kConflictTop = 0x7FFF;

} // namespace

void FADR8::CreateBox(CWnd* parent) {
    CreateBoxOf<B305E>(parent);
}

// The setting and the equipment are looked up on each call. Without a selected equipment, codes 32
// to 34 are not offered.
int FADR8::IsKindAllowed(const Eadr& element) {
    const uint16_t code = element.zoneRecord.Word(defoffsets::kZoneCode);
    if (code >= 40 && code <= 44)
        return GetGblInt(kSettingAdvancedMode) != 0 ? 1 : 0;
    if (code >= 32 && code <= 34) {
        ComWindow* sel = comContext != nullptr ? comContext->cfgcom : nullptr;
        return sel != nullptr && sel->curEqt != nullptr && sel->curEqt->hasConnOptions != 0 ? 1 : 0;
    }
    return 1;
}

// Integer halving: 5 becomes 2. A count of 1 stays, as halving would make it 0.
uint32_t FADR8::AdjustCount(uint32_t count) {
    return count >= 2 ? count / 2 : count;
}

void FADR9::CreateBox(CWnd* parent) {
    CreateBoxOf<B305E>(parent);
}

int FADR9::ApplyZone() {
    if (record != nullptr) {
        static_assert(sizeof record->adrdeb_loc == sizeof record->adrdeb);
        // Copied before the base store runs, so that the store finds the new local start in the
        // record.
        std::memcpy(record->adrdeb_loc, record->adrdeb, sizeof record->adrdeb_loc);
    }
    return FBASE_ADR::ApplyZone();
}

uint32_t FADR9::MaxAddress(uint32_t last) const {
    // 30999 acts as a marker; any other last address is returned unchanged.
    if (last != kDataBaseLast)
        return last;
    // A missing record counts as kind 0 and so gets the higher top.
    const int kind = record != nullptr ? record->idtype : 0;
    if (kind < 1 || kind > 4)
        return kConflictTop;
    ComWindow* sel = comContext != nullptr ? comContext->cfgcom : nullptr;
    const bool conflict = sel != nullptr && sel->curNet != nullptr && sel->curNet->niv2_1 != 0;
    return conflict ? kConflictTop : kDataBaseTop;
}
