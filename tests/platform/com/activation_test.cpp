/*
 * Checks how a registered class is found, created and run, using a small widget class and a
 * factory defined here. The fixture opens an apartment and registers the factory; CoCreateInstance
 * then reaches the factory, which makes a widget, and OleRun calls the widget's run hook if it
 * offers one. Reference counts are followed throughout, and the factory's count is checked after
 * the class is revoked. The apartment must be open when TearDown closes it.
 */
#include <gtest/gtest.h>

#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/testing.h"

using namespace com;

namespace {

constexpr CLSID kWidgetClass = {0x12345678, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
// Not registered by the fixture, so a lookup fails unless a test registers it itself.
constexpr CLSID kNobodysClass = {0x87654321, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr IID IID_IWidget = {0xAAAA0001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};

struct IWidget : IUnknown {
    virtual int32_t Runs() = 0;

protected:
    // Protected, so an object cannot be deleted through the interface; Release ends it.
    ~IWidget() = default;
};

// An object that offers the run hook when asked to.
class Widget final : public IWidget, public IRunnableObject {
public:
    explicit Widget(bool runnable, HRESULT runResult)
        : runnable_(runnable), runResult_(runResult) {}
    HRESULT QueryInterface(const IID& iid, void** out) override {
        *out = nullptr;
        // The widget has two interface bases, so the cast decides which address is handed out.
        // IID_IUnknown must give the same pointer each time, as COM compares objects by it, and
        // the IWidget base is the one chosen.
        if (iid == IID_IUnknown || iid == IID_IWidget)
            *out = static_cast<IWidget*>(this);
        else if (iid == IID_IRunnableObject && runnable_)
            *out = static_cast<IRunnableObject*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return refs_.Increment(); }
    uint32_t Release() override {
        // The count is kept in a local because no member may be read after the delete.
        uint32_t n = refs_.Decrement();
        if (n == 0)
            delete this;
        return n;
    }
    HRESULT Run(void*) override {
        ++runs_;
        return runResult_;
    }
    int32_t Runs() override { return runs_; }

private:
    // Private, so a widget can live only on the heap and Release is what destroys it.
    ~Widget() = default;
    // Starts at zero: whoever creates a widget must take a reference before calling anything that
    // might release one.
    RefCount refs_{0};
    bool runnable_;
    HRESULT runResult_;
    int32_t runs_ = 0;
};

// Lives as a fixture member or a local variable, so its Release just counts and never deletes.
class WidgetFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(const IID& iid, void** out) override {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IClassFactory)
            return E_NOINTERFACE;
        *out = this;
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return refs.Increment(); }
    uint32_t Release() override { return refs.Decrement(); }
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) override {
        // Does not touch out, so the null pointer that the aggregation test expects has to come
        // from CoCreateInstance.
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* w = new Widget(runnable, runResult);
        // Holds the widget during the query. If the interface is found the count goes 1, 2 and
        // back to 1, the caller's reference; if it is refused the Release takes it from 1 to 0 and
        // the widget is deleted.
        w->AddRef();
        HRESULT hr = static_cast<IWidget*>(w)->QueryInterface(iid, out);
        static_cast<IWidget*>(w)->Release();
        return hr;
    }
    HRESULT LockServer(int32_t) override { return S_OK; }
    RefCount refs;
    // This and runResult are copied into a widget when it is created, so a change affects later
    // widgets and not existing ones.
    bool runnable = true;
    HRESULT runResult = S_OK;
};

class Activation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        ASSERT_EQ(CoRegisterClassObject(kWidgetClass, &factory, &cookie), S_OK);
    }
    void TearDown() override {
        EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
        // One is the factory's own count; a higher value would mean that a reference taken for the
        // registration or by a test was not given back.
        EXPECT_EQ(factory.refs.Value(), 1u);
        CoUninitialize();
    }
    WidgetFactory factory;
    uint32_t cookie = 0;
};

} // namespace

TEST_F(Activation, CreatesAndRunsARegisteredClass) {
    IUnknown* unknown = nullptr;
    ASSERT_EQ(CoCreateInstance(kWidgetClass, nullptr, CLSCTX_ALL, IID_IUnknown,
                               reinterpret_cast<void**>(&unknown)),
              S_OK);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(OleRun(unknown), S_OK);
    ComPtr<IWidget> widget;
    ASSERT_EQ(unknown->QueryInterface(IID_IWidget, widget.PutVoid()), S_OK);
    // Creating the object did not run it: the single run comes from OleRun.
    EXPECT_EQ(widget->Runs(), 1);
    unknown->Release();

    factory.runnable = false; // no run hook: OleRun succeeds and does nothing
    ASSERT_EQ(CoCreateInstance(kWidgetClass, nullptr, CLSCTX_ALL, IID_IUnknown,
                               reinterpret_cast<void**>(&unknown)),
              S_OK);
    EXPECT_EQ(OleRun(unknown), S_OK);
    unknown->Release();

    factory.runnable = true;
    factory.runResult = E_FAIL; // the hook's failure is OleRun's result
    ASSERT_EQ(CoCreateInstance(kWidgetClass, nullptr, CLSCTX_ALL, IID_IUnknown,
                               reinterpret_cast<void**>(&unknown)),
              S_OK);
    EXPECT_EQ(OleRun(unknown), E_FAIL);
    unknown->Release();
}

TEST_F(Activation, EveryFailureLeavesTheOutPointerNull) {
    // A non-null start value, set again before each call, shows that the null was written by the
    // call.
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(CoCreateInstance(kNobodysClass, nullptr, CLSCTX_ALL, IID_IUnknown, &out),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);

    // Any non-null outer object will do, since the factory refuses aggregation without using it.
    WidgetFactory outer;
    out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(CoCreateInstance(kWidgetClass, &outer, CLSCTX_ALL, IID_IUnknown, &out),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);

    // The class is found here and a widget is made, but it knows no such interface, so the
    // factory's Release destroys it again.
    const IID other = {0xBBBB0001, 0, 0, {0}};
    out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(CoCreateInstance(kWidgetClass, nullptr, CLSCTX_ALL, other, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);

    CoUninitialize(); // no apartment on this thread any more
    out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(CoCreateInstance(kWidgetClass, nullptr, CLSCTX_ALL, IID_IUnknown, &out),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(out, nullptr);
    // Gives TearDown the apartment that it closes. The registration made in SetUp has survived the
    // gap, as TearDown still revokes it with success.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
}

TEST_F(Activation, RevokedClassIsNoLongerFound) {
    WidgetFactory second;
    uint32_t secondCookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kNobodysClass, &second, &secondCookie), S_OK);
    EXPECT_NE(secondCookie, cookie);
    EXPECT_EQ(CoRevokeClassObject(secondCookie), S_OK);
    // A cookie works once; the second revoke finds nothing to remove.
    EXPECT_EQ(CoRevokeClassObject(secondCookie), E_INVALIDARG);
    void* out = nullptr;
    EXPECT_EQ(CoCreateInstance(kNobodysClass, nullptr, CLSCTX_ALL, IID_IUnknown, &out),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(second.refs.Value(), 1u);
}
