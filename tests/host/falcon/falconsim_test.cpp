// The simulated KNX communication library, driven as the interface worker drives
// it, without the plug-in.
#include <gtest/gtest.h>

#include <cstdio>

#include <thread>
#include <vector>

#include "host/falcon/testing.h"
#include "platform/base/dynlib.h"
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/connpt.h"
#include "tests/case_names.h"

using namespace com;
using namespace falcon;
using falcon::testing::Step;

namespace {

// What a Sink keeps of one call. The kinds 1, 2 and 3 are the read, write and response
// indications, and 4, 5 and 6 the confirmations in the same order. The value is kept as text made
// during the call, so it stays readable after the caller has cleared its VARIANT.
struct Event {
    int kind;
    uint32_t address;
    int32_t routing;
    int32_t priority;
    std::string data;
};

// Writes a byte array as two-digit upper-case hex with blanks between, so {0x0C, 0x33} gives "0C
// 33" and an empty array gives "". A value of another type gives "vt" and its type number, so
// VT_I4, which is 3, gives "vt3".
std::string Octets(const VARIANT& v) {
    if (v.vt != (VT_ARRAY | VT_UI1))
        return "vt" + std::to_string(v.vt);
    std::string s;
    auto* p = static_cast<uint8_t*>(v.parray->pvData);
    for (uint32_t i = 0; i < SafeArrayElementCount(v.parray); ++i) {
        char b[4];
        std::snprintf(b, sizeof b, "%02X", p[i]);
        s += (i ? " " : "") + std::string(b);
    }
    return s;
}

// Receives the group-data events and records each as an Event, in the order of the calls. The
// tests keep it on the stack or inside an Endpoint, so its count never frees it: whoever advises
// it must unadvise it before it goes out of scope. Once it is unadvised the count must be 1 again,
// which shows that the connection point gave back what it took.
class Sink : public ICustomClientGroupDataEvent {
public:
    // The out pointer is cleared first, so a refused interface leaves null behind. A granted one
    // carries a reference that the caller must release.
    HRESULT QueryInterface(const IID& iid, void** out) override {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_ICustomClientGroupDataEvent)
            return E_NOINTERFACE;
        *out = this;
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return refs.Increment(); }
    // Only counts down. Deleting here would be wrong, since the object is not on the heap.
    uint32_t Release() override { return refs.Decrement(); }
    HRESULT IndicationRead(uint32_t a, int32_t r, int32_t p, VARIANT d) override {
        return Add(1, a, r, p, d);
    }
    HRESULT IndicationWrite(uint32_t a, int32_t r, int32_t p, VARIANT d) override {
        return Add(2, a, r, p, d);
    }
    HRESULT IndicationResponse(uint32_t a, int32_t r, int32_t p, VARIANT d) override {
        return Add(3, a, r, p, d);
    }
    // The confirmations carry one more number than the indications. It is dropped, so that both
    // sorts fit the same Event.
    HRESULT ConfirmationRead(uint32_t a, int32_t r, int32_t p, int32_t, VARIANT d) override {
        return Add(4, a, r, p, d);
    }
    HRESULT ConfirmationWrite(uint32_t a, int32_t r, int32_t p, int32_t, VARIANT d) override {
        return Add(5, a, r, p, d);
    }
    HRESULT ConfirmationResponse(uint32_t a, int32_t r, int32_t p, int32_t, VARIANT d) override {
        return Add(6, a, r, p, d);
    }
    HRESULT Unnamed9(int32_t, int32_t) override { return S_OK; }
    // All six recorded calls end here. The value is turned into text at once and no pointer into
    // the VARIANT is kept.
    HRESULT Add(int kind, uint32_t a, int32_t r, int32_t p, const VARIANT& d) {
        events.push_back(Event{kind, a, r, p, Octets(d)});
        return S_OK;
    }
    RefCount refs;
    std::vector<Event> events;
};

// A one-octet value, to be cleared by the caller.
VARIANT OneOctet(uint8_t octet) {
    VARIANT v;
    VariantInit(&v);
    VariantSetOctets(&v, &octet, 1);
    return v;
}

// Packs a group address as VT_UI2. Such a VARIANT owns no memory, so the tests can pass the result
// straight into a call without clearing it.
VARIANT Address(uint16_t ga) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UI2;
    v.uiVal = ga;
    return v;
}

// One opened interface: connection, group-data object, advised sink.
struct Endpoint {
    ComPtr<IFalconConnection> connection;
    ComPtr<IFalconGroupDataTransfer> group;
    ComPtr<IConnectionPoint> point;
    Sink sink;
    // Zero means that the own sink is not advised. Close relies on this, so a test that unadvises
    // the sink itself must set the cookie back to zero.
    uint32_t cookie = 0;

