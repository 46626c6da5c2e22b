#include "config/editor/zone/fadr10.h"

#include "config/editor/frame/fbase_trame.h"
#include "config/views/zone/adrdialogs.h"
#include "host/qxuiu/box.h"

namespace {

constexpr const char* kCodingGroup = "gb_codage";
// The coding word: bits 0-1 the address coding, bit 2 the inversion.
constexpr uint16_t kCodingMask = 3;
constexpr uint16_t kInversionBit = 4;
constexpr int32_t kDefaultCoding = 2;

} // namespace

void FADR10::CreateBox(CWnd* parent) {
    CreateBoxOf<B305F>(parent);
}

bool FADR10::HasCoding() const {
    return record != nullptr && (record->idtype == 3 || record->idtype == 4);
}

void FADR10::InitRecord() {
    FBASE_ADR::InitRecord();
    if (record == nullptr)
        return;
    if (!HasCoding() || frameForm == nullptr) {
        record->codage_addresse = 0;
        return;
    }
    const uint16_t word = frameForm->zoneCoding;
    record->codage_addresse = word & kCodingMask;
    record->codage_inversion = (word & kInversionBit) != 0 ? 1 : 0;
    if (record->codage_addresse < 1 || record->codage_addresse > 3) {
        record->codage_addresse = kDefaultCoding;
        record->codage_inversion = 0;
    }
}

void FADR10::SetCodingTexts() {
    FBASE_ADR::SetCodingTexts();
    if (dialog == nullptr || HasCoding())
        return;
    HideGroup(kCodingGroup);
}

int FADR10::ApplyZone() {
    if (FBASE_ADR::ApplyZone() != 1)
        return 0;
    // Written once the zone is stored: a refused store leaves the word as
    // it was, like the frame record that Cancel puts back.
    frameForm->zoneCoding =
        HasCoding() ? static_cast<uint16_t>((record->codage_addresse & kCodingMask) |
                                            (record->codage_inversion == 1 ? kInversionBit : 0))
                    : 0;
    return 1;
}
