/*
 * Moves the settings of the link and folder network forms between a dialog's record and the
 * current network node. Simple forms hand a table of mapping rows to FBASE_LINK, whose load,
 * defaults and store all walk it; others pack their fields into the node's text with '#' between
 * them, or into the bytes of the level-2 words. A store lets the base write first and adds the
 * form's own values after it. Validation stops at the first refusal, and in modify mode the text
 * stored in the node also counts in what is written back.
 */
#include "config/editor/network/freslink.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "config/editor/kit/keptext.h"
#include "config/editor/kit/levelparams.h"
#include "config/model/commdat_codec/decimal.h"
#include "config/model/context/context.h"
#include "config/model/tree/elements.h"
#include "config/model/tree/names.h"
#include "config/model/context/sharedops.h"
#include "config/views/network/resdialogs.h"
#include "host/qxuiu/box.h"
#include "platform/base/file.h"
#include "platform/base/format.h"

namespace {

using Row = formkit::MapRow<ResRecord, Eres>;
using Bounds = formkit::BoundsRow<ResRecord>;
using formkit::Policy;

// The longest protocol-302 text read.
constexpr size_t kTextParamMax = 260;
// The bytes of the configuration folder that the five level-2 words carry.
constexpr size_t kPathWordBytes = 10;

// Each address byte takes a whole word of its own, so the four bytes and the period use up all
// five level-2 words.
const Row kAddressRows[] = {
    {.field = &ResRecord::tcpip_1, .word = &Eres::niv2_1},
    {.field = &ResRecord::tcpip_2, .word = &Eres::niv2_2},
    {.field = &ResRecord::tcpip_3, .word = &Eres::niv2_3},
    {.field = &ResRecord::tcpip_4, .word = &Eres::niv2_4},
    {.field = &ResRecord::reconnect_period, .word = &Eres::niv2_5, .def = 10}};

// The same two words hold address bytes in kAddressRows; what niv2_1 means depends on the form
// that owns the node.
const Row kPortSilenceRows[] = {
    {.field = &ResRecord::tcpip_port_number, .word = &Eres::niv2_1, .def = 502},
    {.field = &ResRecord::tcpip_silence, .word = &Eres::niv2_2, .def = 30}};

const Row kPortRows[] = {
    {.field = &ResRecord::tcpip_port_number, .word = &Eres::niv2_1, .def = 9900}};

const Bounds kAddressBytes[] = {
    {.field = &ResRecord::tcpip_1, .high = 255, .message = kMsgAddressByte, .policy = Policy::E},
    {.field = &ResRecord::tcpip_2, .high = 255, .message = kMsgAddressByte, .policy = Policy::E},
    {.field = &ResRecord::tcpip_3, .high = 255, .message = kMsgAddressByte, .policy = Policy::E},
    {.field = &ResRecord::tcpip_4, .high = 255, .message = kMsgAddressByte, .policy = Policy::E}};

// The port is compared as the dialog's 32-bit number, before any cut.
const Bounds kPortBounds[] = {{.field = &ResRecord::tcpip_port_number,
                               .high = 65535,
                               .message = kMsgPortRange,
                               .policy = Policy::E}};

// The target word niv2_2 has 16 bits, so 65535 is the largest silence time it can hold.
const Bounds kSilenceBounds[] = {{.field = &ResRecord::tcpip_silence,
                                  .high = 65535,
                                  .message = kMsgAboveWord,
                                  .policy = Policy::E}};

// A decimal field as "%d" reads it: an optional sign, then digits; false when
// there is no digit. The value is held within 32 bits.
bool ReadField(const char* text, size_t end, size_t& at, int32_t& value) {
    // The cap is one above INT32_MAX so that -2147483648 can still be reached; a positive
    // 3000000000 is held at 2147483648 here and lowered to 2147483647 below.
    const Decimal d = ReadDecimal(text + at, end - at, static_cast<int64_t>(INT32_MAX) + 1);
    at += d.length;
    if (!d.digits)
        return false;
    // The magnitude's cap is 2^31: a negative value holds at INT32_MIN.
    if (d.negative)
        value = static_cast<int32_t>(-d.magnitude);
    else
        value = static_cast<int32_t>(d.magnitude > INT32_MAX ? INT32_MAX : d.magnitude);
    return true;
}

} // namespace