    // Brings one interface up in the order the calls depend on: the connection is opened and given
    // its id, the group-data object is attached to it, and only then is the sink advised. A failed
    // ASSERT leaves this function alone, and the test that called it carries on.
    void Open(const std::string& text, uint32_t id) {
        ASSERT_EQ(CreateObject(CLSID_FalconConnection, IID_IFalconConnection, connection), S_OK);
        connection->SetMode(5);
        VARIANT s;
        VariantInit(&s);
        VariantSetBstr(&s, text);
        // Starts at -1 so that the later check for 0 shows that Open wrote the value.
        int32_t error = -1;
        ASSERT_EQ(connection->Open(kConnectionTypeIp, s, &error), S_OK);
        VariantClear(&s);
        ASSERT_EQ(error, 0);
        connection->SetUserId(id);
        ASSERT_EQ(CreateObject(CLSID_FalconGroupDataTransfer, IID_IFalconGroupDataTransfer, group),
                  S_OK);
        ComPtr<IUnknown> link;
        // Attach is given the connection's link interface, asked for separately, and not the
        // IFalconConnection pointer.
        ASSERT_EQ(connection->QueryInterface(IID_IFalconConnectionLink, link.PutVoid()), S_OK);
        group->Attach(link.Get());
        ComPtr<IConnectionPointContainer> container;
        ASSERT_EQ(group->QueryInterface(IID_IConnectionPointContainer, container.PutVoid()), S_OK);
        ASSERT_EQ(container->FindConnectionPoint(IID_ICustomClientGroupDataEvent, point.Put()),
                  S_OK);
        ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
    }
    // Advises `other` in place of the endpoint's own sink.
    void AdviseInstead(Sink& other, uint32_t& otherCookie) {
        ASSERT_EQ(point->Unadvise(cookie), S_OK);
        cookie = 0;
        ASSERT_EQ(point->Advise(&other, &otherCookie), S_OK);
    }
    // The sink is unadvised while the connection point is still held, then the objects are
    // released in the reverse order of their making. A second call does nothing, because the point
    // is null by then.
    void Close() {
        if (point && cookie)
            point->Unadvise(cookie);
        point.Reset();
        group.Reset();
        connection.Reset();
    }
};

// Every test runs against one loaded library and one Control, which outlive the single test. What
// keeps the tests apart is SetUp, which resets the Control and enters a fresh apartment, and
// TearDown, which checks that no object was left alive and none released too often.
class FalconSim : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A function-local static, so one library object serves both this suite and
        // FalconFailures. gtest runs this set-up once for each of them, and the second time the
        // library is already loaded.
        static plat::DynamicLibrary loaded;
        library = &loaded;
        if (!library->IsLoaded()) {
            ASSERT_TRUE(library->Load(FALCON_SIM_PATH)) << library->Error();
        }
        // The Control comes from a function looked up by name in the loaded library, so the tests
        // steer the same simulation state that the objects created there use.
        auto install =
            library->Function<falcon::testing::InstallFunction>(falcon::testing::kInstallSymbol);
        ASSERT_NE(install, nullptr);
        control = install();
    }
    static void TearDownTestSuite() {
        // From here on CreateObject answers that the class is not registered, until a later SetUp
        // makes the classes available again.
        control->SetClassAbsent(true);
        // The library stays loaded: its objects live in the process's class table
        // until the process ends.
    }
    void SetUp() override {
        control->Reset();
        control->SetClassAbsent(false);
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        // Taken as a baseline rather than assumed to be zero, so that TearDown compares only what
        // this test made and released.
        liveBefore = control->LiveObjects();
    }
    void TearDown() override {
        // The apartment ends before the count is taken, so that whatever it still held has been
        // let go by then.
        CoUninitialize();
        EXPECT_EQ(control->LiveObjects(), liveBefore);
        EXPECT_EQ(control->OverReleases(), 0u);
    }
    static plat::DynamicLibrary* library;
    static falcon::testing::Control* control;
    size_t liveBefore = 0;
};

plat::DynamicLibrary* FalconSim::library = nullptr;
falcon::testing::Control* FalconSim::control = nullptr;

const char* kIf1 = "Name='If1';IpAddr='192.0.2.10';Port='3671';NAT='0'";
const char* kIf2 = "Name='If2';IpAddr='192.0.2.10';Port='3671';NAT='0'";

} // namespace

TEST_F(FalconSim, OpensAttachesAndHandsTheIdBack) {
    Endpoint a;
    a.Open(kIf1, 42);
    auto calls = control->Calls();
    // At least two, since later calls may be logged as well. Only the first two and their order
    // are pinned: the mode is set before the connection is opened.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, "SetMode 5");
    EXPECT_EQ(calls[1].text, "Open {13BEC8E3-969D-4604-83F4-5EBF418E54F6} " + std::string(kIf1));
    // The way back from the group-data object to its connection: the id set on the connection in
    // Open must come out of what GetConnection returns, which shows that Attach tied the two
    // together.
    ComPtr<IFalconConnection> attached;
    ASSERT_EQ(a.group->GetConnection(attached.Put()), S_OK);
    uint32_t id = 0;
    ASSERT_EQ(attached->GetUserId(&id), S_OK);
    EXPECT_EQ(id, 42u);
    attached.Reset();
    a.Close();
}

