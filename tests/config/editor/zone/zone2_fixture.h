#pragma once
// The data-number, point, channel, mnemonic and slot zone forms: word zone
// types of the zone codes these forms treat apart, and a frame of the
// network's protocol whose zone dialog a script runs from the frame dialog.
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "config/editor/frame/ftrame.h"
#include "config/editor/kit/projectmessages.h"
#include "config/editor/registry.h"
#include "config/library/allforms.h"
#include "config/model/commdat_codec/commdat_frame.h"
#include "host/qxkrnl/testing.h"
#include "tests/config/editor/zone/zone_fixture.h"

namespace zoneforms {

// One zone type of words or bits: addresses 0 to `last`, read and written,
// one item an address, coding 1.
inline std::string ZoneTypeText(int record, const char* prefix, int code, int last,
                                int maxAddresses, int radix = 1, int variant = 0) {
    return "[zonetype " + std::to_string(record) + "]\nprefix = " + prefix +
           "\nprefixLen = " + std::to_string(std::string(prefix).size()) +
           "\nitemsPerAddress = 1\nradix = " + std::to_string(radix) +
           "\nfirstAddress = 0\nlastAddress = " + std::to_string(last) +
           "\ndirection = 3\ngranularity = 1\nmaxAddresses = " + std::to_string(maxAddresses) +
           "\nzoneCode = " + std::to_string(code) +
           "\noffsetStep = 1\ncodings = 1\nvariant = " + std::to_string(variant) + "\n";
}

// Records 21 on: words 22 to 32 (in this order in the zone list), bits 33.
inline std::string ZoneDefinitionsII() {
    return std::string("[eqttype 21]\ndefName = AUTOMATE\ndefCode = 5\n"
                       "zoneTriples = 2 22 11, 0 33 1\n") +
           ZoneTypeText(22, "A", 1, 999, 100) + ZoneTypeText(23, "C", 5, 999, 100) +
           ZoneTypeText(24, "T", 32, 999, 100) + ZoneTypeText(25, "V", 40, 99, 9) +
           ZoneTypeText(26, "M", 10, 4095, 50, 2) + ZoneTypeText(27, "P", 2, 999, 100) +
           ZoneTypeText(28, "Q", 129, 999, 100) + ZoneTypeText(29, "S", 110, 999, 100) +
           ZoneTypeText(30, "E", 33, 999, 100) + ZoneTypeText(31, "DB", 3, 30999, 50) +
           ZoneTypeText(32, "W", 6, 999, 100, 1, 1) + ZoneTypeText(33, "B", 3, 30999, 50);
}

// A frame dialog: its scripted name and its apply and close buttons.
struct FrameDialog {
    const char* name;
    int apply;
    int close;
};

// The dialog of the frame form of class `className`.
inline FrameDialog FrameDialogOf(const std::string& className) {
    struct Row {
        const char* form;
        FrameDialog dialog;
    };
    static const Row rows[] = {{"FTRAME1", {"304A", 143, 144}},  {"FTRAME2", {"304B", 141, 142}},
                               {"FTRAME8", {"304C", 142, 143}},  {"FTRAME9", {"304D", 138, 139}},
                               {"FTRAME10", {"304E", 139, 140}}, {"FTRAME11", {"304F", 139, 140}},
                               {"FTRAME12", {"304G", 138, 139}}, {"FTRAME13", {"304G", 138, 139}},
                               {"FTRAME14", {"304G", 138, 139}}, {"FTRAME16", {"304H", 139, 140}},
                               {"FTRAME17", {"304E", 139, 140}}, {"FTRAME18", {"304E", 139, 140}},
                               {"FTRAME19", {"304E", 139, 140}}};
    for (const Row& row : rows)
        if (className == row.form)
            return row.dialog;
    // FTRAME and the forms derived from it.
    return {"304", 144, 145};
}
inline FrameDialog FrameDialogOf(const FBASE_TRAME& form) {
    return FrameDialogOf(form.ClassName());
}

// The frame record as the zone dialog found it and as it left it.
struct ZoneRun {
    TrameRecord before = {};
    TrameRecord after = {};
};

class ZoneFormsIITest : public ZoneFormTest {
protected:
    void SetUp() override {
        ZoneFormTest::SetUp();
        for (int n : {7160, 7162, 7166, 10318, 10376, 10378, 10576, 10724, kMsgMnemonicRefused,
                      kMsgChannelAbove999, kMsgDataNumberAboveWord, kMsgPointOffsetAboveByte})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        WriteZoneDefinitions(ZoneDefinitionsII());
        ReadDefinitionRecord(static_cast<uint16_t>(kZoneEqtTypeRecord), eqt->eqtDefRecord);
        eqt->eqtType = eqt->eqtDefRecord.Code();
    }

