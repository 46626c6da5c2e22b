// The online import: lines to the shared configuration under one writer
// access, both copies saved, the tree rebuilt and declared, the answer.
#include "config/model/onlineimport.h"
#include "tests/config/model/import/fixture.h"

namespace {

class OnlineImportTest : public ProjectFixture {
protected:
    // The shared configuration's records up to the second save.
    static Lines Applied() {
        Lines lines;
        for (const auto& line : Journal("shrdcfg")) {
            lines.push_back(line);
            if (line.rfind("shrdcfg Save 1", 0) == 0)
                break;
        }
        return lines;
    }
    Lines Saves() const {
        return {"shrdcfg Save 0 " + SecondCopy(), "shrdcfg Save 1 " + ProjectCopy()};
    }
};

struct LineEndCase {
    const char* name;
    const char* end;
};

class OnlineImportLineEndTest : public OnlineImportTest,
                                public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(OnlineImportLineEndTest, RoutesEveryKeyword) {
    const std::string e = GetParam().end;
    Message message;
    message.text = ("MX_ONLINE_IMPORT" + e + "BOARD,1,SERIE" + e + "VERSION,1,0" + e +
                    "NETWORK2,0,1,NET1" + e + "EQT2,0,1,1,EQ1" + e + "EQT,0,1,2,EQ2" + e +
                    "FRAME,0,1,1,1,FA" + e + "FRAME2,0,1,1,2,FB" + e + "DFRAME,1.NET1.EQ1.FB" + e +
                    "DEQT,1.NET1.EQ2" + e + "DNETWORK,1.NET2" + e + "NETWORK,0,3,NET3")
                       .c_str();
    EXPECT_EQ(1, DoVEKCommand(&message));
    Lines expected{"shrdcfg SetNetwork NETWORK2,0,1,NET1",
                   "shrdcfg SetEquipment EQT2,0,1,1,EQ1",
                   "shrdcfg SetEquipment EQT,0,1,2,EQ2",
                   "shrdcfg SetFrame FRAME,0,1,1,1,FA",
                   "shrdcfg SetFrame FRAME2,0,1,1,2,FB",
                   "shrdcfg RemoveFrameFromAd DFRAME,1.NET1.EQ1.FB",
                   "shrdcfg RemoveEquipmentFromAd DEQT,1.NET1.EQ2",
                   "shrdcfg RemoveNetworkFromAd DNETWORK,1.NET2",
                   "shrdcfg SetNetwork NETWORK,0,3,NET3"};
    for (const auto& save : Saves())
        expected.push_back(save);
    EXPECT_EQ(expected, Applied());
    EXPECT_EQ("NETWORK2,0,1,NET1\r\nEQT2,0,1,1,EQ1\r\nFRAME,0,1,1,1,FA\r\nNETWORK,0,3,NET3\r\n",
              Read(ProjectCopy()));
    EXPECT_EQ("VERSION,1,0\r\nNETWORK2,0,1,NET1\r\nEQT2,0,1,1,EQ1\r\nFRAME,0,1,1,1,FA\r\n"
              "NETWORK,0,3,NET3\r\n",
              Read(SecondCopy()));
    EXPECT_EQ(0, qxshrdcfg::testing::LockErrors());
    EXPECT_EQ(0, GetConfigStructure()->GetWriterCount());
    EXPECT_EQ((Lines{"manager VALIDCFGCOM_DYN\\r\\n", "host AdResp OK"}),
              JournalFrom("manager VALIDCFGCOM_DYN"));
    EXPECT_TRUE(message.answered);
    EXPECT_STREQ("OK", message.answer.c_str());
}

INSTANTIATE_TEST_SUITE_P(LineEnds, OnlineImportLineEndTest,
                         ::testing::Values(LineEndCase{"CRLF", "\r\n"}, LineEndCase{"LF", "\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnlineImportTest, CommandLineAloneSavesAndRebuilds) {
    for (const char* text : {"MX_ONLINE_IMPORT\r\n", "MX_ONLINE_IMPORT"}) {
        journal::testing::Clear();
        Message message;
        message.text = text;
        EXPECT_EQ(1, DoVEKCommand(&message)) << text;
        EXPECT_EQ(Saves(), Applied()) << text;
        EXPECT_EQ((Lines{"manager VALIDCFGCOM_DYN\\r\\n", "host AdResp OK"}),
                  JournalFrom("manager VALIDCFGCOM_DYN"));
    }
    EXPECT_EQ("VERSION,1,0\r\n", Read(SecondCopy()));
}

TEST_F(OnlineImportTest, OtherMessagesAreLeftUnanswered) {
    for (const char* text :
         {"MX_OTHER\r\nNETWORK,0,1,NET1\r\n", "", "MX_ONLINE_IMPORTX\r\n", "NETWORK,0,1,NET1"}) {
        Message message;
        message.text = text;
        EXPECT_EQ(0, DoVEKCommand(&message)) << text;
        EXPECT_FALSE(message.answered);
    }
    EXPECT_EQ(0, DoVEKCommand(nullptr));
    EXPECT_EQ(Lines{}, Journal());
    EXPECT_EQ(0, GetConfigStructure()->GetWriterCount());
    EXPECT_EQ("<missing>", Read(SecondCopy()));
}

TEST_F(OnlineImportTest, FailingSaveAnswersError) {
    kernel::testing::SetDir(kDirSecondCopy, dir.File("absent"));
    Message message;
    message.text = "MX_ONLINE_IMPORT\r\nNETWORK,0,1,NET1\r\n";
    EXPECT_EQ(1, DoVEKCommand(&message));
    EXPECT_STREQ("ERROR", message.answer.c_str());
    EXPECT_EQ((Lines{"manager VALIDCFGCOM_DYN\\r\\n", "host AdResp ERROR"}),
              JournalFrom("manager VALIDCFGCOM_DYN"));
}

TEST_F(OnlineImportTest, WithoutSharedConfigurationNothingIsAppliedAndTheAnswerIsError) {
    ASSERT_TRUE(DeleteSharedConfiguration(nullptr, true));
    Message message;
    message.text = "MX_ONLINE_IMPORT\r\nNETWORK,0,1,NET1\r\n";
    EXPECT_EQ(1, DoVEKCommand(&message));
    EXPECT_STREQ("ERROR", message.answer.c_str());
    EXPECT_EQ(0, qxshrdcfg::testing::LockErrors());
    EXPECT_EQ("<missing>", Read(SecondCopy()));
}

TEST_F(OnlineImportTest, LinesReachTheSharedConfigurationInTheFilesCodePage) {
    Message message;
    message.text = "MX_ONLINE_IMPORT\r\nNETWORK,0,1,R\xC9SEAU\r\n"; // É in ANSI
    EXPECT_EQ(1, DoVEKCommand(&message));
    EXPECT_EQ("NETWORK,0,1,R\x90SEAU\r\n", Read(ProjectCopy()));
}

TEST_F(OnlineImportTest, RebuildsAndDeclaresTheTreeFromTheSavedCopy) {
    StartExample();
    Message message;
    message.text = "MX_ONLINE_IMPORT\r\nDEQT,1.JBUS1.AUTO2\r\n";
    EXPECT_EQ(1, DoVEKCommand(&message));
    EXPECT_STREQ("OK", message.answer.c_str());
    Arbre& tree = comContext->arbre->arbre;
    EXPECT_NE(nullptr, tree.Get("1.JBUS1.AUTO1.MESURES"));
    EXPECT_EQ(nullptr, tree.Get("1.JBUS1.AUTO2"));
    EXPECT_EQ(std::string::npos, Read(ProjectCopy()).find("AUTO2"));
    EXPECT_EQ(std::string::npos, Read(SecondCopy()).find("AUTO2"));
    // The shared configuration was reset and filled again from the saved file.
    for (const auto& line : qxshrdcfg::testing::HeldLines())
        EXPECT_EQ(std::string::npos, line.find("AUTO2")) << line;
    EXPECT_EQ(15u - 2u, qxshrdcfg::testing::HeldLines().size());

    Lines deleted, declared;
    Declarations(deleted, declared);
    EXPECT_EQ("manager DEQT,1.JBUS1.AUTO2\\r\\n",
              deleted[First(deleted, "manager DEQT,1.JBUS1.AUTO2")]);
    EXPECT_EQ("manager DRES,1.TCP1\\r\\n", deleted.back());
    EXPECT_EQ("manager RES,1.JBUS1,210\\r\\n", declared.front());
    EXPECT_LT(Last(declared, "manager RES,"), First(declared, "varmgr OBJ,"));
    EXPECT_EQ(declared.size(), First(declared, "manager EQT,1.JBUS1.AUTO2"));
    EXPECT_EQ("manager VALIDCFGCOM_DYN\\r\\n", declared.back());
    EXPECT_EQ(0, qxshrdcfg::testing::LockErrors());
    EXPECT_EQ((Lines{"manager VALIDCFGCOM_DYN\\r\\n", "host AdResp OK"}),
              JournalFrom("manager VALIDCFGCOM_DYN"));
    // The saves came before any deletion.
    Lines all = Journal();
    EXPECT_LT(First(all, "shrdcfg Save 1"), First(all, "manager DFRAME"));
}

} // namespace
