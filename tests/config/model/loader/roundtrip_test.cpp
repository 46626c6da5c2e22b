// Every project file of the loader's seed corpora that loads comes back the
// same after a save: the saved file declares the same elements under the
// same names, and loads with no line refused. (The bad-input tables of the
// line checks have the same property test of their own.)
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/model/loader/commdat_loader.h"
#include "config/model/writer/commdat_writer.h"
#include "tests/config/model/loader/fixture.h"

namespace {

using Lines = std::vector<std::string>;

Lines FilesIn(const std::string& folder) {
    Lines files;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                files.push_back(folder + "/" + e->d_name);
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

class RoundTripTest : public ProjectFixture {
protected:
    // The dotted names of the tree, in its order.
    Lines Names() {
        Lines names;
        BaseLinkList& envs = Tree().GetRoot();
        for (EltList* env = envs.GetFirst(); env; env = envs.GetNext(env)) {
            auto* e = static_cast<Earbre*>(env);
            std::string en = e->eaName.c_str();
            names.push_back(en);
            for (EltList* net = e->GetChildren().GetFirst(); net;
                 net = e->GetChildren().GetNext(net)) {
                auto* n = static_cast<Earbre*>(net);
                std::string nn = en + "." + n->eaName.c_str();
                names.push_back(nn);
                for (EltList* eqt = n->GetChildren().GetFirst(); eqt;
                     eqt = n->GetChildren().GetNext(eqt)) {
                    auto* q = static_cast<Earbre*>(eqt);
                    std::string qn = nn + "." + q->eaName.c_str();
                    names.push_back(qn);
                    for (EltList* f = q->GetChildren().GetFirst(); f;
                         f = q->GetChildren().GetNext(f))
                        names.push_back(qn + "." + static_cast<Earbre*>(f)->eaName.c_str());
                }
            }
        }
        return names;
    }
};

TEST_F(RoundTripTest, WhatLoadsIsSavedAndLoadsAgainTheSame) {
    Lines files = FilesIn(QX_LOADER_CORPUS);
    for (const std::string& file : FilesIn(QX_TEXT_CORPUS))
        files.push_back(file);
    ASSERT_FALSE(files.empty());
    int loaded = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::string text;
        ASSERT_TRUE(plat::ReadWholeFile(file, text));
        Start(text);
        const Lines names = Names();
        if (names.empty())
            continue;
        ++loaded;
        const bool refused = LastLoadRefusals().lines > 0;
        journal::testing::Clear();
        ASSERT_TRUE(SaveCommDat());
        // A load that refused lines has its file kept first, with one entry.
        const Lines entries = Channel("errlog");
        ASSERT_EQ(refused ? 1u : 0u, entries.size()) << ::testing::PrintToString(entries);
        if (refused) {
            EXPECT_NE(std::string::npos, entries[0].find("conserv")) << entries[0];
        }
        const std::string saved = ProjectCopy();
        Start(saved);
        EXPECT_EQ(names, Names());
        EXPECT_EQ(Lines{}, Channel("errlog"));
        EXPECT_EQ(0, LastLoadRefusals().lines);
    }
    EXPECT_LT(0, loaded);
}

} // namespace
