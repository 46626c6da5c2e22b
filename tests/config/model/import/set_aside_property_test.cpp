// Over a few thousand mutated project files (bytes changed, columns dropped,
// lines doubled and swapped, parent numbers and keywords changed, from a
// fixed seed): each is loaded, one element edited, and the copies replaced
// through each write path. Every line of the file is then either in the
// saved project copy or in the kept file an entry names, and the count the
// load told is the count of lines not written.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/import/cfgimport.h"
#include "config/model/import/onlineimport.h"
#include "config/model/lifecycle/lifecycle.h"
#include "config/model/loader/commdat_loader.h"
#include "config/model/writer/commdat_writer.h"
#include "examples/defbuilder/defbuilder.h"
#include "host/journal/testing.h"
#include "host/qxShrdCfg/qxshrdcfg.h"
#include "host/qxShrdCfg/testing.h"
#include "host/qxkrnl/testing.h"
#include "host/qxuiu/testing.h"
#include "platform/base/file.h"

namespace {

using Lines = std::vector<std::string>;

// A folder of the test's own, in memory when the machine offers it: the
// saves sync every file and folder they change, which a disk makes slow.
class WorkFolder {
public:
    WorkFolder() {
        struct stat st {};
        const std::string base =
            stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/qxprop-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~WorkFolder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string Read(const std::string& path) {
    std::string text;
    return plat::ReadWholeFile(path, text) ? text : "<missing>";
}

// The file's lines, each without its LF (a CR before it kept).
Lines SplitLines(const std::string& text) {
    Lines lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string Joined(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The lines a save must write again: those holding more than a line end,
// but the writer's VERSION line (a UTF-8 mark before the first is no text).
int LinesToWrite(const std::string& text) {
    int count = 0;
    bool first = true;
    for (std::string line : SplitLines(text)) {
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        first = false;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (line.find_first_not_of('\r') != std::string::npos && line != "VERSION,1,0")
            ++count;
    }
    return count;
}

// A line's element as the saved copy names it: its kind and its name column
// (without quotes); any other line is its own key, which no saved line has.
std::string ElementKey(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    Lines columns;
    for (size_t start = 0;;) {
        const size_t comma = line.find(',', start);
        columns.push_back(line.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    struct Kind {
        const char* word;
        char kind;
        size_t name;
    };
    static const Kind kKinds[] = {{"BOARD", 'B', 2}, {"CARTE", 'B', 2}, {"NETWORK", 'N', 3},
                                  {"RESEAU", 'N', 3}, {"EQT", 'E', 4},  {"FRAME", 'F', 5},
                                  {"TRAME", 'F', 5}};
    for (const Kind& k : kKinds)
        if (columns[0] == k.word && columns.size() > k.name) {
            std::string name = columns[k.name];
            if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
                name = name.substr(1, name.size() - 2);
            return std::string(1, k.kind) + ":" + name;
        }
    return "?" + line;
}

// The lines of `original` to write again whose element the saved copy does
// not hold, each saved line standing for one of them at most.
int LinesNotWritten(const std::string& original, const std::string& saved) {
    std::multiset<std::string> held;
    for (const std::string& line : SplitLines(saved))
        held.insert(ElementKey(line));
    int missing = 0;
    bool first = true;
    for (std::string line : SplitLines(original)) {
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        first = false;
        if (LinesToWrite(line) == 0)
            continue;
        auto it = held.find(ElementKey(line));
        if (it == held.end())
            ++missing;
        else
            held.erase(it);
    }
    return missing;
}

// Mutations of the example project, from a fixed seed.
class Mutator {
public:
    explicit Mutator(uint32_t seed) : random_(seed) {}

    std::string Mutate(const std::string& text) {
        Lines lines = SplitLines(text);
        const int changes = 1 + Below(3);
        for (int k = 0; k < changes && !lines.empty(); ++k) {
            std::string& line = lines[Below(lines.size())];
            switch (Below(6)) {
            case 0: // a byte changed, to any byte
                if (!line.empty())
                    line[Below(line.size())] = static_cast<char>(Below(256));
                break;
            case 1: // a column dropped
                DropColumn(line);
                break;
            case 2: // a line doubled
                lines.insert(lines.begin() + static_cast<long>(Below(lines.size())), line);
                break;
            case 3: // two lines swapped
                std::swap(line, lines[Below(lines.size())]);
                break;
            case 4: // a parent number changed (network or equipment)
                SetColumn(line, 2 + Below(2), std::to_string(Below(5)));
                break;
            default: // another keyword
                SetColumn(line, 0, kKeywords[Below(std::size(kKeywords))]);
                break;
            }
        }
        return Joined(lines);
    }

private:
    static constexpr const char* kKeywords[] = {"VERSION", "BOARD",   "CARTE", "RESEAU",
                                                "TRAME",   "NETWORK", "EQT",   "frame",
                                                "WIDGET",  "",        "FRAME2"};

    size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(random_() % n); }

    static void SetColumn(std::string& line, size_t column, const std::string& text) {
        size_t start = 0;
        for (size_t k = 0; k < column; ++k) {
            start = line.find(',', start);
            if (start == std::string::npos)
                return;
            ++start;
        }
        size_t end = line.find_first_of(",\r", start);
        line.replace(start, (end == std::string::npos ? line.size() : end) - start, text);
    }
    void DropColumn(std::string& line) {
        std::vector<size_t> commas;
        for (size_t at = line.find(','); at != std::string::npos; at = line.find(',', at + 1))
            commas.push_back(at);
        if (commas.empty())
            return;
        const size_t k = Below(commas.size());
        const size_t end = k + 1 < commas.size() ? commas[k + 1] : line.find('\r', commas[k]);
        line.erase(commas[k], (end == std::string::npos ? line.size() : end) - commas[k]);
    }

    std::mt19937 random_;
};

enum class WritePath { kSave, kOnlineImport, kImport };

class SetAsidePropertyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(work.Path().empty());
        kernel::testing::Reset();
        kernel::testing::SetGblInt(19, 8); // no system variables
        ASSERT_EQ(0, mkdir(work.File("project").c_str(), 0700));
        ASSERT_EQ(0, mkdir(work.File("second").c_str(), 0700));
        kernel::testing::SetDir(kDirProject, work.File("project"));
        kernel::testing::SetDir(kDirSecondCopy, work.File("second"));
        kernel::testing::SetDir(kDirDefinitions, work.Path());
        std::string error;
        ASSERT_TRUE(defbuilder::BuildFile(Example("conflyn.txt"), work.File("CONFLYN.DAT"), error))
            << error;
        ASSERT_TRUE(plat::CopyFile(Example("CONFLYN.PRM"), work.File("CONFLYN.PRM"), true));
        ASSERT_TRUE(plat::CopyFile(Example("COMM.DAT"), work.File("import.dat"), true));
        ASSERT_TRUE(qxuiu::testing::LoadMessages(Example("messages.txt")));
        qxuiu::testing::ResetBoxes();
        vekStaticInit();
        qxshrdcfg::testing::ResetLockErrors();
    }
    void TearDown() override {
        vekStaticEnd();
        qxuiu::testing::ClearMessages();
        kernel::testing::Reset();
    }
    static std::string Example(const std::string& name) {
        return std::string(QX_EXAMPLE_PROJECT) + "/" + name;
    }
    std::string Project() const { return work.File("project/COMM.DAT"); }
    std::string Second() const { return work.File("second/COMM.DAT"); }

    // The kept files beside the project copy (path and bytes), removed.
    struct KeptFile {
        std::string path, text;
    };
    std::vector<KeptFile> TakeKeptFiles() {
        std::vector<KeptFile> kept;
        const std::string folder = work.File("project");
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name).rfind("COMM.DAT.refused", 0) == 0)
                    kept.push_back({folder + "/" + e->d_name, ""});
            closedir(d);
        }
        for (KeptFile& file : kept) {
            file.text = Read(file.path);
            unlink(file.path.c_str());
        }
        return kept;
    }