TEST_F(FalconSim, ReadOfAKnownValueIsAnsweredWhenTheThreadPumps) {
    Endpoint a;
    a.Open(kIf1, 1);
    control->SetBusValue("192.0.2.10:3671", 0x0903, {0x0C, 0x33});
    int32_t error = -1;
    ASSERT_EQ(a.group->Read(Address(0x0903), 3, 7, &error), S_OK);
    EXPECT_EQ(error, 0);
    // Read only queues the answer. It reaches the sink when the apartment's thread pumps, which is
    // why the sink is still empty here while the wait below already reports a message.
    EXPECT_TRUE(a.sink.events.empty());
    EXPECT_EQ(WaitForEventsOrMessages({}, 0), kWaitMessage);
    PumpMessages();
    ASSERT_EQ(a.sink.events.size(), 1u);
    // The answer to a read comes as a response indication, kind 3, with the value set on the bus
    // above.
    EXPECT_EQ(a.sink.events[0].kind, 3);
    EXPECT_EQ(a.sink.events[0].address, 0x0903u);
    EXPECT_EQ(a.sink.events[0].data, "0C 33");
    // An unknown address is not answered.
    ASSERT_EQ(a.group->Read(Address(0x0904), 3, 7, &error), S_OK);
    PumpMessages();
    EXPECT_EQ(a.sink.events.size(), 1u);
    a.Close();
}

TEST_F(FalconSim, WriteUpdatesTheBusConfirmsAndIndicatesToTheOthers) {
    Endpoint a, b;
    a.Open(kIf1, 1);
    b.Open(kIf2, 2);
    VARIANT data;
    VariantInit(&data);
    // A write takes its octets as text: hex bytes separated by blanks, with a trailing blank
    // allowed. This one must arrive on the bus as the two octets 0C and 33.
    VariantSetBstr(&data, "0x0c 0x33 ");
    int32_t error = -1;
    ASSERT_EQ(a.group->Write(Address(0x0903), 3, 7, 0, data, &error), S_OK);
    EXPECT_EQ(error, 0);
    std::vector<uint8_t> bus;
    ASSERT_TRUE(control->BusValue("192.0.2.10:3671", 0x0903, bus));
    EXPECT_EQ(bus, (std::vector<uint8_t>{0x0C, 0x33}));
    PumpMessages();
    // The writer gets just the confirmation, kind 5, and no echo of its own write. The other
    // interface on the same bus gets the write indication, kind 2.
    ASSERT_EQ(a.sink.events.size(), 1u);
    EXPECT_EQ(a.sink.events[0].kind, 5);
    ASSERT_EQ(b.sink.events.size(), 1u);
    EXPECT_EQ(b.sink.events[0].kind, 2);
    EXPECT_EQ(b.sink.events[0].data, "0C 33");

    // This text is no list of octets. The call itself still succeeds and the refusal comes through
    // the error argument, so a caller has to look at both.
    VariantSetBstr(&data, "21.5");
    ASSERT_EQ(a.group->Write(Address(0x0903), 3, 7, 0, data, &error), S_OK);
    EXPECT_EQ(error, kErrorBadData);
    VariantClear(&data);
    a.Close();
    b.Close();
}

TEST_F(FalconSim, InjectedTelegramReachesTheSinkButNotAfterUnadvise) {
    Endpoint a;
    a.Open(kIf1, 1);
    VARIANT data;
    VariantInit(&data);
    const uint8_t octets[] = {0x01};
    VariantSetOctets(&data, octets, 1);
    control->Inject(2, "192.0.2.10:3671", 0x0101, 6, 3, data);
    PumpMessages();
    ASSERT_EQ(a.sink.events.size(), 1u);
    EXPECT_EQ(a.sink.events[0].kind, 2);
    EXPECT_EQ(a.sink.events[0].routing, 6);
    EXPECT_EQ(a.sink.events[0].priority, 3);

    control->Inject(4, "192.0.2.10:3671", 0x0101, 6, 3, data); // queued
    // The event above is already in the apartment's queue. Taking the sink away before pumping
    // must drop it, so the count of events stays at 1.
    ASSERT_EQ(a.point->Unadvise(a.cookie), S_OK);
    a.cookie = 0;
    PumpMessages();
    EXPECT_EQ(a.sink.events.size(), 1u);
    // Back to 1, so neither the connection point nor the dropped event still holds a reference to
    // the sink.
    EXPECT_EQ(a.sink.refs.Value(), 1u);
    VariantClear(&data);
    a.Close();
}