namespace {

// The seven numbers of a protocol-302 text into `fields`: the offset of the
// password after them, or npos when a number does not parse (the fields
// read before it are set).
size_t ReadLinkNumbers(const char* text, size_t end, int32_t* const (&fields)[7]) {
    // Every number needs a '#' after it, the seventh included. "10#0#0#1#10#1#0#" gives offset 16,
    // the end of the text, which means an empty password; without the last '#' the result is npos.
    size_t at = 0;
    for (int32_t* field : fields) {
        // The field is written before the separator is tested, so "7x" sets it to 7 and then
        // fails.
        if (!ReadField(text, end, at, *field) || at >= end || text[at] != '#')
            return std::string_view::npos;
        ++at;
    }
    return at;
}

} // namespace

// A null text leaves the record untouched, whereas SplitDcfText treats null as an empty text.
void ReadLinkText(const char* text, ResRecord& r) {
    if (text == nullptr)
        return;
    size_t end = strnlen(text, kTextParamMax);
    int32_t* const fields[] = {&r.tcpip_1,          &r.tcpip_2,      &r.tcpip_3,  &r.tcpip_4,
                               &r.reconnect_period, &r.bSessionMode, &r.bPassword};
    const size_t at = ReadLinkNumbers(text, end, fields);
    // On a failed parse the password already in the record stays, while numbers read before the
    // failure keep their new values.
    if (at == std::string_view::npos)
        return;
    // What is left after the numbers is the password, '#' characters included; it is cut to leave
    // room for the final NUL.
    size_t n = end - at;
    if (n > sizeof r.sPassword - 1)
        n = sizeof r.sPassword - 1;
    std::memcpy(r.sPassword, text + at, n);
    r.sPassword[n] = '\0';
}

// The numbers go into a scratch array only to find where the password starts. The result is a view
// into `text`, not cut to the record's field, and it holds only until that text is rewritten.
std::string_view LinkTextPassword(const char* text) {
    if (text == nullptr)
        return {};
    size_t end = strnlen(text, kTextParamMax);
    int32_t numbers[7];
    int32_t* const fields[] = {&numbers[0], &numbers[1], &numbers[2], &numbers[3],
                               &numbers[4], &numbers[5], &numbers[6]};
    const size_t at = ReadLinkNumbers(text, end, fields);
    if (at == std::string_view::npos)
        return {};
    return std::string_view(text + at, end - at);
}

void WriteLinkText(const ResRecord& r, char* text, size_t size) {
    WriteLinkText(r, std::string_view(r.sPassword, strnlen(r.sPassword, sizeof r.sPassword - 1)),
                  text, size);
}

void WriteLinkText(const ResRecord& r, std::string_view password, char* text, size_t size) {
    // Copied first: the password may lie in `text` itself.
    char kept[kTextParamMax + 1];
    const size_t n = password.size() < kTextParamMax ? password.size() : kTextParamMax;
    std::memcpy(kept, password.data(), n);
    kept[n] = '\0';
    plat::FormatTo(text, size, "%d#%d#%d#%d#%d#%d#%d#%s", r.tcpip_1, r.tcpip_2, r.tcpip_3,
                   r.tcpip_4, r.reconnect_period, r.bSessionMode, r.bPassword, kept);
    // The copy on the stack held the password.
    volatile char* p = kept;
    // The clearing goes through a volatile pointer because plain writes to a buffer about to go
    // out of scope may be optimized away.
    for (size_t i = 0; i < sizeof kept; ++i)
        p[i] = 0;
}

void SplitDcfText(const char* text, ResRecord& r) {
    if (text == nullptr)
        text = "";
    size_t end = strnlen(text, kTextParamMax);
    // Without a '#' the whole text is the folder and the project becomes empty. A later '#' stays
    // in the project: "a#b#c" gives "a" and "b#c".
    const char* hash = static_cast<const char*>(std::memchr(text, '#', end));
    size_t pathLength = hash != nullptr ? static_cast<size_t>(hash - text) : end;
    std::string path(text, pathLength);
    SetField(r.DcfPath, path.c_str());
    std::string project = hash != nullptr ? std::string(hash + 1, text + end) : std::string();
    SetField(r.DcfProject, project.c_str());
}

void JoinDcfText(const ResRecord& r, char* text, size_t size) {
    JoinDcfText(std::string_view(r.DcfPath, strnlen(r.DcfPath, sizeof r.DcfPath - 1)),
                std::string_view(r.DcfProject, strnlen(r.DcfProject, sizeof r.DcfProject - 1)),
                text, size);
}

