// The manager's own framework objects: parameter records and their lifetimes, frame
// names and data, and what a request records.
#include <gtest/gtest.h>

#include "host/mx32/framework_impl.h"

namespace {

// Open sets and live records are counted apart, so a leak of either shows by itself.
TEST(MxFrameworkObjects, ParameterRecordsAreCountedUntilFreed) {
    mx32::ManagerNetwork net("N1");
    net.SetParameter(0, 1, 7);
    net.SetTextParameter(1, "file.cnf");
    MxParameterSet set = nullptr;
    ASSERT_EQ(0, net.OpenNetworkParameters(&set));
    EXPECT_EQ(1, net.OpenSets());
    MxNetworkParameter* a = nullptr;
    MxNetworkParameter* b = nullptr;
    MxNetworkParameter* c = nullptr;
    // The arguments after the set are index and type: type 1 gives the number in value, and type
    // 23 gives the string in text.
    ASSERT_EQ(0, net.ReadNetworkParameter(set, 0, 1, &a));
    EXPECT_EQ(7, a->value);
    ASSERT_EQ(0, net.ReadNetworkParameter(set, 1, 23, &b));
    EXPECT_STREQ("file.cnf", b->text);
    // Absent, wrong type, or a set never opened.
    EXPECT_NE(0, net.ReadNetworkParameter(set, 2, 1, &c));
    // A failed read leaves the caller's pointer alone and, as the count of two below shows,
    // creates no record.
    EXPECT_EQ(nullptr, c);
    EXPECT_NE(0, net.ReadNetworkParameter(set, 0, 23, &c));
    EXPECT_NE(0, net.ReadNetworkParameter(reinterpret_cast<MxParameterSet>(99), 0, 1, &c));
    EXPECT_EQ(2, net.LiveRecords());
    net.FreeNetworkParameter(a);
    net.FreeNetworkParameter(b);
    net.CloseNetworkParameters(set);
    EXPECT_EQ(0, net.LiveRecords());
    EXPECT_EQ(0, net.OpenSets());
    CString name;
    net.GetNetworkName(name);
    EXPECT_STREQ("N1", name.c_str());
}

TEST(MxFrameworkObjects, FrameNameIsCutAt32AndDataReplacedWhole) {
    mx32::ManagerNetwork net("N");
    mx32::ManagerEqt eqt(&net);
    // The equipment reaches its owner through the driver object registered on the manager's
    // network, so it has none until SetDriver is called.
    EXPECT_EQ(nullptr, eqt.GetOwnerNetwork());
    _ProtNetwork driverNet(&net);
    net.SetDriver(&driverNet);
    EXPECT_EQ(&driverNet, eqt.GetOwnerNetwork());
    mx32::ManagerFrame frame(&eqt, std::string(40, 'V'), 3);
    CString name;
    frame.GetFrameName(name);
    EXPECT_EQ(32, name.GetLength());
    const uint8_t bytes[3] = {1, 2, 3};
    // No length is passed: the 3 given to the frame's constructor decides how many bytes are read,
    // so the array must hold at least that many.
    frame.SetFrameData(bytes);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), frame.Data());
    EXPECT_EQ(1, frame.SetFrameDataCount());
}

TEST(MxFrameworkObjects, RequestCopiesTheFailureRecordAtTheCall) {
    int32_t record[3] = {1, 3, 4100};
    mx32::ManagerRequest r;
    r.Failure(record);
    // Changed after the call on purpose: a request that kept the pointer would describe 9 instead
    // of 4100.
    record[2] = 9;
    EXPECT_EQ("failure {1, 3, 4100}", r.Describe());
    mx32::ManagerRequest d(5, {1, 2});
    EXPECT_EQ(5, d.Value());
    ASSERT_NE(nullptr, d.WriteValues());
    EXPECT_EQ(2, d.WriteValues()[1]);
    // Two values were given, yet index 10 can be read and is zero, so the buffer is longer than
    // its values and zero-filled.
    EXPECT_EQ(0, d.WriteValues()[10]);
    const uint8_t data[2] = {0xAB, 1};
    d.Data(data, 2);
    EXPECT_EQ("data AB 01", d.Describe());
    EXPECT_EQ(nullptr, mx32::ManagerRequest().WriteValues());
}

} // namespace