    // One mutated file through one write path; what fails is told with the
    // file, so that the case can be replayed.
    void RunOne(const std::string& text, WritePath path) {
        ASSERT_TRUE(plat::ReplaceWhole(Project(), text, plat::Permissions::OwnerOnly));
        ASSERT_TRUE(
            plat::ReplaceWhole(Second(), "VERSION,1,0\r\n" + text, plat::Permissions::OwnerOnly));
        vekStartProject();
        const LoadRefusals told = LastLoadRefusals();
        const bool setAside = told.lines > 0 || told.project;
        setAsideLoads += setAside ? 1 : 0;
        if (told.project) {
            EXPECT_EQ(nullptr, FirstNetwork());
        }
        journal::testing::Clear();
        // One element edited, when there is one.
        if (Eres* net = FirstNetwork()) {
            std::strcpy(net->comment, "edited");
            comContext->modified = 1;
        }
        switch (path) {
        case WritePath::kSave:
            SaveCommDat();
            break;
        case WritePath::kOnlineImport: {
            Message message;
            message.text = "MX_ONLINE_IMPORT\r\n";
            DoVEKCommand(&message);
            break;
        }
        case WritePath::kImport:
            vekImportNewConfiguration(work.File("import.dat").c_str());
            break;
        }
        const std::string saved = Read(Project());
        const std::vector<KeptFile> kept = TakeKeptFiles();
        vekStopProject();
        if (saved == text) {
            EXPECT_TRUE(kept.empty() || kept[0].text == text);
            return; // nothing replaced, nothing lost
        }
        if (setAside) {
            // The whole file, byte for byte, in the one kept file an entry names.
            ASSERT_EQ(1u, kept.size());
            EXPECT_EQ(text, kept[0].text);
            bool named = false;
            for (const std::string& entry : journal::testing::Texts("errlog"))
                named = named || entry.find("\"" + kept[0].path + "\"") != std::string::npos;
            EXPECT_TRUE(named) << ::testing::PrintToString(journal::testing::Texts("errlog"));
        } else {
            EXPECT_TRUE(kept.empty());
        }
        // The import replaces the whole file by design; the other paths write
        // every line the load built, and the count told is of the others.
        if (path != WritePath::kImport && !told.project) {
            EXPECT_EQ(told.lines, LinesNotWritten(text, saved)) << saved;
        }
    }