void JoinDcfText(std::string_view path, std::string_view project, char* text, size_t size) {
    // Joined apart first: both parts may lie in `text` itself.
    std::string joined;
    joined.reserve(path.size() + 1 + project.size());
    // The '#' is written even when the project is empty, so the split finds the same two parts
    // again.
    joined.append(path).append("#").append(project);
    plat::FormatTo(text, size, "%s", joined.c_str());
}

bool HoldsSeparator(const char* text) {
    return text != nullptr && (std::strpbrk(text, ",\"#") != nullptr || HasControlCharacter(text));
}

// FBASE_LINK.

void FBASE_LINK::BindControls() {
    BindNameCombo(true);
}

void FBASE_LINK::LoadFromNode() {
    FBASE_RES::LoadFromNode();
    if (Eres* net = CurrentNetwork())
        formkit::Load<ResRecord, Eres>(Rows(), record, *net);
}

void FBASE_LINK::SetDefaults() {
    FBASE_RES::SetDefaults();
    formkit::Defaults<ResRecord, Eres>(Rows(), record);
}

// The form's rows are written last, so their values are the ones that stand in the words they
// name. With the default empty Rows() only the base's store and the cleared type remain.
void FBASE_LINK::StoreToNode() {
    FBASE_RES::StoreToNode();
    if (Eres* net = CurrentNetwork()) {
        ClearNetworkType(*net);
        formkit::Store<ResRecord, Eres>(Rows(), record, *net);
    }
}

// `field` is the address of a record member and serves as the key to its edit, so callers must
// pass the member itself and not a copy. The constant 0 lets them return the refusal directly.
int FBASE_LINK::RefuseField(const void* field, int message, int interactive) {
    ShowMessageId(message, interactive, dialog);
    if (interactive == 1)
        if (Edit* edit = FieldEdit(field))
            edit->SetFocus();
    return 0;
}

int FBASE_LINK::CheckRows(std::span<const Bounds> rows, int interactive) {
    return formkit::Check<ResRecord>(rows, record, record, interactive, KitUi(interactive));
}

int FBASE_LINK::RefuseSeparators(std::initializer_list<char*> texts, int interactive) {
    for (char* text : texts)
        if (HoldsSeparator(text))
            return RefuseField(text, kMsgSeparatorRefused, interactive);
    return 1;
}

// The empty test comes first so that a blank folder gets its own message instead of the one for a
// missing folder.
int FBASE_LINK::CheckFolder(char* field, const char* path, int interactive) {
    if (path[0] == '\0')
        return RefuseField(field, kMsgFolderEmpty, interactive);
    if (!plat::IsDirectory(path))
        return RefuseField(field, kMsgFolderMissing, interactive);
    return 1;
}

// FRES9.

void FRES9::CreateBox(CWnd* parent) {
    CreateBoxOf<B302G>(parent);
}

// Takes the place of FBASE_LINK's load, as this form has no mapping rows; a null from LoadHead
// leaves the folder and project as they are.
void FRES9::LoadFromNode() {
    if (Eres* net = LoadHead(true))
        SplitDcfText(net->textParam, record);
}

void FRES9::SetDefaults() {
    record.activeres = 1;
    editName[0] = '\0';
}

// Outside modify mode, or without a node, the dialog's texts are taken as they stand. The views
// may lie in the record or in the node's text, so they must be used before either one changes.
std::pair<std::string_view, std::string_view> FRES9::KeptDcfText() const {
    const std::string_view path(record.DcfPath, strnlen(record.DcfPath, sizeof record.DcfPath - 1));
    const std::string_view project(record.DcfProject,
                                   strnlen(record.DcfProject, sizeof record.DcfProject - 1));
    const Eres* net = editMode != 0 ? CurrentNetwork() : nullptr;
    if (net == nullptr)
        return {path, project};
    // The node's text split as the load splits it.
    const std::string_view stored(net->textParam, strnlen(net->textParam, sizeof net->textParam));
    const size_t hash = stored.find('#');
    // With no '#', find returns npos and substr(0, npos) yields the whole text as the folder.
    const std::string_view storedPath = stored.substr(0, hash);
    const std::string_view storedProject =
        hash != std::string_view::npos ? stored.substr(hash + 1) : std::string_view();
    return {KeptText(storedPath, record.DcfPath, sizeof record.DcfPath),
            KeptText(storedProject, record.DcfProject, sizeof record.DcfProject)};
}

