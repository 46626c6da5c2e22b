#pragma once
// A KNX variable: one host variable bound to one group address on one KNX
// interface. The same class serves as the container of a multi-element value,
// as the placeholder of a container slot that no element fills yet, and as the
// association variable, which is never bound to KNX.
//
// Everything runs on the host thread except `requestTick`, which the worker
// sets, and `rawText`, which the worker reads under the interface's lock.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "host/mgrhost/records.h"
#include "platform/com/variant.h"

namespace knx {

class CFalconInterface;

constexpr int32_t kStateGood = 0;
constexpr int32_t kStateDisabled = 128;
constexpr int32_t kStateNotAvailable = 129;
constexpr int32_t kStateInvalid = 130;

extern const char kContainerName[];   // "Contenant pour les MultiVar"
extern const char kPlaceholderName[]; // "#dummy"

class CVariable {
public:
    // The common start state, with no name: for tests of the queue.
    CVariable();
    // From a host descriptor: the name in upper case and the chosen attribute.
    CVariable(const mgrhost::VariableDescriptor& descriptor, int attributeNumber);
    // From a configuration change: the name as given (upper case).
    CVariable(const std::string& name, int32_t hostType, const std::string& attribute);
    // The association variable: advised only.
    CVariable(const std::string& name, int32_t hostType);
    // The container of a multi-element value, from its first element, which it
    // places in its slot; the other slots hold placeholders.
    struct ContainerOf {
        CVariable* first;
    };
    explicit CVariable(ContainerOf from);
    // The placeholder of a container slot.
    CVariable(int32_t index, int32_t type);
    // Unregisters the name if it was registered; a container frees the
    // placeholders it still holds (elements belong to the registry).
    virtual ~CVariable();
    CVariable(const CVariable&) = delete;
    CVariable& operator=(const CVariable&) = delete;

    void ParseAttribute(const std::string& text);
    CFalconInterface* GetInterface() const;
    bool AddElement(CVariable* element);
    void SetState(int32_t code);
    void PublishValue();
    bool RequestRead();
    void SendReadValue();
    // With `evenReceived` a variable that already holds a value is read too
    // (the read of an interface that has just connected).
    bool InitialRead(const std::string& name, bool evenReceived = false);
    void SendWriteValue(const mgrhost::DataChangeItem& item);
    uint32_t ElapsedSinceRequest() const;
    void OnGroupData(const com::VARIANT& data);

    bool IsContainer() const { return !elements.empty(); }
    // The address is "Disable": the variable switches its interface.
    bool IsDisable() const { return disable; }

    std::string name;
    std::string interfaceName;
    uint16_t groupAddress = 0;
    std::string addressText;
    bool disable = false; // the address text is "Disable", in any case
    std::string key;      // "%s#%d": interface name and 16-bit group address
    std::string attribute;
    int32_t elementIndex = -1;
    int32_t hostType = 0;
    int32_t type = 0;
    int32_t state = kStateDisabled;
    double rawLow = 0;
    double rawHigh = 0;
    double hostLow = 0;
    double hostHigh = 0;
    bool writable = false;
    bool readable = false;
    bool received = false;
    uint16_t period = 0;
    // Set only once RegisterVariable was called for the name.
    bool registered = false;
    uint8_t elementCount = 0;
    std::vector<CVariable*> elements; // container only
    CVariable* container = nullptr;   // element only
    // The text that a write sends; guarded by the interface's lock. An element's
    // write sends its container's text.
    std::string rawText;
    com::VARIANT value;
    // The tick of the last read or write sent (0: none outstanding). It
    // carries only itself, so it is read and written relaxed: the host thread
    // clears it for every event of the variable, and a plain store lets the
    // variable's line come while the event goes on.
    std::atomic<uint32_t> requestTick{0};
    // The parse ended at the element-index check or at an unknown value type:
    // the variable binds nothing and is not loaded.
    bool failed = false;
    // Container only: the octets of every slot as last received or written.
    std::vector<uint8_t> slotOctets;

private:
    void Bind(const std::string& attributeText);
    void PushState(int32_t code);
    void RefuseWrite(const char* format);
    void SetRawTextLocked(CFalconInterface* iface, CVariable& target, const std::string& text);
    std::string ContainerText() const;
    bool DecodeInto(const uint8_t* data, size_t count);
};

// A tick stamp: 0 means "none", so a stamp taken when the count reads 0 is 1.
inline uint32_t StampTick(uint32_t tick) {
    return tick == 0 ? 1 : tick;
}

} // namespace knx
