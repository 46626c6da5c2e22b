/*
 * Checks the connection point identifiers and the cookie and reference handling of
 * ConnectionSinks. Two stack sinks are advised, and their counts show who holds them: the helper
 * takes one reference per connection, and a snapshot takes another until it is cleared.
 */
#include <gtest/gtest.h>

#include "platform/com/connpt.h"

using namespace com;

namespace {

class Sink final : public IUnknown {
public:
    // Answers any interface with the object itself, so Advise succeeds whichever one it asks for.
    HRESULT QueryInterface(const IID&, void** out) override {
        *out = this;
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return refs.Increment(); }
    uint32_t Release() override { return refs.Decrement(); }
    RefCount refs;
};

} // namespace

TEST(ConnectionPoint, IdentifiersAreTheStandardOnes) {
    EXPECT_EQ(GuidToString(IID_IConnectionPointContainer),
              "{B196B284-BAB4-101A-B69C-00AA00341D07}");
    EXPECT_EQ(GuidToString(IID_IConnectionPoint), "{B196B286-BAB4-101A-B69C-00AA00341D07}");
}

TEST(ConnectionPoint, SinksAreKeptUnderCookiesFromOne) {
    Sink a, b;
    uint32_t ca = 0, cb = 0;
    {
        ConnectionSinks sinks;
        ASSERT_EQ(sinks.Advise(&a, &ca), S_OK);
        ASSERT_EQ(sinks.Advise(&b, &cb), S_OK);
        EXPECT_EQ(ca, 1u);
        EXPECT_EQ(cb, 2u);
        EXPECT_EQ(a.refs.Value(), 2u);
        auto snapshot = sinks.Snapshot();
        ASSERT_EQ(snapshot.size(), 2u);
        EXPECT_EQ(snapshot[0].Get(), &a);
        EXPECT_EQ(a.refs.Value(), 3u);
        // Drops the snapshot's references first, so that Unadvise brings the count of a from 2
        // back to 1.
        snapshot.clear();

        EXPECT_EQ(sinks.Unadvise(ca), S_OK);
        EXPECT_EQ(a.refs.Value(), 1u);
        EXPECT_EQ(sinks.Unadvise(ca), CONNECT_E_NOCONNECTION);
        EXPECT_EQ(sinks.Unadvise(99), CONNECT_E_NOCONNECTION);
        EXPECT_EQ(sinks.Count(), 1u);
        uint32_t again = 0;
        ASSERT_EQ(sinks.Advise(&a, &again), S_OK);
        EXPECT_EQ(again, 3u); // cookies are not reused
    }
    // Destroying the helper releases what is still advised.
    EXPECT_EQ(a.refs.Value(), 1u);
    EXPECT_EQ(b.refs.Value(), 1u);
}