int FRES9::Validate(int interactive) {
    if (comContext != nullptr)
        comContext->interactive = interactive;
    // The folder tested is the one the store keeps.
    const std::string path(KeptDcfText().first);
    // Separators are refused first because a '#' in the folder would move the split: "C:\a#b" with
    // project "p" is joined as "C:\a#b#p" and would load as "C:\a" and "b#p".
    if (RefuseSeparators({record.DcfPath, record.DcfProject}, interactive) != 1 ||
        CheckFolder(record.DcfPath, path.c_str(), interactive) != 1)
        return 0;
    if (record.DcfProject[0] == '\0')
        return RefuseField(record.DcfProject, kMsgProjectEmpty, interactive);
    // The time-out word is 16-bit: a longer one is refused and reset as the
    // short validation does, and milliseconds off the 50 ms grid, which the
    // store would cut silently; an all-zero one is accepted.
    return ValidateTimeout(interactive, true);
}

void FRES9::StoreToNode() {
    Eres* net = CurrentNetwork();
    if (net == nullptr)
        return;
    StoreHead(*net, true);
    // These views may point into textParam, the very buffer being written; JoinDcfText builds its
    // result apart, which makes that possible.
    const auto [path, project] = KeptDcfText();
    JoinDcfText(path, project, net->textParam, sizeof net->textParam);
}

// FRES14.

void FRES14::CreateBox(CWnd* parent) {
    CreateBoxOf<B302L>(parent);
}

std::span<const Row> FRES14::Rows() const {
    return kAddressRows;
}

int FRES14::Validate(int interactive) {
    if (ShortValidate(kMsgNoNetworkNameShort, interactive) != 1)
        return 0;
    return CheckRows(kAddressBytes, interactive);
}

// FRES15.

void FRES15::CreateBox(CWnd* parent) {
    CreateBoxOf<B302M>(parent);
}

std::span<const Row> FRES15::Rows() const {
    return kPortSilenceRows;
}

int FRES15::Validate(int interactive) {
    // The port is tested before the short validation and the silence time after it, so when both
    // are out of range only the port is reported.
    if (CheckRows(kPortBounds, interactive) != 1 ||
        ShortValidate(kMsgNoNetworkNameShort, interactive) != 1)
        return 0;
    return CheckRows(kSilenceBounds, interactive);
}

// FRES16.

void FRES16::CreateBox(CWnd* parent) {
    CreateBoxOf<B302N>(parent);
}

void FRES16::LoadFromNode() {
    FBASE_LINK::LoadFromNode();
    Eres* net = CurrentNetwork();
    if (net == nullptr)
        return;
    // The session's path is preferred because it is not limited to the ten bytes that the words
    // can carry.
    if (net->configPath[0] != '\0') {
        SetField(record.ConfigPath, net->configPath);
        return;
    }
    // Without the session's path, the bytes of the five words up to the first
    // NUL or '#'.
    const uint16_t words[] = {net->niv2_1, net->niv2_2, net->niv2_3, net->niv2_4, net->niv2_5};
    // The extra zeroed byte keeps the text terminated even when all ten bytes are used.
    char path[kPathWordBytes + 1] = {};
    for (size_t i = 0; i < kPathWordBytes; ++i) {
        // Even positions take the low byte and odd ones the high byte: a first word of 0x3A43
        // gives 'C' (0x43), then ':' (0x3A).
        char c = static_cast<char>(i % 2 == 0 ? words[i / 2] & 0xFF : words[i / 2] >> 8);
        if (c == '\0' || c == '#')
            break;
        path[i] = c;
    }
    SetField(record.ConfigPath, path);
}

void FRES16::SetDefaults() {
    FBASE_LINK::SetDefaults();
    // This default has nine characters, so the ten bytes of the words can hold it whole.
    SetField(record.ConfigPath, "C:\\ZylRio");
}

int FRES16::Validate(int interactive) {
    if (comContext != nullptr)
        comContext->interactive = interactive;
    if (RefuseSeparators({record.ConfigPath}, interactive) != 1 ||
        CheckFolder(record.ConfigPath, record.ConfigPath, interactive) != 1)
        return 0;
    return ShortValidate(kMsgNoNetworkNameShort, interactive);
}

