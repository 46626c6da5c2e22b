// The driver's entry through dlopen: exports, network start, commands outside the
// table, network stop and the diagnostic counters.
#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/case_names.h"
#include "tests/drivers/modbusplus/loaded_driver.h"

namespace mbptest {
namespace {

using namespace mx32;
using namespace mx32::testing;

// The names of the symbols that a shared library defines in its dynamic table.
std::set<std::string> DefinedDynamicSymbols(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    // A file that is missing or too short for the header gives an empty set, and the comparison in
    // the test then fails.
    if (file.size() < sizeof(Elf64_Ehdr)) {
        return names;
    }
    Elf64_Ehdr eh;
    // The structures are copied out of the byte buffer and not reached through a cast pointer,
    // since the buffer promises no alignment for them.
    std::memcpy(&eh, file.data(), sizeof eh);
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    for (size_t i = 0; i < sections.size(); ++i) {
        std::memcpy(&sections[i], file.data() + eh.e_shoff + i * sizeof(Elf64_Shdr),
                    sizeof(Elf64_Shdr));
    }
    for (const Elf64_Shdr& sh : sections) {
        // Only the dynamic symbol table matters here: it holds what the loader can see, whatever
        // an ordinary symbol table may list besides.
        if (sh.sh_type != SHT_DYNSYM) {
            continue;
        }
        // For a symbol table section, ELF stores in sh_link the index of the section with its
        // names.
        const Elf64_Shdr& strtab = sections.at(sh.sh_link);
        for (size_t off = 0; off + sizeof(Elf64_Sym) <= sh.sh_size; off += sizeof(Elf64_Sym)) {
            Elf64_Sym sym;
            std::memcpy(&sym, file.data() + sh.sh_offset + off, sizeof sym);
            // An undefined entry is a symbol the library imports, and a name offset of 0 means no
            // name, as in the table's first entry. Neither is an export.
            if (sym.st_shndx == SHN_UNDEF || sym.st_name == 0) {
                continue;
            }
            names.insert(std::string(file.data() + strtab.sh_offset + sym.st_name));
        }
    }
    return names;
}

class EntryTest : public DriverTest {};

TEST_F(EntryTest, ExportsTheFiveNamesAndNothingElse) {
    const char* name = static_cast<const char*>(driver_.Symbol("NOM_PROTOC"));
    ASSERT_NE(name, nullptr);
    // Ten letters and two zero bytes. All 12 bytes are compared, so the padding counts as well,
    // which a string comparison would not see.
    const char expected[12] = {'M', 'o', 'd', 'b', 'u', 's', 'P', 'l', 'u', 's', 0, 0};
    EXPECT_EQ(std::memcmp(name, expected, 12), 0);
    const char* version = static_cast<const char*>(driver_.Symbol("version_protocol"));
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(version, "15.07");

    auto load = reinterpret_cast<void (*)(uint16_t, uint32_t)>(driver_.Symbol("pe_load"));
    auto valid = reinterpret_cast<void (*)()>(driver_.Symbol("valid_rcp_car"));
    ASSERT_NE(load, nullptr);
    ASSERT_NE(valid, nullptr);
    // Both functions must exist and accept a call, but neither may call the manager. No network
    // has been started here, so the list of calls has to be empty.
    load(1, 2);
    valid();
    EXPECT_TRUE(Calls().empty());

    // The sets must be equal, so one additional exported symbol fails the test just as a missing
    // one does.
    EXPECT_EQ(DefinedDynamicSymbols(driver_.Path()),
              (std::set<std::string>{"NOM_PROTOC", "version_protocol", "pe_protoc", "pe_load",
                                     "valid_rcp_car"}));
}

TEST_F(EntryTest, NetworkStartClearsEquipmentAndSetsTheBlock) {
    // The record is filled with values other than zero before the start, so that each field found
    // at 0 afterwards was really cleared.
    uint16_t e = tables_.AddEqt(7, {3, 4});
    tables_.Eqt(e)
        .SetU16(eqt::kPathOpen, 1)
        .SetU32(eqt::kState, 0xF001)
        .SetU16(eqt::kHandleLow, 5)
        .SetU16(eqt::kHandleHigh, 6)
        .SetU16(eqt::kFlags, 0x00C7)
        .SetU16(eqt::kAspecifiq, 18);
    bloc_appli b = Start();
    EXPECT_EQ(BlockU16(b, bloc::kNetworkStarted), 1);
    EXPECT_EQ(BlockU16(b, bloc::kDone), 1);
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 0);
    // Only part of two fields is cleared: the state goes from 0xF001 to 0x0001, and the flags from
    // 0x00C7 to 0x00C0, losing their three low bits.
    Record r = tables_.Eqt(e);
    EXPECT_EQ(r.U16(eqt::kPathOpen), 0);
    EXPECT_EQ(r.U32(eqt::kState), 0x0001u); // the restarted bit is the manager's
    EXPECT_EQ(r.U16(eqt::kHandleLow), 0);
    EXPECT_EQ(r.U16(eqt::kHandleHigh), 0);
    EXPECT_EQ(r.U16(eqt::kFlags), 0x00C0);
    EXPECT_EQ(r.U16(eqt::kAspecifiq), 0);
}

// Two network starts must lead to a single initialisation, of adapter 0.
TEST_F(EntryTest, EachAdapterIsInitialisedOnceForTheProcess) {
    tables_.AddEqt(1);
    Start();
    Start();
    auto inits = netlib::testing::CallsNamed("ncb_init_adapter");
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0].args, (std::vector<int64_t>{0, 0}));
}