// A reset forgets every telegram seen so far, however many resets come in a
// row and whichever thread records next: only those recorded since show, in
// their order.
TEST_F(FalconSim, TelegramsAfterAResetAreOnlyThoseRecordedSince) {
    VARIANT data;
    VariantInit(&data);
    // The octet is the low byte of the address, so the telegram for address 4 carries the value
    // logged as "0x04".
    auto inject = [&](uint16_t address) {
        const uint8_t octet = static_cast<uint8_t>(address);
        VariantSetOctets(&data, &octet, 1);
        control->Inject(2, "192.0.2.10:3671", address, 6, 3, data);
        VariantClear(&data);
    };
    auto addresses = [&] {
        std::vector<uint16_t> seen;
        for (const auto& t : control->Telegrams())
            seen.push_back(t.address);
        return seen;
    };
    for (uint16_t a = 1; a <= 3; ++a)
        inject(a);
    EXPECT_EQ(addresses(), (std::vector<uint16_t>{1, 2, 3}));
    control->Reset();
    EXPECT_TRUE(addresses().empty());
    control->Reset(); // nothing recorded between the two
    EXPECT_TRUE(addresses().empty());
    inject(4);
    inject(5);
    EXPECT_EQ(addresses(), (std::vector<uint16_t>{4, 5}));
    const auto telegrams = control->Telegrams();
    EXPECT_EQ(telegrams[0].data, "0x04");
    EXPECT_TRUE(telegrams[1].injected);
    control->Reset();
    // Recording from a second thread right after a reset covers the case where the thread that
    // reset is not the one that records next. The join makes sure the telegram is in before the
    // list is read.
    std::thread other([&] { inject(6); });
    other.join();
    EXPECT_EQ(addresses(), (std::vector<uint16_t>{6}));
    // With a wait of 0 the call answers from what is there already: one telegram is recorded, so
    // asking for one succeeds and asking for two fails.
    EXPECT_TRUE(control->AwaitTelegrams(1, 0));
    EXPECT_FALSE(control->AwaitTelegrams(2, 0));
}

// The log shows each injected value as its octets' text, however long, and any
// other value by its type, also once a reset has parked the entries that the
// next ones are recorded into.
TEST_F(FalconSim, TelegramsShowEveryInjectedValueAsText) {
    // Lengths 1, 2, 16, 17 and 0. The two long ones differ by a single octet and the last has
    // none, whose text is empty.
    const std::vector<std::vector<uint8_t>> octets = {
        {0x0C}, {0xAB, 0x01}, std::vector<uint8_t>(16, 0xA5), std::vector<uint8_t>(17, 0x5A), {}};
    auto text = [](const std::vector<uint8_t>& v) {
        std::string t;
        char hex[8];
        for (uint8_t o : v) {
            // Lower-case hex with 0x before each octet, and a blank before each one but the first:
            // {0xAB, 0x01} gives "0xab 0x01". The sink's text from Octets has another form, so the
            // two cannot be compared.
            std::snprintf(hex, sizeof(hex), t.empty() ? "0x%02x" : " 0x%02x", o);
            t += hex;
        }
        return t;
    };
    // The second round does the same after a Reset, so an entry that kept anything from the first
    // round would show up as a wrong text or a wrong count.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> expected;
        VARIANT data;
        VariantInit(&data);
        for (const auto& v : octets) {
            VariantSetOctets(&data, v.data(), static_cast<uint32_t>(v.size()));
            control->Inject(2, "192.0.2.10:3671", 0x0101, 6, 3, data);
            VariantClear(&data);
            expected.push_back(text(v));
        }
        VariantSetBstr(&data, "not octets");
        control->Inject(3, "192.0.2.10:3671", 0x0102, 6, 3, data);
        VariantClear(&data);
        // A value that is not a byte array is logged by its type number, here "vt=8" for VT_BSTR.
        // Its text does not appear.
        expected.push_back("vt=" + std::to_string(VT_BSTR));
        const auto telegrams = control->Telegrams();
        ASSERT_EQ(telegrams.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(telegrams[i].data, expected[i]) << i;
            // The last entry is the string injected with kind 3, and all before it were injected
            // with kind 2.
            EXPECT_EQ(telegrams[i].kind, i + 1 < expected.size() ? 2 : 3) << i;
            EXPECT_EQ(telegrams[i].gateway, "192.0.2.10:3671") << i;
            EXPECT_TRUE(telegrams[i].injected) << i;
        }
        control->Reset();
    }
}