    // The network becomes one of `protocol`, its frames edited by their own
    // frame form. On equipment type 1 the zone of a frame of protocol 211 is
    // the local one: its dialog opens from libadrdeb_loc.
    void UseProtocol(uint16_t protocol, uint16_t eqtType = 5) {
        net->protocol = protocol;
        eqt->eqtType = eqtType;
        frameForm = GetTrameForm(protocol);
        frameDialog = FrameDialogOf(*frameForm);
        zoneOpener = protocol == 211 && eqtType == 1 ? "libadrdeb_loc" : "libadrdeb";
    }

    // Runs the frame dialog in `mode` (0: a new frame TR1 of `kind`, read,
    // and written when `write`; 1: the current frame), opens the zone
    // dialog `dialog` from libadrdeb with `zone` as its user, and then runs
    // `after` in the frame dialog (by default it closes without applying).
    ZoneRun Run(const char* dialog, qxuiu::testing::Handler zone, int mode = 0, int kind = 2,
                bool write = false, std::function<void(qxuiu::testing::User&)> after = {}) {
        ZoneRun run;
        qxuiu::testing::expect(frameDialog.name, [&](qxuiu::testing::User& u) {
            if (mode == 0) {
                EXPECT_TRUE(u.type("idnomuser", "TR1"));
                EXPECT_TRUE(u.pick("idtype", kind));
                EXPECT_TRUE(u.untick("cyclique"));
                if (write) {
                    EXPECT_TRUE(u.tick("ecr"));
                }
            }
            u.Box().box_to_s(0);
            run.before = frameForm->record;
            EXPECT_TRUE(u.activate(zoneOpener));
            run.after = frameForm->record;
            if (after)
                after(u);
            else
                u.Box().EndDlg(0);
        });
        qxuiu::testing::expect(dialog, std::move(zone));
        journal::testing::Clear();
        OpenLevelForm(3, &parent, mode, net->protocol);
        return run;
    }
    // A new frame TR1 stored through its frame dialog, its zone chosen by
    // `zone` (the zone run is kept in `stored`); null when it was not stored.
    Etrame* StoredFrame(const char* dialog, qxuiu::testing::Handler zone, int kind = 2) {
        const FrameDialog d = frameDialog;
        stored = Run(dialog, std::move(zone), 0, kind, false, [d](qxuiu::testing::User& u) {
            EXPECT_TRUE(u.press(d.apply));
            EXPECT_TRUE(u.press(d.close));
        });
        Etrame* frame = FrameNode("TR1");
        if (frame != nullptr)
            SelectFrame(frame);
        return frame;
    }

    // The FRAME line of COMM.DAT that `frame` gives, read back into `back`
    // with `lien` and `mem` as its descriptors; "" when no line was made.
    std::string ReadBackLine(const Etrame& frame, Etrame& back, Elien& lien, Emem& mem) {
        char line[600];
        if (!FormatFrameLine(1, *net, *eqt, frame, line, sizeof line))
            return "";
        back.lienPtr = &lien;
        back.memPtr = &mem;
        back.trameDefRecord = frame.trameDefRecord;
        int32_t eqtNumber = 0;
        ReadFrameHead(line, back, eqtNumber);
        ReadFrameLinkName(line, lien.lienName.text);
        ReadFrameColumns(line, back, lien, mem);
        ParseFrameLine(line, *net, FrameLayoutContext{eqt->eqtType, nullptr}, back, lien, mem);
        return line;
    }

    // The zone list's line whose first address name has `prefix`, or -1.
    static int Line(qxuiu::testing::User& u, const std::string& prefix) {
        const std::vector<std::string> lines = u.entries("idadr");
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0 && lines[i].size() > prefix.size() &&
                std::isxdigit(static_cast<unsigned char>(lines[i][prefix.size()])) != 0)
                return static_cast<int>(i);
        return -1;
    }
    // The prefixes of the zone list's lines.
    static std::vector<std::string> Prefixes(qxuiu::testing::User& u) {
        std::vector<std::string> prefixes;
        for (const std::string& line : u.entries("idadr")) {
            size_t n = 0;
            while (n < line.size() && std::isalpha(static_cast<unsigned char>(line[n])) != 0)
                ++n;
            prefixes.push_back(line.substr(0, n));
        }
        return prefixes;
    }
    // Picks the line of `prefix`.
    static bool PickZone(qxuiu::testing::User& u, const std::string& prefix) {
        const int line = Line(u, prefix);
        return line >= 0 && u.pick("idadr", line);
    }
    static std::string Padded(const std::string& name) {
        return name + std::string(name.size() < 21 ? 21 - name.size() : 0, ' ');
    }

    FBASE_TRAME* frameForm = nullptr;
    FrameDialog frameDialog = FrameDialogOf("FTRAME");
    const char* zoneOpener = "libadrdeb";
    ZoneRun stored;
};

} // namespace zoneforms