TEST_F(EntryTest, AdapterOneIsInitialisedOnlyWhenSomeEquipmentNamesIt) {
    uint16_t e = tables_.AddEqt(1);
    tables_.AddEqt(2);
    Start();
    EXPECT_EQ(netlib::testing::CallsNamed("ncb_init_adapter").size(), 1u);
    // One equipment now names adapter 1 as its relief. The second start adds that adapter and
    // leaves adapter 0 alone, which makes two calls in all.
    tables_.Eqt(e).SetU8(eqt::kReliefAdapter, 1);
    Start();
    auto inits = netlib::testing::CallsNamed("ncb_init_adapter");
    ASSERT_EQ(inits.size(), 2u);
    EXPECT_EQ(inits[1].args[0], 1);
}

TEST_F(EntryTest, FailedInitialisationEndsWithTheCardsCodeAndIsRetried) {
    tables_.AddEqt(1);
    // The card's code 9 is passed on as the detail, under the driver's status 46.
    netlib::testing::ScriptInitAdapter(0, 9);
    bloc_appli b = Start();
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 46);
    EXPECT_EQ(BlockU16(b, bloc::kDetail), 9);
    netlib::testing::ScriptInitAdapter(0, 0);
    b = Start();
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 0);
    Start();
    // Two calls for three starts: the failed one and its successful retry. The third start finds
    // the adapter ready, so only a success is remembered.
    EXPECT_EQ(netlib::testing::CallsNamed("ncb_init_adapter").size(), 2u);
}

TEST_F(EntryTest, NetworkWhoseTableRunsPastItsWindowIsRefused) {
    tables_.AddEqt(1);
    // 2000 records of 56 bytes do not fit in the 64 KB window after the table start.
    tables_.Network().SetU16(res::kEqtCount, 2000);
    // 2000 times 56 is 112000 bytes, more than the 65536 of the window. The count alone decides,
    // as only one record was really added.
    bloc_appli b = Start();
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 46);
    EXPECT_EQ(BlockU16(b, bloc::kDetail), 133);
    EXPECT_TRUE(netlib::testing::CallsNamed("ncb_init_adapter").empty());
    // A read then finds no tables and is refused the same way.
    b = Run(tables_.Block(6, tables_.EqtOffset(0)));
    EXPECT_EQ(BlockU16(b, bloc::kDetail), 133);
}

// A network has at most 256 equipment records: one of 256 starts, one of 257 is
// refused at its start with 46/133 and a trace, before any adapter is initialised,
// and its requests find no tables. Its 257th equipment would have no counters and
// no mark of a card's code.
class EquipmentCountTest : public EntryTest, public ::testing::WithParamInterface<int> {};