// Events that reach an apartment before it pumps come in one message, in the
// order they were delivered, each with its own value: short octet strings, one
// longer than the simulation carries as bytes, and a value that is not octets.
TEST_F(FalconSim, EventsQueuedTogetherArriveInOneMessageInOrderWithTheirValues) {
    Endpoint a;
    a.Open(kIf1, 1);
    const std::vector<std::vector<uint8_t>> values = {
        {0x01}, {0x0C, 0x1A}, std::vector<uint8_t>(16, 0xA5), std::vector<uint8_t>(20, 0x5A), {}};
    std::vector<std::string> expected;
    for (size_t i = 0; i < values.size(); ++i) {
        VARIANT data;
        VariantInit(&data);
        VariantSetOctets(&data, values[i].data(), static_cast<uint32_t>(values[i].size()));
        // The expected text is made by the same function that the sink uses, from the same VARIANT
        // and before it is cleared. A difference can then come only from the way the value
        // travelled.
        expected.push_back(Octets(data));
        control->Inject(2, "192.0.2.10:3671", static_cast<uint16_t>(0x0100 + i), 6, 3, data);
        VariantClear(&data);
    }
    VARIANT number;
    VariantInit(&number);
    number.vt = VT_I4;
    number.lVal = 7;
    // The sixth event differs from the others in kind, address and type. It comes last, so a
    // mix-up in the order would show in its address as well as in its value.
    control->Inject(3, "192.0.2.10:3671", 0x0200, 6, 3, number);
    expected.push_back("vt" + std::to_string(VT_I4));

    // Six events, one message: the first posts it and the others join the queue that it will
    // empty.
    EXPECT_EQ(PumpMessages(), 1u);
    ASSERT_EQ(a.sink.events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(a.sink.events[i].data, expected[i]) << i;
        // The addresses run from 0x0100 to 0x0104 for the five octet strings, then 0x0200 for the
        // number.
        EXPECT_EQ(a.sink.events[i].address, i < values.size() ? 0x0100 + i : 0x0200u) << i;
    }
    // The next event posts again.
    VARIANT one;
    VariantInit(&one);
    const uint8_t octet = 0x09;
    VariantSetOctets(&one, &octet, 1);
    control->Inject(2, "192.0.2.10:3671", 0x0300, 6, 3, one);
    VariantClear(&one);
    EXPECT_EQ(PumpMessages(), 1u);
    EXPECT_EQ(a.sink.events.size(), expected.size() + 1);
    a.Close();
}

