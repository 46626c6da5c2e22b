// The project-file reference: every COMM.DAT block of its examples loads with
// the example's definitions, with no error-log entry and no box, and builds an
// element for each of its lines; the annotated block is the example project.
#include <map>
#include <string>
#include <vector>

#include "platform/base/file.h"
#include "tests/config/model/loader/fixture.h"

namespace {

struct Block {
    std::string info;               // the fence's words after the backticks
    int firstLine = 0;              // line of the document where it starts
    std::vector<std::string> lines;
};

// The fenced blocks whose info string begins with "commdat".
std::vector<Block> CommDatBlocks(const std::string& doc) {
    std::vector<Block> blocks;
    Block* open = nullptr;
    int number = 0;
    for (size_t p = 0; p <= doc.size();) {
        size_t end = doc.find('\n', p);
        if (end == std::string::npos)
            end = doc.size();
        std::string line = doc.substr(p, end - p);
        p = end + 1;
        ++number;
        if (line.rfind("```", 0) == 0) {
            if (open != nullptr) {
                open = nullptr;
            } else if (line.rfind("```commdat", 0) == 0) {
                blocks.push_back({line.substr(3), number + 1, {}});
                open = &blocks.back();
            } else {
                blocks.push_back({line.substr(3), -1, {}}); // other kinds, passed over
                open = &blocks.back();
            }
            continue;
        }
        if (open != nullptr)
            open->lines.push_back(line);
        if (end == doc.size())
            break;
    }
    std::vector<Block> kept;
    for (auto& b : blocks)
        if (b.firstLine > 0)
            kept.push_back(b);
    return kept;
}

std::string Column(const std::string& line, int n) {
    size_t start = 0;
    for (int k = 0; k < n; ++k) {
        start = line.find(',', start);
        if (start == std::string::npos)
            return "";
        ++start;
    }
    return line.substr(start, line.find(',', start) - start);
}

bool Is(const std::string& line, std::initializer_list<const char*> keywords) {
    for (const char* k : keywords)
        if (Column(line, 0) == k)
            return true;
    return false;
}

// The full names that the lines of a block name: the environment's, then each
// network, equipment and frame under it, found by their number columns.
std::vector<std::string> FullNames(const std::vector<std::string>& lines) {
    std::string env;
    std::map<std::string, std::string> networks;  // number -> full name
    std::map<std::string, std::string> eqts;      // network,number -> full name
    std::vector<std::string> names;
    for (const auto& l : lines)
        if (Is(l, {"BOARD", "CARTE"}) && env.empty())
            env = Column(l, 2);
    for (const auto& l : lines)
        if (Is(l, {"NETWORK", "RESEAU"}))
            names.push_back(networks[Column(l, 2)] = env + "." + Column(l, 3));
    for (const auto& l : lines)
        if (Is(l, {"EQT"}))
            names.push_back(eqts[Column(l, 2) + "," + Column(l, 3)] =
                                networks.at(Column(l, 2)) + "." + Column(l, 4));
    for (const auto& l : lines)
        if (Is(l, {"FRAME", "TRAME"}))
            names.push_back(eqts.at(Column(l, 2) + "," + Column(l, 3)) + "." + Column(l, 5));
    return names;
}

class CommDatDocTest : public ProjectFixture {
protected:
    static std::vector<Block> Blocks() {
        std::string doc;
        EXPECT_TRUE(plat::ReadWholeFile(std::string(QX_DOCS_DIR) + "/commdat.md", doc));
        return CommDatBlocks(doc);
    }
};

TEST_F(CommDatDocTest, EveryExampleBlockLoadsWhole) {
    std::vector<Block> blocks = Blocks();
    ASSERT_GE(blocks.size(), 2u);
    for (const Block& b : blocks) {
        SCOPED_TRACE("block at docs/commdat.md:" + std::to_string(b.firstLine));
        Start(Dat(b.lines));
        EXPECT_TRUE(Channel("errlog").empty()) << ::testing::PrintToString(Channel("errlog"));
        EXPECT_TRUE(Channel("box").empty()) << ::testing::PrintToString(Channel("box"));
        std::vector<std::string> names = FullNames(b.lines);
        EXPECT_FALSE(names.empty());
        for (const auto& name : names)
            EXPECT_NE(nullptr, Find(name.c_str())) << name;
        vekStopProject();
    }
}

TEST_F(CommDatDocTest, TheAnnotatedBlockIsTheExampleProject) {
    int found = 0;
    for (const Block& b : Blocks())
        if (b.info == "commdat project") {
            ++found;
            EXPECT_EQ(ExampleCommDat(), Dat(b.lines));
        }
    EXPECT_EQ(1, found);
}

} // namespace