void FRES16::StoreToNode() {
    // The base's store: this form keeps the network type.
    FBASE_RES::StoreToNode();
    Eres* net = CurrentNetwork();
    if (net == nullptr)
        return;
    SetField(net->configPath, record.ConfigPath);
    // The file's five numbers carry the first 10 bytes, low byte first.
    uint8_t bytes[kPathWordBytes] = {};
    // Bytes past a short path stay zero, and the load stops at the first of them. "C:\Cfg" becomes
    // 0x3A43, 0x435C, 0x6766, 0, 0; a path over ten bytes is complete only in configPath.
    std::memcpy(bytes, record.ConfigPath, strnlen(record.ConfigPath, kPathWordBytes));
    uint16_t* words[] = {&net->niv2_1, &net->niv2_2, &net->niv2_3, &net->niv2_4, &net->niv2_5};
    for (size_t i = 0; i < 5; ++i)
        *words[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
}

// FRES17.

void FRES17::CreateBox(CWnd* parent) {
    CreateBoxOf<B3020>(parent);
}

void FRES17::BindControls() {
    FBASE_LINK::BindControls();
    if (editMode == 0)
        if (Edit* edit = FieldEdit(record.sPassword))
            edit->Disable();
    // Runs last and so decides the edit's state: a password flag of 1 enables it again even when
    // editMode is 0.
    UpdatePasswordField();
}

void FRES17::LoadFromNode() {
    FBASE_LINK::LoadFromNode();
    // The base's load copied the node's text, password included, into the
    // specific attributes, which this dialog does not show.
    std::memset(record.Spec_Att, 0, sizeof record.Spec_Att);
    // Comes after the base's load, because a text that does not parse leaves the remaining fields
    // with what they already hold.
    if (Eres* net = CurrentNetwork())
        ReadLinkText(net->textParam, record);
}

// This form supplies no mapping rows, so the inherited defaults do not reach these fields and they
// are set by hand.
void FRES17::SetDefaults() {
    FBASE_LINK::SetDefaults();
    record.tcpip_1 = record.tcpip_2 = record.tcpip_3 = record.tcpip_4 = 0;
    record.reconnect_period = 10;
    record.bSessionMode = 1;
    record.bPassword = 0;
    std::memset(record.sPassword, 0, sizeof record.sPassword);
}

int FRES17::Validate(int interactive) {
    if (comContext != nullptr)
        comContext->interactive = interactive;
    if (RefuseSeparators({record.sPassword}, interactive) != 1 ||
        ShortValidate(kMsgNoNetworkNameShort, interactive) != 1)
        return 0;
    return CheckRows(kAddressBytes, interactive);
}

void FRES17::StoreToNode() {
    FBASE_LINK::StoreToNode();
    Eres* net = CurrentNetwork();
    if (net == nullptr)
        return;
    StoreLevelParams();
    if (editMode == 0) {
        WriteLinkText(record, net->textParam, sizeof net->textParam);
        return;
    }
    // The stored password can be longer than the record's field, so KeptText is given both. Its
    // result may lie in textParam, which WriteLinkText allows by copying the password before it
    // formats.
    WriteLinkText(record,
                  KeptText(LinkTextPassword(net->textParam), record.sPassword,
                           sizeof record.sPassword),
                  net->textParam, sizeof net->textParam);
}

void FRES17::UpdatePasswordField() {
    Edit* edit = FieldEdit(record.sPassword);
    if (record.bPassword == 1) {
        if (edit != nullptr)
            edit->Enable();
        return;
    }
    // The record is emptied before the dialog is refreshed from it; in the other order the edit
    // would go on showing the old password.
    std::memset(record.sPassword, 0, sizeof record.sPassword);
    if (dialog != nullptr)
        dialog->s_to_box(0);
    if (edit != nullptr)
        edit->Disable();
}

// FRES18.

void FRES18::CreateBox(CWnd* parent) {
    CreateBoxOf<B302P>(parent);
}

std::span<const Row> FRES18::Rows() const {
    return kPortRows;
}

int FRES18::Validate(int interactive) {
    if (CheckRows(kPortBounds, interactive) != 1)
        return 0;
    return ShortValidate(kMsgNoNetworkNameShort, interactive);
}

// Adds to the shared store the switching off of the built-in line, which FBASE_LINK's own store
// does not do.
void FRES18::StoreToNode() {
    FBASE_LINK::StoreToNode();
    if (Eres* net = CurrentNetwork())
        TurnBuiltInLineOff(*net);
}
