/*
 * Audit records are fed as text to OnAuditMessage, and the resulting tree items, node images,
 * table counts, list boxes and message boxes are checked. The fixture registers a pair of list
 * boxes in the shared Refs() before it creates the view, and takes them down in the reverse order.
 * Nodes are found by their text, and the log files are read back once the lists, on destruction,
 * have written their buffers. A parameterised suite fills the network, equipment and frame tables
 * to their limits. The last test sends records through a pipe server, so there the tree is touched
 * under ViewerLock while the server runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "auditviewer/listboxes.h"
#include "auditviewer/pipe_server.h"
#include "auditviewer/tree_view.h"
#include "auditviewer/viewer.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "platform/mfc/testing.h"
#include "platform/pipe/testing.h"
#include "tests/case_names.h"

namespace mxaudit {
namespace {

using plat::mfc::HTREEITEM;
using plat::mfc::TVI_ROOT;

// The two lists behind the references, as the views hold them.
class ListViews : public TraceViewPort, public AuditViewPort {
public:
    // The windows are created before the pointers are published under the lock, so code that finds
    // a view through Refs() finds lists that already have their windows.
    ListViews() {
        trace.CreateWindow();
        audit.CreateWindow();
        plat::CriticalSectionLock lock(ViewerLock());
        Refs().traceView = this;
        Refs().auditView = this;
    }
    // This body runs before the members trace and audit are destroyed, so the references are
    // withdrawn, under the lock, while both lists still exist.
    ~ListViews() override {
        plat::CriticalSectionLock lock(ViewerLock());
        Refs().traceView = nullptr;
        Refs().auditView = nullptr;
    }
    int AddTraceLine(char* payload) override { return trace.AddTraceLine(payload); }
    CListTraceBox* TraceList() override { return &trace; }
    CListAuditBox* AuditList() override { return &audit; }
    CListTraceBox trace;
    CListAuditBox audit;
};

class TreeViewTest : public ::testing::Test {
protected:
    // The log folder is set before the lists exist, and the lists are registered before the view.
    // A failed ASSERT here makes gtest skip the test body, but TearDown still runs.
    void SetUp() override {
        SetLogFolder(temp_.Path());
        lists_ = std::make_unique<ListViews>();
        view_ = std::make_unique<CComTreeView>();
        ASSERT_TRUE(view_->OnCreate());
    }
    // The lists write their buffers when destroyed, so they must go while the log folder still
    // points at temp_. A test may already have reset view_ or lists_; resetting an empty
    // unique_ptr does nothing.
    void TearDown() override {
        view_.reset();
        lists_.reset();
        SetLogFolder("");
    }
    // Audit("ADD_NET", "1.NETA") sends "AUDIT,00000001,00000002,p,ADD_NET,1.NETA" and a line feed.
    // Passing another `end` gives a record that is cut short.
    void Audit(const std::string& command, const std::string& name, const char* end = "\n") {
        std::string record = "AUDIT,00000001,00000002,p," + command + "," + name + end;
        OnAuditMessage(record.c_str());
    }
    // Each parent comes before its children. E3 of NETA is sent after E2 of NETB on purpose: it
    // lands in the right place if the parent is found by name, not if it is taken to be the
    // network last used.
    void Build() {
        Audit("ADD_BRD", "1");
        Audit("ADD_NET", "1.NETA");
        Audit("ADD_NET", "1.NETB");
        Audit("ADD_EQT", "1.NETA.E1");
        Audit("ADD_EQT", "1.NETB.E2");
        Audit("ADD_EQT", "1.NETA.E3");
        Audit("ADD_FRM", "1.NETA.E1.F1");
    }
    std::vector<std::string> Texts(HTREEITEM parent) {
        std::vector<std::string> texts;
        for (HTREEITEM item : view_->Tree().Children(parent))
            texts.push_back(view_->Tree().GetItemText(item));
        return texts;
    }
    // Walks the tree with a stack, so of several equal texts the later sibling is met first; the
    // tests keep their texts distinct. Gives 0 when no item has the text, which callers use to
    // show that a node is absent.
    HTREEITEM Item(const std::string& path) {
        // Finds an item by its text, anywhere in the tree.
        std::vector<HTREEITEM> pending = view_->Tree().Children(TVI_ROOT);
        while (!pending.empty()) {
            HTREEITEM item = pending.back();
            pending.pop_back();
            if (view_->Tree().GetItemText(item) == path)
                return item;
            for (HTREEITEM child : view_->Tree().Children(item))
                pending.push_back(child);
        }
        return 0;
    }
    // Demands the same normal and selected image, so each check of a state also shows that
    // selecting the node would not change its picture.
    int ImageOf(const std::string& path) {
        int image = -1, selected = -1;
        view_->Tree().GetItemImage(Item(path), image, selected);
        EXPECT_EQ(image, selected);
        return image;
    }
    // The lists hold lines in a buffer until they are destroyed, so a test resets lists_ before it
    // reads a log here.
    std::string Log(const char* name) {
        std::string content;
        plat::ReadWholeFile(temp_.File(name), content);
        return content;
    }
    // Declared first and so destroyed last: the folder outlives the lists that write into it.
    plat::testing::TempDir temp_;
    // Records the caption and text of each message box, so tests can count them and compare the
    // words.
    plat::mfc::testing::RecordingMessageSink boxes_;
    std::unique_ptr<ListViews> lists_;
    std::unique_ptr<CComTreeView> view_;
};

TEST_F(TreeViewTest, CreatesTheTreeWithItsTwelveImages) {
    EXPECT_EQ(view_->Tree().Id(), kTreeControlId);
    plat::mfc::CImageList* images = view_->Tree().GetImageList();
    ASSERT_NE(images, nullptr);
    ASSERT_EQ(images->GetImageCount(), 12);
    // The icon numbers do not rise with the positions: 103 stands at 0 and 102 at 2. A list filled
    // in number order would fail here.
    EXPECT_EQ(images->IconAt(0), 103);
    EXPECT_EQ(images->IconAt(2), 102);
    EXPECT_EQ(images->IconAt(9), 131);
    EXPECT_EQ(images->IconAt(10), 130);
}

TEST_F(TreeViewTest, BuildsTheTreeInTheOrderOfTheRecords) {
    Build();
    EXPECT_EQ(Texts(TVI_ROOT), std::vector<std::string>{"1"});
    EXPECT_EQ(Texts(Item("1")), (std::vector<std::string>{"1.NETA", "1.NETB"}));
    EXPECT_EQ(Texts(Item("1.NETA")), (std::vector<std::string>{"1.NETA.E1", "1.NETA.E3"}));
    EXPECT_EQ(Texts(Item("1.NETB")), std::vector<std::string>{"1.NETB.E2"});
    EXPECT_EQ(Texts(Item("1.NETA.E1")), std::vector<std::string>{"1.NETA.E1.F1"});
    EXPECT_EQ(view_->NetworkCount(), 2);
    EXPECT_EQ(view_->EquipmentCount(), 3);
    EXPECT_EQ(view_->FrameCount(), 1);
    EXPECT_EQ(ImageOf("1"), kImageBoard);
    EXPECT_EQ(ImageOf("1.NETA.E1"), kImageEquipment);
    EXPECT_EQ(ImageOf("1.NETA.E1.F1"), kImageFrame);
    EXPECT_TRUE(view_->Tree().IsExpanded(Item("1.NETA.E1"))) << "new items are made visible";
}

TEST_F(TreeViewTest, ASecondBoardIsANewRootThatLaterNetworksGoUnder) {
    Audit("ADD_BRD", "1");
    Audit("ADD_NET", "1.NETA");
    Audit("ADD_BRD", "2");
    Audit("ADD_NET", "2.NETB");
    EXPECT_EQ(Texts(TVI_ROOT), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Texts(Item("2")), std::vector<std::string>{"2.NETB"});
    // A single board record is kept, and it now holds the second board, although the items of both
    // boards stay in the tree.
    EXPECT_STREQ(view_->Board().name, "2");
}

// SET_ERROR and RESET_ERROR do not name a kind, so the dots in the name choose it: "1.NETA" is a
// network, "1.NETA.E1" an equipment, "1.NETA.E1.F1" a frame. The READ and WRITE commands carry the
// kind themselves.
TEST_F(TreeViewTest, StateImagesGoByKindAndExactName) {
    Build();
    Audit("ADD_EQT", "1.X"); // an equipment named with one dot (parent not found)
    Audit("SET_ERROR", "1.X");
    EXPECT_EQ(ImageOf("1.X"), kImageEquipment) << "one dot looks only among networks";
    Audit("SET_ERROR", "1.NETA");
    Audit("SET_ERROR", "1.NETA.E1");
    Audit("SET_ERROR", "1.NETA.E1.F1");
    EXPECT_EQ(ImageOf("1.NETA"), kImageNetworkError);
    EXPECT_EQ(ImageOf("1.NETA.E1"), kImageEquipmentError);
    EXPECT_EQ(ImageOf("1.NETA.E1.F1"), kImageFrameError);
    Audit("RESET_ERROR", "1.NETA.E1.F1");
    EXPECT_EQ(ImageOf("1.NETA.E1.F1"), kImageFrame);
    Audit("READ_NET", "1.NETB");
    Audit("WRITE_EQT", "1.NETB.E2");
    Audit("READ_EQT", "1.NETA"); // never touches networks
    Audit("READ_NET", "1.NOPE");
    Audit("read_net", "1.NETA"); // lower case: ignored
    EXPECT_EQ(ImageOf("1.NETB"), kImageNetworkRead);
    EXPECT_EQ(ImageOf("1.NETB.E2"), kImageEquipmentWrite);
    // Still the error image set earlier: the wrong kind, the unknown name and the lower-case
    // command in between left this network alone.
    EXPECT_EQ(ImageOf("1.NETA"), kImageNetworkError);
    // The latest record wins: a write replaces the error image without a RESET_ERROR before it.
    Audit("WRITE_NET", "1.NETA");
    Audit("READ_EQT", "1.NETA.E3");
    EXPECT_EQ(ImageOf("1.NETA"), kImageNetworkWrite);
    EXPECT_EQ(ImageOf("1.NETA.E3"), kImageEquipmentRead);
}

TEST_F(TreeViewTest, IncompleteRecordsAreIgnored) {
    Audit("ADD_BRD", "1");
    Audit("ADD_NET", "1.NETA", "");          // no line feed: the name is lost
    OnAuditMessage("AUDIT,1,2,p\n");         // no command
    OnAuditMessage("AUDIT,1,2,p,ADD_NET\n"); // no name
    EXPECT_EQ(view_->NetworkCount(), 0);
    // The one item is the board, so none of the three incomplete records added a node.
    EXPECT_EQ(view_->Tree().GetCount(), 1);
    EXPECT_EQ(boxes_.Count(), 0u) << "a missing field is ignored without a word";
}

TEST_F(TreeViewTest, AnUnknownCommandIsIgnoredWithAMessageNamingIt) {
    Audit("ADD_BRD", "1");
    Audit("UNKNOWN", "1.NETA");
    Audit("add_net", "1.NETA"); // commands are compared exactly
    // The hex escape ends at '[', which is no hex digit, so the command is the byte 1B followed by
    // "[2J". It has no name field, yet it is reported, while ADD_NET without a name is passed over
    // in silence: the command is judged before the name.
    OnAuditMessage("AUDIT,1,2,p,\x1B[2J\n"); // no name, and bytes a terminal would act on
    EXPECT_EQ(view_->NetworkCount(), 0);
    EXPECT_EQ(view_->Tree().GetCount(), 1);
    auto calls = boxes_.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].caption, "MxAudit");
    EXPECT_EQ(calls[0].text, "unknown audit command 'UNKNOWN': the record is ignored");
    EXPECT_EQ(calls[1].text, "unknown audit command 'add_net': the record is ignored");
    EXPECT_EQ(calls[2].text, "unknown audit command '\\x1B[2J': the record is ignored");
}

TEST_F(TreeViewTest, NewConfigurationEmptiesTreeCountsAndListDisplays) {
    Build();
    std::string line = " 00000001  00000001 x\r\n";
    // AddTraceLine takes a writable char*, hence the std::string and data() instead of a literal.
    lists_->trace.AddTraceLine(line.data());
    // Selecting a node adds its name to the audit list, which gives the reset something to clear
    // and puts bytes in the buffer that must survive it.
    view_->Tree().SelectItem(Item("1.NETA"));
    ASSERT_EQ(lists_->audit.GetCount(), 1);
    int auditBuffered = lists_->audit.bufferedLength;
    Audit("MOXLINE_NEW", "");
    EXPECT_EQ(view_->Tree().GetCount(), 0);
    EXPECT_EQ(view_->NetworkCount(), 0);
    EXPECT_EQ(view_->SelectedName(), nullptr);
    EXPECT_EQ(lists_->trace.GetCount(), 0);
    EXPECT_EQ(lists_->audit.GetCount(), 0);
    EXPECT_EQ(lists_->audit.bufferedLength, auditBuffered) << "log buffers stay";
    Audit("ADD_BRD", "1");
    Audit("ADD_NET", "1.NETC");
    // The old entry must not be found. If "1.NETA" had outlived the reset, this record could
    // colour an item of the new tree.
    Audit("READ_NET", "1.NETA"); // a network of the previous configuration
    EXPECT_EQ(ImageOf("1.NETC"), kImageNetwork);
}

TEST_F(TreeViewTest, DeleteEmptiesTheTreeAndKeepsTheTables) {
    Build();
    view_->Tree().SelectItem(Item("1.NETB"));
    // Unlike MOXLINE_NEW, this removes the items but not the table entries: NetworkCount stays at
    // 2 where the other command brings it to 0.
    Audit("MOXLINE_DELETE", "");
    EXPECT_EQ(view_->Tree().GetCount(), 0);
    EXPECT_EQ(view_->SelectedName(), nullptr);
    EXPECT_EQ(view_->NetworkCount(), 2);
    // Nodes whose parents lost their items go to the root; old items are never used.
    Audit("ADD_EQT", "1.NETA.E9");
    // 1.NETA is still in the table but its item is gone, so the record must neither reach the old
    // item nor create a new one.
    Audit("SET_ERROR", "1.NETA");
    EXPECT_EQ(Texts(TVI_ROOT), std::vector<std::string>{"1.NETA.E9"});
}

TEST_F(TreeViewTest, SelectingANodeLogsItsNameAndMakesItTheSelectedName) {
    Build();
    view_->Tree().SelectItem(Item("1"));
    EXPECT_STREQ(view_->SelectedName(), "1");
    view_->Tree().SelectItem(Item("1.NETA.E1"));
    // Going back to a node is a new selection, so "1" is logged a second time.
    view_->Tree().SelectItem(Item("1"));
    EXPECT_STREQ(view_->SelectedName(), "1");
    EXPECT_EQ(lists_->audit.Lines(), (std::vector<std::string>{"1", "1.NETA.E1", "1"}));
    lists_.reset(); // the audit list writes its buffer
    // The names are written without a separator: "1", "1.NETA.E1" and "1" run together.
    EXPECT_EQ(Log("MxAudit.AUD"), "11.NETA.E11");
}

TEST_F(TreeViewTest, NamesAreKeptCutTo87Characters) {
    Audit("ADD_BRD", "1");
    // 102 characters in total; the kept 87 are "1." and 85 times 'n'.
    std::string longName = "1." + std::string(100, 'n');
    Audit("ADD_NET", longName);
    // Sent with the full 102 characters, yet it must find the node that was stored under 87.
    Audit("SET_ERROR", longName);
    std::string cut = longName.substr(0, 87);
    EXPECT_EQ(Texts(Item("1")), std::vector<std::string>{cut});
    EXPECT_EQ(ImageOf(cut), kImageNetworkError);
}

TEST_F(TreeViewTest, WithoutTheTreeViewRecordsAreIgnored) {
    view_.reset();
    OnAuditMessage("AUDIT,1,2,p,ADD_BRD,1\n"); // nothing to reach, nothing happens
    EXPECT_EQ(boxes_.Count(), 0u);
}

// A full table refuses the record with its message, once until the next new
// configuration, and the viewer goes on: nothing is lost of the logs.
struct LimitCase {
    const char* label;
    const char* command;
    std::string (*name)(int i); // the name of the i-th node of the table
    int max;
    // Points to the count getter of the table under test, so one test body serves the three
    // tables.
    uint16_t (CComTreeView::*count)() const;
    const char* message;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "command", c.command, "max", c.max, "message",
                        c.message);
}

class TreeViewLimits : public TreeViewTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(TreeViewLimits, TheRecordPastTheTableIsRefusedWithOneMessageAndTheViewerGoesOn) {
    const LimitCase& c = GetParam();
    // The parents come first, and one of them may take an entry of the table under test, so the
    // loop starts from the current count. With a limit of 128 networks, "1.N" is the first and N1
    // to N127 fill the rest. Frames have no such entry and start at F0.
    auto fill = [&] {
        Audit("ADD_BRD", "1");
        Audit("ADD_NET", "1.N");
        Audit("ADD_EQT", "1.N.E");
        for (int i = static_cast<int>((view_.get()->*c.count)()); i < c.max; ++i)
            Audit(c.command, c.name(i));
    };
    fill();
    ASSERT_EQ((view_.get()->*c.count)(), c.max);
    EXPECT_EQ(boxes_.Count(), 0u) << "the last entry of the table is no outage";
    // Two records past the limit but one message expected: the second refusal has to stay silent.
    Audit(c.command, c.name(c.max));
    Audit(c.command, c.name(c.max + 1));
    // The count is a uint16_t, so a table of 65535 frames leaves no room for one more: a further
    // increment would wrap it to 0.
    EXPECT_EQ((view_.get()->*c.count)(), c.max);
    EXPECT_FALSE(Item(c.name(c.max)));
    auto calls = boxes_.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, c.message);
    EXPECT_EQ(calls[0].caption, "Configuration");

    // The viewer goes on: trace lines are logged, records still colour the tree.
    char line[] = " 00000001  00000001 after the limit\r\n";
    EXPECT_GT(lists_->trace.AddTraceLine(line), -1);
    Audit("SET_ERROR", "1.N");
    EXPECT_EQ(ImageOf("1.N"), view_->Image(kImageNetworkError));
    lists_.reset(); // the lists write their buffers
    EXPECT_EQ(Log("MxAudit.TRC"), " 00000001  00000001 after the limit\r\n");
    // Destroying the old lists cleared the references, so a new pair is registered before the next
    // records arrive.
    lists_ = std::make_unique<ListViews>();

    // A new configuration empties the table: the message may come once more.
    Audit("MOXLINE_NEW", "1");
    fill();
    Audit(c.command, c.name(c.max));
    // The recorder is not cleared in between: one message from the first round and one from this
    // record, none from the refill.
    EXPECT_EQ(boxes_.Count(), 2u);
}

// The generated names differ from the "1.N" and "1.N.E" that the test adds itself, and lie below
// them where a parent is needed, as "1.N.E5" does.
std::string NetworkName(int i) {
    return "1.N" + std::to_string(i);
}
std::string EquipmentName(int i) {
    return "1.N.E" + std::to_string(i);
}
std::string FrameName(int i) {
    return "1.N.E.F" + std::to_string(i);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TreeViewLimits,
    ::testing::Values(LimitCase{"networks", "ADD_NET", NetworkName, kMaxNetworks,
                                &CComTreeView::NetworkCount, "Too many network defined (Max 128)"},
                      LimitCase{"equipments", "ADD_EQT", EquipmentName, kMaxEquipments,
                                &CComTreeView::EquipmentCount,
                                "Too many equipments defined (Max 2048)"},
                      LimitCase{"frames", "ADD_FRM", FrameName, kMaxFrames,
                                &CComTreeView::FrameCount, "Too many frames defined( Max 65535)"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TreeViewTest, RecordsFromASocketClientBuildTheTreeAndTheSelectionGoesBack) {
    plat::pipe::testing::ScopedPipeDir dir;
    TracePipeServer server;
    ASSERT_EQ(server.Pipe().Open().step, plat::pipe::SetupStep::Ok);
    ASSERT_TRUE(server.Start());
    // Two nodes of a first board, selected in turn, tell the test when the client's
    // messages have been handled: each change comes back after the next message.
    // (Networks, not the board: the selected name points into the node, and the
    // client's ADD_BRD renames the one board node.)
    Audit("ADD_BRD", "0");
    Audit("ADD_NET", "0.A");
    Audit("ADD_NET", "0.B");
    view_->Tree().SelectItem(Item("0.A"));
    int error = 0;
    auto client = plat::pipe::PipeClient::Connect(kTracePipeName, error);
    ASSERT_TRUE(client);
    // Sends the terminating zero too, hence size() + 1. A failed ASSERT leaves just this lambda,
    // not the test.
    auto send = [&](const std::string& text) {
        ASSERT_EQ(client->Write(text.c_str(), text.size() + 1), 0);
    };
    // EXPECT is used because ASSERT needs a function returning void, and this one returns the
    // text.
    auto receive = [&] {
        char buffer[1001];
        size_t length = 0;
        EXPECT_EQ(client->Read(buffer, 1000, length), 0);
        return std::string(buffer);
    };
    send("MXIO");
    send("AUDIT,1,2,p,ADD_BRD,1\n");
    send("AUDIT,1,2,p,ADD_NET,1.NETA\n");
    EXPECT_EQ(receive(), "0.A");
    {
        // The server may be handling records meanwhile, so the tree is used under the lock. The
        // scope ends before the next send, so the test does not hold the lock while it waits for
        // an answer.
        plat::CriticalSectionLock lock(ViewerLock());
        view_->Tree().SelectItem(Item("0.B"));
    }
    send("ping");
    EXPECT_EQ(receive(), "0.B"); // the records before it are in the tree now
    {
        // Finding and selecting the item share one lock scope, so no record handled under that
        // lock can remove the item in between.
        plat::CriticalSectionLock lock(ViewerLock());
        HTREEITEM item = Item("1.NETA");
        ASSERT_NE(item, 0u);
        view_->Tree().SelectItem(item);
    }
    send("AUDIT,1,2,p,READ_NET,1.NETA\n");
    EXPECT_EQ(receive(), "1.NETA");
    // Stopped before TearDown destroys the view and the lists that incoming records reach.
    server.Stop();
}

} // namespace
} // namespace mxaudit