// Events that arrive while a drain runs are taken by that same drain, in
// order, without a message of their own.
TEST_F(FalconSim, EventsArrivingDuringADrainAreTakenByIt) {
    class FeedingSink final : public Sink {
    public:
        HRESULT IndicationWrite(uint32_t a, int32_t r, int32_t p, VARIANT d) override {
            Add(2, a, r, p, d);
            // Only the first event feeds, otherwise each of the three new ones would start three
            // more. The thread is joined inside the call, so all three are queued before the drain
            // gets control back, and the result does not depend on timing.
            if (events.size() == 1) {
                // Another thread delivers three more meanwhile.
                std::thread([this] {
                    for (uint16_t ga = 0x0102; ga <= 0x0104; ++ga)
                        control->Inject(2, "192.0.2.10:3671", ga, 6, 3, *value);
                }).join();
            }
            return S_OK;
        }
        falcon::testing::Control* control = nullptr;
        // Points at the VARIANT in the test body, which must not be cleared until the pumping is
        // over.
        const VARIANT* value = nullptr;
    };
    Endpoint a;
    a.Open(kIf1, 1);
    FeedingSink feeding;
    feeding.control = control;
    uint32_t cookie = 0;
    a.AdviseInstead(feeding, cookie);
    VARIANT data = OneOctet(0x05);
    feeding.value = &data;
    control->Inject(2, "192.0.2.10:3671", 0x0101, 6, 3, data);
    // One message although four events arrive: the one injected below the apartment's feet at
    // 0x0101 and the three fed from inside its delivery, at 0x0102 to 0x0104.
    EXPECT_EQ(PumpMessages(), 1u);
    ASSERT_EQ(feeding.events.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(feeding.events[i].address, 0x0101 + i) << i;
    EXPECT_EQ(a.point->Unadvise(cookie), S_OK);
    VariantClear(&data);
    a.Close();
}

// A stream that never pauses does not hold the apartment: the drain gives way
// after a bounded number of batches, so that a message posted meanwhile runs,
// and posts itself again for the rest.
TEST_F(FalconSim, EndlessStreamLetsTheApartmentsOtherMessagesRun) {
    class EchoSink final : public Sink {
    public:
        // Each event delivers the next one to this same apartment until told
        // to stop.
        HRESULT IndicationWrite(uint32_t a, int32_t, int32_t, VARIANT d) override {
            // Counted before the next event is injected, so the count covers the current call.
            // Once `stop` is set nothing more is injected and the stream dies out.
            ++calls;
            if (!stop)
                control->Inject(2, "192.0.2.10:3671", static_cast<uint16_t>(a), 6, 3, d);
            return S_OK;
        }
        falcon::testing::Control* control = nullptr;
        bool stop = false;
        int calls = 0;
        int callsAtStop = 0;
    };
    Endpoint a;
    a.Open(kIf1, 1);
    EchoSink echo;
    echo.control = control;
    uint32_t cookie = 0;
    a.AdviseInstead(echo, cookie);
    VARIANT data = OneOctet(0x01);
    control->Inject(2, "192.0.2.10:3671", 0x0101, 6, 3, data);
    VariantClear(&data);
    // Posted after the first event, so it stands behind the drain's message in the queue. It can
    // run only if the drain gives way, and it then notes how many calls there had been up to that
    // point.
    ASSERT_TRUE(CurrentApartment().Post([&echo] {
        echo.stop = true;
        echo.callsAtStop = echo.calls;
    }));
    EXPECT_EQ(PumpMessages(), 3u); // the drain, the message, the drain again
    EXPECT_TRUE(echo.stop);
    // More than one, so the drain did go on through several events before giving way. The exact
    // number is left open.
    EXPECT_GT(echo.callsAtStop, 1);
    EXPECT_EQ(echo.calls, echo.callsAtStop + 1); // the one queued when it stopped
    EXPECT_EQ(a.point->Unadvise(cookie), S_OK);
    a.Close();
}

// Two group-data objects advised from one apartment share its inbox: each
// event reaches the sink of its own object, in order, and the events of an
// object closed before they ran are dropped.
TEST_F(FalconSim, EventsOfTwoObjectsOnOneApartmentReachTheirOwnSinks) {
    Endpoint a;
    a.Open(kIf1, 1);
    Endpoint b;
    b.Open("Name='If5';IpAddr='192.0.2.12';Port='3671';NAT='0'", 5);
    Endpoint c;
    c.Open("Name='If6';IpAddr='192.0.2.13';Port='3671';NAT='0'", 6);
    VARIANT data;
    VariantInit(&data);
    for (int i = 0; i < 6; ++i) {
        const uint8_t octet = static_cast<uint8_t>(i);
        VariantSetOctets(&data, &octet, 1);
        const char* gateways[] = {"192.0.2.10:3671", "192.0.2.12:3671", "192.0.2.13:3671"};
        // The events go round the three gateways: numbers 0 and 3 to the first, 1 and 4 to the
        // second, 2 and 5 to the third. The octet is the number itself, so the sinks' texts show
        // both who got an event and in which order.
        control->Inject(2, gateways[i % 3], static_cast<uint16_t>(0x0100 + i), 6, 3, data);
        VariantClear(&data);
    }
    c.Close(); // its events are still queued
    // Still a single message, since the three objects were advised from the same apartment.
    // Closing one of them leaves the events of the others in place.
    EXPECT_EQ(PumpMessages(), 1u);
    ASSERT_EQ(a.sink.events.size(), 2u);
    ASSERT_EQ(b.sink.events.size(), 2u);
    EXPECT_TRUE(c.sink.events.empty());
    EXPECT_EQ(a.sink.events[0].data, "00");
    EXPECT_EQ(a.sink.events[1].data, "03");
    EXPECT_EQ(b.sink.events[0].data, "01");
    EXPECT_EQ(b.sink.events[1].data, "04");
    a.Close();
    b.Close();
}

// A sink that gives up its connection from inside its first call: the events
// queued behind that call in the same message are not delivered to it.
TEST_F(FalconSim, UnadviseInsideACallDropsTheEventsQueuedBehindIt) {
    class QuittingSink final : public Sink {
    public:
        HRESULT IndicationWrite(uint32_t, int32_t, int32_t, VARIANT) override {
            ++calls;
            // The cookie is zeroed after the first call, so a further call would be counted but
            // would not unadvise a second time.
            if (point && cookie) {
                EXPECT_EQ(point->Unadvise(cookie), S_OK);
                cookie = 0;
            }
            return S_OK;
        }
        // Not a counted reference. The endpoint holds the connection point, and must do so until
        // the pumping is over.
        IConnectionPoint* point = nullptr;
        uint32_t cookie = 0;
        int calls = 0;
    };
    Endpoint a;
    a.Open(kIf1, 1);
    ASSERT_EQ(a.point->Unadvise(a.cookie), S_OK); // the quitting sink is the only one
    a.cookie = 0;
    QuittingSink quitting;
    quitting.point = a.point.Get();
    ASSERT_EQ(a.point->Advise(&quitting, &quitting.cookie), S_OK);
    VARIANT data;
    VariantInit(&data);
    const uint8_t octet = 0x01;
    VariantSetOctets(&data, &octet, 1);
    for (int i = 0; i < 3; ++i)
        control->Inject(2, "192.0.2.10:3671", 0x0101, 6, 3, data);
    VariantClear(&data);
    PumpMessages();
    // Three events were queued and one call is counted: the drain has to look again before each
    // event whether the sink is still advised.
    EXPECT_EQ(quitting.calls, 1);
    EXPECT_EQ(quitting.refs.Value(), 1u);
    a.Close();
}

// Events for an apartment that ended before it ran them are dropped, and so are
// the ones that come after its end; a new apartment on the same thread gets
// the events of the sinks it advises.
TEST_F(FalconSim, EventsForAnEndedApartmentAreDroppedAndANewOneReceives) {
    VARIANT data;
    VariantInit(&data);
    const uint8_t octet = 0x01;
    VariantSetOctets(&data, &octet, 1);
    auto inject = [&] { control->Inject(2, "192.0.2.11:3671", 0x0101, 6, 3, data); };
    std::vector<Event> first;
    std::vector<Event> second;
    // A thread of its own is needed, because the test's thread is already in the apartment that
    // SetUp entered, and this one has to be ended and begun again.
    std::thread worker([&] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        Endpoint a;
        a.Open("Name='If3';IpAddr='192.0.2.11';Port='3671';NAT='0'", 3);
        inject(); // queued for this apartment, never pumped
        CoUninitialize();
        inject(); // after its end
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        Endpoint b;
        b.Open("Name='If4';IpAddr='192.0.2.11';Port='3671';NAT='0'", 4);
        inject();
        PumpMessages();
        // The events are copied out before the endpoints go out of scope with the thread's
        // function, so that they can be checked after the join.
        first = a.sink.events;
        second = b.sink.events;
        a.Close();
        b.Close();
        CoUninitialize();
    });
    worker.join();
    VariantClear(&data);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second.size(), 1u);
}