TEST_P(EquipmentCountTest, AtMost256RecordsStart) {
    const int count = GetParam();
    // A network of its own, sized for the case, is used in place of the fixture's tables.
    Tables network(static_cast<uint16_t>(count), 1, 1);
    for (int i = 0; i < count; ++i) {
        // The remainder keeps this byte between 1 and 64: record 63 gets 64 and record 64 starts
        // again at 1.
        network.AddEqt(static_cast<uint16_t>(i), {static_cast<uint8_t>(1 + i % 64)});
    }
    bloc_appli b = Run(network.Block(1));
    // A request for the last record, index 255 or 256, shows that the whole table is usable after
    // a good start and that none of it is after a refused one.
    bloc_appli last = Run(network.Block(4, network.EqtOffset(count - 1)));
    if (count <= 256) {
        EXPECT_EQ(BlockU16(b, bloc::kStatus), 0);
        EXPECT_EQ(BlockU16(last, bloc::kStatus), 0);
        return;
    }
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 46);
    EXPECT_EQ(BlockU16(b, bloc::kDetail), 133);
    EXPECT_EQ(Traces().front(), "Eqt  0 ***: init_res - network refused: 257 equipment records, "
                                "at most 256 ");
    EXPECT_TRUE(netlib::testing::CallsNamed("ncb_init_adapter").empty());
    EXPECT_EQ(BlockU16(last, bloc::kStatus), 46);
    EXPECT_EQ(BlockU16(last, bloc::kDetail), 133);
    // The request is turned away before a path is opened, so nothing reaches the card.
    EXPECT_TRUE(netlib::testing::CallsNamed("ncb_open_path").empty());
}

INSTANTIATE_TEST_SUITE_P(Counts, EquipmentCountTest, ::testing::Values(256, 257),
                         [](const auto& info) { return std::to_string(info.param); });

TEST_F(EntryTest, NetworkRecordOutsideTheAddressSpaceIsRefused) {
    bloc_appli b = tables_.Block(1);
    // The block is correct except for its network address, which is overwritten just before the
    // call; the refusal must come from checking that address.
    PutU32(b.bytes + bloc::kNetwork, 0x1000);
    driver_.Call(b);
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 46);
    EXPECT_EQ(BlockU16(b, bloc::kDetail), 133);
}

class UnknownCommandTest : public EntryTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(UnknownCommandTest, IsTracedAndLeftWithoutStatus) {
    Start();
    bloc_appli b = tables_.Block(GetParam());
    // The value 0x7777 is put in beforehand, so finding it unchanged proves that the driver wrote
    // no status.
    SetBlockU16(b, bloc::kStatus, 0x7777);
    driver_.Call(b);
    EXPECT_EQ(BlockU16(b, bloc::kDone), 0);
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 0x7777);
    auto traces = TracesWithCategory();
    ASSERT_FALSE(traces.empty());
    // The error is the last trace and has category 1; its text carries the command number in
    // decimal, 65535 for 0xFFFF.
    EXPECT_EQ(traces.back().first, 1u);
    EXPECT_EQ(traces.back().second,
              "Eqt  0 ***: pe_protoc - Error cde appli=" + std::to_string(GetParam()) + " ");
}

// 0 and 0xFFFF are the two ends of the 16-bit command number.
INSTANTIATE_TEST_SUITE_P(Commands, UnknownCommandTest, ::testing::Values(0, 10, 0xFFFF),
                         [](const auto& info) { return qxtest::CaseName(info.param); });

TEST_F(EntryTest, NetworkStopOnlySetsTheStatus) {
    tables_.AddEqt(1);
    Start();
    bloc_appli b = Run(tables_.Block(3));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 255);
    EXPECT_EQ(Traces().back(), "Eqt  0  ++: pe_protoc - arret res ");
    // A start after the stop must not initialise the adapter again: the count stays at 1, so the
    // stop leaves the adapter's mark in place.
    Start();
    EXPECT_EQ(netlib::testing::CallsNamed("ncb_init_adapter").size(), 1u);
}

} // namespace
} // namespace mbptest