    static Eres* FirstNetwork() {
        Eenv* env = nullptr;
        BaseLinkList& root = comContext->arbre->arbre.GetRoot();
        for (EltList* e = root.GetFirst(); e != nullptr && env == nullptr; e = root.GetNext(e))
            env = dynamic_cast<Eenv*>(e);
        return env != nullptr ? dynamic_cast<Eres*>(env->GetChildren().GetFirst()) : nullptr;
    }

    WorkFolder work;
    int setAsideLoads = 0;
};

TEST_F(SetAsidePropertyTest, NoLineOfAMutatedFileIsLostOnAnyWritePath) {
    const std::string example = Read(Example("COMM.DAT"));
    Mutator mutator(20240611);
    constexpr int kFiles = 1000;
    for (int n = 0; n < kFiles; ++n) {
        const std::string text = mutator.Mutate(example);
        for (WritePath path : {WritePath::kSave, WritePath::kOnlineImport, WritePath::kImport}) {
            SCOPED_TRACE("file " + std::to_string(n) + ", path " +
                         std::to_string(static_cast<int>(path)) + ":\n" + text);
            RunOne(text, path);
            if (HasFatalFailure() || HasNonfatalFailure())
                return; // the first failing file is the one to read
        }
    }
    // The mutations reach what the load sets aside, and what it keeps.
    EXPECT_GT(setAsideLoads, kFiles / 2);
    EXPECT_LT(setAsideLoads, 3 * kFiles);
}

} // namespace