TEST_F(FalconSim, CallsFromAnotherThreadAreRefusedAndRecorded) {
    Endpoint a;
    a.Open(kIf1, 1);
    HRESULT hr = S_OK;
    // The connection belongs to the apartment of the test's thread. The call from outside must not
    // only fail but also count as a violation, so that a test can notice a caller that ignores the
    // result.
    std::thread other([&] { hr = a.connection->SetMode(5); });
    other.join();
    EXPECT_EQ(hr, RPC_E_WRONG_THREAD);
    EXPECT_EQ(control->Violations(), 1u);
    a.Close();
}

TEST_F(FalconSim, ExtraReleaseIsReported) {
    ComPtr<IFalconConnection> c;
    ASSERT_EQ(CreateObject(CLSID_FalconConnection, IID_IFalconConnection, c), S_OK);
    // Detach takes the pointer out of the ComPtr without releasing it, so the two releases below
    // are the only ones.
    IFalconConnection* raw = c.Detach();
    raw->Release();
    raw->Release(); // one too many: recorded, nothing freed twice
    EXPECT_EQ(control->OverReleases(), 1u);
    // Clears the count of over-releases, which TearDown expects to be zero.
    control->Reset();
}

struct FailureCase {
    Step step;
    const char* label;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "step", c.step, "label", c.label);
}

// FalconSim is already a gtest fixture, so the parameter comes in through WithParamInterface.
// Deriving from TestWithParam as well would bring in the Test base twice.
class FalconFailures : public FalconSim, public ::testing::WithParamInterface<FailureCase> {};

