// The example project: its definitions build, and it opens with no box,
// offering its three boards and their protocols.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/model/context/context.h"
#include "config/model/definitions/definitions.h"
#include "config/model/definitions/defrecords.h"
#include "config/model/lifecycle/lifecycle.h"
#include "examples/defbuilder/defbuilder.h"
#include "host/journal/testing.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxkrnl/testing.h"
#include "host/qxuiu/testing.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"

namespace {

// Builds the definitions again from their text and compares the result with the file in the
// example folder, so a source edited without a rebuild fails here. COMM.DAT is copied and not
// built, so its two files must be equal.
TEST(ExampleProjectTest, TheBuiltCopyMatchesItsSource) {
    defbuilder::Result r;
    std::string source;
    ASSERT_TRUE(plat::ReadWholeFile(std::string(QX_EXAMPLE_SOURCE) + "/conflyn.txt", source));
    r = defbuilder::Build(source);
    ASSERT_TRUE(r.ok) << r.error;
    std::string built;
    ASSERT_TRUE(plat::ReadWholeFile(std::string(QX_EXAMPLE_DIR) + "/CONFLYN.DAT", built));
    // Both strings are compared over their full length, so zero bytes inside the records do not
    // end the comparison.
    EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), built);
    EXPECT_TRUE(plat::FileExists(std::string(QX_EXAMPLE_DIR) + "/CONFLYN.PRM"));
    std::string commSource;
    std::string commCopy;
    ASSERT_TRUE(plat::ReadWholeFile(std::string(QX_EXAMPLE_SOURCE) + "/COMM.DAT", commSource));
    ASSERT_TRUE(plat::ReadWholeFile(std::string(QX_EXAMPLE_DIR) + "/COMM.DAT", commCopy));
    EXPECT_EQ(commSource, commCopy);
}

TEST(ExampleProjectTest, OpensWithNoBox) {
    plat::testing::TempDir project;
    ASSERT_TRUE(qxuiu::testing::LoadMessages(std::string(QX_EXAMPLE_DIR) + "/messages.txt"));
    // The project folder is new and empty, while the definitions come from the example folder.
    // Both must be set before OpenProject, as must the global context.
    kernel::testing::SetDir(kDirProject, project.Path());
    kernel::testing::SetDir(kDirDefinitions, QX_EXAMPLE_DIR);
    auto* context = new ComContext;
    comContext = context;
    // Empties the journal, so a box found below can only come from opening the project.
    journal::testing::Clear();
    OpenProject();
    EXPECT_TRUE(journal::testing::Texts("box").empty());
    EXPECT_EQ(3, context->prmOptions->cardListCount);
    std::vector<std::string> cards;
    for (EltList* e = context->cardList->GetFirst(); e; e = context->cardList->GetNext(e))
        cards.push_back(static_cast<Ecarte*>(e)->cardName);
    EXPECT_EQ(3u, cards.size());
    EXPECT_EQ(9, context->protList->GetNb());
    // Every protocol of every card finds its equipment type, whose triples
    // name a zone type for each data type.
    DefinitionRecord card;
    for (uint16_t id = 1; id <= 3; ++id) {
        // Cards 1 to 3 are expected in the records of the same number; a failed lookup stops the
        // test before the record is decoded.
        ASSERT_EQ(id, FindDefinitionRecord(id, card));
        CardPart c = DecodeCard(card);
        EXPECT_GT(c.typeRecordCount, 0);
        // A card's protocols lie in consecutive records: with a first record of 10 and a count of
        // 3, this reads 10, 11 and 12.
        for (uint16_t k = 0; k < c.protRecordCount; ++k) {
            DefinitionRecord protocol;
            ReadDefinitionRecord(static_cast<uint16_t>(c.firstProtRecord + k), protocol);
            ProtocolPart p = DecodeProtocol(protocol);
            EXPECT_EQ(1, FindProtocolRecordByCode(card, p.protKeyWords[0]));
            // The equipment facts: an editable, non-zero proposed time-out,
            // an address range and no station address of the network's own.
            EqtFacts f = DecodeEqtFacts(protocol);
            EXPECT_EQ(0, f.fixedTimeout);
            EXPECT_NE(0, f.defaultTimeout);
            EXPECT_LT(f.addressMin, f.addressMax);
            EXPECT_EQ(kNoStationAddress, f.stationAddress);
            DefinitionRecord eqt;
            // Follows the chain from protocol to equipment type to zone type, each step using a
            // record number decoded in the step before.
            ReadDefinitionRecord(p.firstEqtTypeRecord, eqt);
            EqtTypePart e = DecodeEqtType(eqt);
            // The loop below reads five triples, so the count is asserted first.
            ASSERT_EQ(5, e.zoneTripleCount);
            for (int t = 0; t < 5; ++t) {
                ZoneTypeRecord zone;
                ReadDefinitionRecord(e.zoneTriples[t].firstZoneRecord, zone.bytes);
                EXPECT_NE(0, ZoneCode(zone));
            }
        }
    }
    // The files are closed while the context still exists. The global pointer is cleared before
    // the delete, so it never points to a deleted object.
    CloseProjectFiles();
    comContext = nullptr;
    delete context;
    qxuiu::testing::ClearMessages();
}

} // namespace
