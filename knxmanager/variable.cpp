/*
 * Carries values both ways between a host variable and its KNX group address. A write from the
 * host is encoded to octets, stored as raw text and handed to the interface as a command; octets
 * arriving from the group are decoded into the variable's value, which is pushed to the host with
 * a state code. Elements of a multi-element value share the octet slots of one container, so an
 * element must have been added to its container before it can write. The attribute text is parsed
 * first, since the interface name, type and ranges it yields steer the later steps.
 */
#include "knxmanager/variable.h"

#include "knxmanager/attribute.h"
#include "knxmanager/falconinterface.h"
#include "knxmanager/task.h"
#include "knxmanager/typecoding.h"
#include "knxmanager/valuecoding.h"
#include "platform/base/clock.h"

namespace knx {

const char kContainerName[] = "Contenant pour les MultiVar";
// This name is what marks a placeholder: AddElement and the destructor compare against it before
// they delete an occupant, so no loaded variable may bear it.
const char kPlaceholderName[] = "#dummy";

namespace {

Ranges RangesOf(const CVariable& v) {
    return {v.rawLow, v.rawHigh, v.hostLow, v.hostHigh};
}

// An occupant's slot ends its write text when its index is the last of its own
// count; a placeholder's count is 0, so its slot never does.
bool IsLastOfItsCount(const CVariable& occupant) {
    // With a count of 3, index 2 is the last. A count of 0 gives -1, which no occupant's index
    // equals because AddElement refuses negative ones.
    return occupant.elementIndex == static_cast<int32_t>(occupant.elementCount) - 1;
}

} // namespace

// The other constructors delegate here, so the VARIANT is initialised before DecodeInto or the
// destructor clears it. Its empty type also tells PublishValue that there is no value yet.
CVariable::CVariable() {
    com::VariantInit(&value);
}

CVariable::CVariable(const mgrhost::VariableDescriptor& descriptor, int attributeNumber)
    : CVariable() {
    // The name must be set before the parse, which uses it for the traces, the host's limits and
    // the registration.
    name = UpperCase(descriptor.Name() ? descriptor.Name() : "");
    hostType = descriptor.HostType();
    const char* text = descriptor.Attribute(attributeNumber);
    ParseAttribute(text ? text : "");
}

CVariable::CVariable(const std::string& n, int32_t ht, const std::string& attributeText)
    : CVariable() {
    name = n;
    hostType = ht;
    ParseAttribute(attributeText);
}

CVariable::CVariable(const std::string& n, int32_t ht) : CVariable() {
    name = n;
    hostType = ht;
    writable = true;
}

// Takes the binding from the first element but not its registration, so the destructor does not
// unregister the container's name. With a count of 3 and a first element of index 1, the slots end
// up as placeholder, element, placeholder.
CVariable::CVariable(ContainerOf from) : CVariable() {
    const CVariable& first = *from.first;
    name = kContainerName;
    interfaceName = first.interfaceName;
    groupAddress = first.groupAddress;
    key = first.key;
    hostType = first.hostType;
    type = first.type;
    rawLow = first.rawLow;
    rawHigh = first.rawHigh;
    readable = first.readable;
    elementCount = first.elementCount;
    // Both vectors get their size before the first AddElement, which checks the index against it.
    // Slot i owns octets 2i and 2i + 1.
    elements.assign(elementCount, nullptr);
    slotOctets.assign(2u * elementCount, 0);
    for (int32_t i = 0; i < elementCount; ++i)
        AddElement(new CVariable(i, type));
    // Replaces the placeholder just put in that slot; AddElement frees it.
    AddElement(from.first);
    period = first.period;
    // Built last, because the text depends on which occupant fills each slot.
    rawText = ContainerText();
}

CVariable::CVariable(int32_t index, int32_t t) : CVariable() {
    name = kPlaceholderName;
    key = "Undefined";
    elementIndex = index;
    type = t;
    // Host and raw limits are equal, so a placeholder's value passes unscaled.
    rawLow = hostLow = -32768;
    rawHigh = hostHigh = 32767;
}

CVariable::~CVariable() {
    for (CVariable* occupant : elements)
        if (occupant && occupant->name == kPlaceholderName)
            delete occupant;
    // The flag pairs this call with the registration at the end of ParseAttribute; a variable
    // refused there, or a Disable one, has nothing to undo.
    if (registered && Task().privateHost)
        Task().privateHost->UnregisterVariable(name.c_str());
    com::VariantClear(&value);
}

// Registration comes last, so each refusal on the way sets `failed` and returns with the name
// still unregistered.
void CVariable::ParseAttribute(const std::string& text) {
    attribute = text;
    const ParsedAttribute p = ParseAttributeText(text);
    elementCount = p.elementCount;
    elementIndex = p.elementIndex;
    if (p.invalidIndex) {
        const std::string index = p.indexChar ? std::string(1, p.indexChar) : std::string();
        const std::string count = p.countChar ? std::string(1, p.countChar) : std::string();
        Host()->HostTrace(kTraceError, kTraceKind,
                          "FalconKNX - (@%s) Invalid index : %s should be < at %s\n", name.c_str(),
                          index.c_str(), count.c_str());
        failed = true;
        return;
    }
    if (p.invalidAddress) {
        // Masked to its levels, the address would bind another group: a write to it
        // would switch a device nobody named.
        Host()->HostTrace(kTraceError, kTraceKind,
                          "FalconKNX - (@%s) Invalid group address : %s. Variable ignored\n",
                          name.c_str(), p.addressText.c_str());
        failed = true;
        return;
    }
    interfaceName = p.interfaceName;
    addressText = p.addressText;
    disable = p.disable;
    groupAddress = p.groupAddress;
    key = p.key;

    mgrhost::VarInfo info;
    Host()->InitVarInfo(mgrhost::VarInfo::kSize, &info);
    Host()->GetVarInfo(name.c_str(), &info);
    // The limits are copied out before the info record is released.
    hostLow = info.Low();
    hostHigh = info.High();
    Host()->ReleaseVarInfo(&info);

    type = p.type.type;
    rawLow = p.type.rawLow;
    rawHigh = p.type.rawHigh;
    // A Disable variable may lack a value type, because SendWriteValue returns for it before
    // encoding.
    if (type == kTypeNone && !p.disable) {
        // A variable that could neither decode nor write is not loaded.
        Host()->HostTrace(kTraceError, kTraceKind,
                          "FalconKNX - (@%s) Unknown value type in %s. Variable ignored\n",
                          name.c_str(), text.c_str());
        failed = true;
        return;
    }
    writable = p.writable;
    readable = p.readable;
    period = p.period;
    if (p.disable)
        return; // advised for its changes, never registered
    if (Task().privateHost) {
        Task().privateHost->RegisterVariable(name.c_str());
        registered = true;
    }
}

// Looked up by name at each call and null when no such interface is defined, so callers test the
// result. The map keeps ownership.
CFalconInterface* CVariable::GetInterface() const {
    auto& map = Task().interfaces;
    auto it = map.find(interfaceName);
    return it == map.end() ? nullptr : it->second.get();
}

// Fills a slot that is empty or holds a placeholder. On false neither the slot nor the element has
// changed. The container's octets are left alone in both cases.
bool CVariable::AddElement(CVariable* element) {
    const int32_t index = element->elementIndex;
    if (index < 0 || index >= static_cast<int32_t>(elements.size())) {
        Host()->HostTrace(kTraceError, kTraceKind,
                          "FalconKNX - Error : '%s' index %d out of range for '%s'\n",
                          element->name.c_str(), index, key.c_str());
        return false;
    }
    CVariable*& slot = elements[static_cast<size_t>(index)];
    if (slot && slot->name != kPlaceholderName) {
        Host()->HostTrace(kTraceError, kTraceKind,
                          "FalconKNX - Error : '%s' index %d already used by '%s'\n",
                          element->name.c_str(), index, slot->name.c_str());
        return false;
    }
    // The slot is null or a placeholder here, and deleting null does nothing.
    delete slot;
    slot = element;
    element->container = this;
    return true;
}

// Sends the current value with the given code but leaves `state` as it is, so a pushed 130 does
// not affect the comparison in SetState.
void CVariable::PushState(int32_t code) {
    mgrhost::PushItem item;
    item.Set(name.c_str(), code, value);
    Host()->PushValue(1, &item, 0);
}

// Reports changes only: a second failed read in state 129 pushes nothing and leaves the request
// tick running.
void CVariable::SetState(int32_t code) {
    if (code == state)
        return;
    state = code;
    PushState(code);
    requestTick.store(0, std::memory_order_relaxed);
}

void CVariable::PublishValue() {
    if (!Task().active || value.vt == com::VT_EMPTY)
        return;
    // Set directly rather than through SetState, which would drop a new value arriving while the
    // state is already good.
    state = kStateGood;
    PushState(kStateGood);
}

bool CVariable::RequestRead() {
    CFalconInterface* iface = GetInterface();
    if (!iface) {
        Host()->HostTrace(kTraceError, kTraceKind,
                          "FalconKNX - (@%s) Read not processed. Interface '%s' is not defined\n",
                          name.c_str(), interfaceName.c_str());
        SetState(kStateNotAvailable);
        return false;
    }
    // Tested before the connection, so a suspended interface gives state 128 even when it is also
    // disconnected.
    if (iface->IsSuspended()) {
        Host()->HostTraceMask(kTraceRead,
                              "FalconKNX - (@%s) Read not processed. Interface '%s' is disabled\n",
                              name.c_str(), interfaceName.c_str());
        SetState(kStateDisabled);
        return false;
    }
    if (iface->IsConnected() && iface->IsStackOk()) {
        auto* command = new CPendingReadCommand(this);
        // Once queued, the command is no longer this method's to free; a refused one still is. A
        // refusal leaves the state unchanged here, unlike in SendWriteValue.
        if (iface->QueueCommand(command))
            return true;
        delete command;
        return false;
    }
    SetState(kStateNotAvailable);
    return false;
}

void CVariable::SendReadValue() {
    // Periodic reads start only after group data has arrived once.
    if (!received)
        return;
    Host()->HostTraceMask(kTraceRead, "FalconKNX - (@%s) SendReadValue every %d\n", name.c_str(),
                          static_cast<int>(period));
    RequestRead();
}

bool CVariable::InitialRead(const std::string& n, bool evenReceived) {
    if (interfaceName != n || (received && !evenReceived))
        return false;
    Host()->HostTraceMask(kTraceRead, "FalconKNX - (@%s) Initial read\n", name.c_str());
    return RequestRead();
}

uint32_t CVariable::ElapsedSinceRequest() const {
    // Loaded once, so that the test and the subtraction see the same stamp even if the worker sets
    // a new one between them. The unsigned difference survives the counter's wrap: from 0xFFFFFFF0
    // to 0x10 it gives 32.
    const uint32_t tick = requestTick.load(std::memory_order_relaxed);
    return tick == 0 ? 0 : plat::GetTickCount() - tick;
}

void CVariable::SetRawTextLocked(CFalconInterface* iface, CVariable& target,
                                 const std::string& text) {
    if (iface)
        iface->SetRawText(target, text);
    else
        target.rawText = text; // no worker of that name can read it
}

// Only builds the text; callers store it. In a container of two, slot 1 is flagged as the end once
// the element with index 1 and count 2 fills it, but not while a placeholder does.
std::string CVariable::ContainerText() const {
    std::vector<ElementSlot> slots;
    for (size_t i = 0; i < elements.size(); ++i)
        slots.push_back({slotOctets[2 * i], slotOctets[2 * i + 1],
                         elements[i] && IsLastOfItsCount(*elements[i])});
    return ElementWriteText(slots);
}

// The format must take two strings, the name and then the type text. The host gets the old value
// with state 130.
void CVariable::RefuseWrite(const char* format) {
    Host()->HostTrace(kTraceError, kTraceKind, format, name.c_str(), ValueTypeText(type));
    PushState(kStateInvalid);
}

void CVariable::SendWriteValue(const mgrhost::DataChangeItem& item) {
    // A variable without a type, or a Disable one, has nothing to send.
    if (type == kTypeNone || IsDisable() || failed)
        return;
    // Resetting the state first makes a later SetState(128) or SetState(129) differ from it, so
    // each write that cannot be sent is reported, even several in a row.
    state = kStateGood;
    const Encoded encoded = EncodeValue(type, item.Number(), item.Truth(), RangesOf(*this));
    if (encoded.status == EncodeStatus::kInvalidFloat) {
        Host()->HostTrace(kTraceError, kTraceKind,
                          "FalconKNX - (@%s) Write not processed. Invalid value for 16bit float\n",
                          name.c_str());
        PushState(kStateInvalid);
        return;
    }
    if (encoded.status == EncodeStatus::kOutOfRange) {
        RefuseWrite("FalconKNX - (@%s) Write not processed. Value out of range for %s\n");
        return;
    }
    if (encoded.status != EncodeStatus::kOk)
        return;
    CFalconInterface* iface = GetInterface();
    if (IsElementType(type)) {
        if (!container) {
            Host()->HostTrace(kTraceError, kTraceKind,
                              "FalconKNX - (@%s) Write not processed. No parent variable found "
                              "for variable '%s'\n",
                              name.c_str(), name.c_str());
            return;
        }
        // Only this element's slot changes; the others are sent as received.
        std::vector<uint8_t>& octets = container->slotOctets;
        // The element with index 2 owns octets 4 and 5.
        const size_t at = 2 * static_cast<size_t>(elementIndex);
        octets[at] = encoded.octets[0];
        octets[at + 1] = encoded.octets[1];
        const std::string text = container->ContainerText();
        // Container and element both get the whole text: the command is queued for the element,
        // yet has to carry every slot.
        SetRawTextLocked(iface, *container, text);
        SetRawTextLocked(iface, *this, text);
    } else {
        // Stored before the command is queued, since the worker may read it from then on; the
        // traces below print it too.
        SetRawTextLocked(iface, *this, OctetText(encoded.octets.data(), encoded.octets.size()));
    }

    if (!iface) {
        Host()->HostTrace(kTraceError, kTraceKind,
                          "FalconKNX - (@%s) Write not processed. Interface '%s' is not defined\n",
                          name.c_str(), interfaceName.c_str());
        SetState(kStateNotAvailable);
        return;
    }
    if (iface->IsSuspended()) {
        Host()->HostTraceMask(
            kTraceWrite, "FalconKNX - (@%s) Write not process %s. Interface '%s' is disabled\n",
            name.c_str(), rawText.c_str(), interfaceName.c_str());
        SetState(kStateDisabled);
        return;
    }
    if (iface->IsConnected() && iface->IsStackOk()) {
        auto* command = new CPendingWriteCommand(this);
        if (iface->QueueCommand(command)) {
            Host()->HostTraceMask(kTraceWrite, "FalconKNX - (@%s) Write raw value %s\n",
                                  name.c_str(), rawText.c_str());
            return;
        }
        delete command; // the worker has ended: not connected
    }
    Host()->HostTraceMask(kTraceWrite,
                          "FalconKNX - (@%s) Write not process %s. Interface '%s' not connected\n",
                          name.c_str(), rawText.c_str(), interfaceName.c_str());
    // Reached both without a connection and after a refused command.
    SetState(kStateNotAvailable);
}

// Decodes into this variable; false after an invalid 2-octet float (reported
// with state 130 and the old value, and not published).
bool CVariable::DecodeInto(const uint8_t* data, size_t count) {
    const std::optional<Decoded> d = DecodeOctets(type, data, count, RangesOf(*this));
    if (!d)
        return true; // wrong length: the old value is published again
    if (d->invalidFloat) {
        PushState(kStateInvalid);
        return false;
    }
    received = true;
    // Cleared only after the invalid-float return, so the old value is still there to be pushed
    // with state 130.
    com::VariantClear(&value);
    if (d->isBool) {
        value.vt = com::VT_BOOL;
        // COM's true is -1, with all bits set, not 1.
        value.boolVal = static_cast<com::VARIANT_BOOL>(d->number != 0 ? -1 : 0);
    } else {
        value.vt = com::VT_R8;
        value.dblVal = d->number;
    }
    return true;
}

void CVariable::OnGroupData(const com::VARIANT& data) {
    received = true;
    // Any event of the group ends the outstanding request, even one whose payload is then ignored.
    requestTick.store(0, std::memory_order_relaxed);
    if (data.vt != (com::VT_ARRAY | com::VT_UI1))
        return;
    void* raw = nullptr;
    bool publish = true;
    if (data.parray && com::SUCCEEDED(com::SafeArrayAccessData(data.parray, &raw))) {
        const auto* octets = static_cast<const uint8_t*>(raw);
        const size_t count = com::SafeArrayElementCount(data.parray);
        if (IsContainer()) {
            // Needs exactly two octets per slot, 6 for three slots; with another count the slots,
            // the text and the elements stay as they were.
            if (count == slotOctets.size()) {
                slotOctets.assign(octets, octets + count);
                for (size_t i = 0; i < elements.size(); ++i) {
                    CVariable* occupant = elements[i];
                    if (!occupant)
                        continue;
                    occupant->requestTick.store(0, std::memory_order_relaxed);
                    if (occupant->DecodeInto(octets + 2 * i, 2))
                        occupant->PublishValue();
                }
                // Keeps the container's text in step with the octets just received.
                SetRawTextLocked(GetInterface(), *this, ContainerText());
            }
        } else {
            publish = DecodeInto(octets, count);
        }
        com::SafeArrayUnaccessData(data.parray);
    }
    // A container's own value is not filled above, so PublishValue finds it empty and pushes
    // nothing. A single variable is skipped after an invalid float, whose state DecodeInto has
    // already pushed.
    if (publish)
        PublishValue();
}

} // namespace knx