// Walks the whole chain from creating the connection to unadvising with one step set to fail. Each
// checked call stores its result in `seen` and the walk stops at the first failure, so the code
// must come out unchanged, whichever step it was set for.
TEST_P(FalconFailures, EachStepGivesItsCode) {
    const HRESULT code = MakeResult(0x80041234);
    control->Fail(GetParam().step, code);
    HRESULT seen = S_OK;
    ComPtr<IFalconConnection> c;
    ComPtr<IFalconGroupDataTransfer> g;
    ComPtr<IConnectionPointContainer> container;
    ComPtr<IConnectionPoint> point;
    Sink sink;
    uint32_t cookie = 0;
    int32_t error = 0;
    // A lambda called on the spot: its returns leave the walk early, while the check and the
    // clean-up below still run.
    [&] {
        if (FAILED(seen = CreateObject(CLSID_FalconConnection, IID_IFalconConnection, c)))
            return;
        if (FAILED(seen = CreateObject(CLSID_FalconGroupDataTransfer, IID_IFalconGroupDataTransfer,
                                       g)))
            return;
        ComPtr<IUnknown> link;
        c->QueryInterface(IID_IFalconConnectionLink, link.PutVoid());
        g->Attach(link.Get());
        ComPtr<IFalconConnection> attached;
        if (FAILED(seen = g->GetConnection(attached.Put())))
            return;
        if (FAILED(seen = g->QueryInterface(IID_IConnectionPointContainer, container.PutVoid())))
            return;
        if (FAILED(seen = container->FindConnectionPoint(IID_ICustomClientGroupDataEvent,
                                                         point.Put())))
            return;
        if (FAILED(seen = point->Advise(&sink, &cookie)))
            return;
        if (FAILED(seen = g->Read(Address(1), 3, 7, &error)))
            return;
        VARIANT data;
        VariantInit(&data);
        VariantSetBstr(&data, "0x01");
        // The result is kept and looked at only after the VARIANT is cleared, so the string is
        // freed whether the write worked or not.
        seen = g->Write(Address(1), 3, 7, 0, data, &error);
        VariantClear(&data);
        if (FAILED(seen))
            return;
        seen = point->Unadvise(cookie);
        // On success the sink is gone and the clean-up has nothing to do. On failure the cookie
        // stays set.
        if (SUCCEEDED(seen))
            cookie = 0;
    }();
    EXPECT_EQ(seen, code) << GetParam().label;
    // Covers each case that ended after Advise. The scripted failure of Unadvise is lifted first,
    // otherwise this call would fail too and the connection point would still refer to a sink
    // about to go out of scope.
    if (point && cookie) {
        control->Fail(Step::Unadvise, S_OK);
        point->Unadvise(cookie);
    }
}

// Some labels contain blanks, which gtest does not accept in a test name, so they go through
// CaseName.
INSTANTIATE_TEST_SUITE_P(Steps, FalconFailures,
                         ::testing::Values(FailureCase{Step::CreateConnection, "create"},
                                           FailureCase{Step::RunConnection, "run"},
                                           FailureCase{Step::QueryConnection, "query"},
                                           FailureCase{Step::CreateGroupData, "create group"},
                                           FailureCase{Step::RunGroupData, "run group"},
                                           FailureCase{Step::QueryGroupData, "query group"},
                                           FailureCase{Step::GetConnection, "slot 7"},
                                           FailureCase{Step::NoContainer, "container"},
                                           FailureCase{Step::FindConnectionPoint, "find"},
                                           FailureCase{Step::Advise, "advise"},
                                           FailureCase{Step::Read, "read"},
                                           FailureCase{Step::Write, "write"},
                                           FailureCase{Step::Unadvise, "unadvise"}),
                         [](const auto& info) { return qxtest::CaseName(info.param.label); });

TEST_F(FalconSim, AbsentComponentAndRefusals) {
    control->SetClassAbsent(true);
    ComPtr<IFalconConnection> c;
    EXPECT_EQ(CreateObject(CLSID_FalconConnection, IID_IFalconConnection, c), REGDB_E_CLASSNOTREG);
    control->SetClassAbsent(false);

    // The script sets the two ways in which Open reports a failure apart from each other. Here the
    // call succeeds and gives error 17, and after the next script for the same text the call
    // itself fails.
    control->ScriptOpen(kIf1, S_OK, 17);
    ASSERT_EQ(CreateObject(CLSID_FalconConnection, IID_IFalconConnection, c), S_OK);
    VARIANT s;
    VariantInit(&s);
    VariantSetBstr(&s, kIf1);
    int32_t error = 0;
    EXPECT_EQ(c->Open(kConnectionTypeUsb, s, &error), S_OK);
    EXPECT_EQ(error, 17);
    control->ScriptOpen(kIf1, E_FAIL, 0);
    EXPECT_EQ(c->Open(kConnectionTypeUsb, s, &error), E_FAIL);
    VariantClear(&s);

    // With the link absent the connection object still exists, but it refuses the interface that
    // Attach needs.
    control->SetLinkAbsent(true);
    ComPtr<IUnknown> link;
    EXPECT_EQ(c->QueryInterface(IID_IFalconConnectionLink, link.PutVoid()), E_NOINTERFACE);
}

TEST_F(FalconSim, BlockedReadWaitsForRelease) {
    Endpoint a;
    a.Open(kIf1, 1);
    control->BlockReads(true);
    // The read runs on the object's own thread; a helper releases it once held.
    std::thread releaser([&] {
        // Waits until the read is really held before letting it go. A release given too early
        // might find nothing to release, and the read below would then hang.
        while (control->BlockedReads() == 0)
            std::this_thread::yield();
        control->ReleaseReads();
    });
    int32_t error = -1;
    EXPECT_EQ(a.group->Read(Address(5), 3, 7, &error), S_OK);
    // Joined before the endpoint is closed, so that the helper no longer uses the Control when the
    // test goes on.
    releaser.join();
    EXPECT_TRUE(control->AwaitReads(1, 1000));
    control->BlockReads(false);
    a.Close();
}
