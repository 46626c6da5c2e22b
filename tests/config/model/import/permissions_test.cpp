// Both copies of COMM.DAT (which holds passwords in clear) are readable and
// writable by their owner only after every write, whatever the older copies'
// mode and the umask.
#include <functional>
#include <sys/stat.h>

#include "config/model/import/cfgimport.h"
#include "config/model/writer/commdat_writer.h"
#include "config/model/import/onlineimport.h"
#include "tests/case_names.h"
#include "tests/config/model/import/fixture.h"

namespace {

// Runs each way of writing the copies under the most permissive conditions and checks that both
// files still end with mode 0600. Each WriteCase wraps one path, a save, an import or an online
// import, as a function that returns true on success. CopyModeTest loosens the older copies,
// clears the umask, calls the function and reads the modes back.
struct WriteCase {
    const char* name;
    std::function<bool(const std::string& file)> write;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "write", c.write);
}

class CopyModeTest : public ProjectFixture, public ::testing::WithParamInterface<WriteCase> {
protected:
    // A file that cannot be examined gives 07777, which never equals 0600, so a missing copy fails
    // the check.
    static mode_t ModeOf(const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777;
    }
};

TEST_P(CopyModeTest, BothCopiesAreOwnerOnly) {
    StartExample();
    ASSERT_EQ(0, chmod(ProjectCopy().c_str(), 0644));
    ASSERT_EQ(0, chmod(SecondCopy().c_str(), 0666));
    const std::string file = dir.File("import.dat");
    ASSERT_TRUE(plat::CopyFile(std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT", file, true));
    // With no umask the mode is the one the writer asked for; a umask of 077 would turn 0666 into
    // 0600 and hide a loose request. The old value is put back before the ASSERT, which may leave
    // the test.
    mode_t old = umask(0);
    bool written = GetParam().write(file);
    umask(old);
    ASSERT_TRUE(written);
    EXPECT_EQ(0600u, ModeOf(ProjectCopy()));
    EXPECT_EQ(0600u, ModeOf(SecondCopy()));
}

// TEST_F runs without a parameter, so GetParam must not be called here.
TEST_F(CopyModeTest, TheEmptyCopyOfAProjectOpenIsOwnerOnly) {
    mode_t old = umask(0);
    vekStartProject();
    umask(old);
    ASSERT_TRUE(plat::FileExists(ProjectCopy()));
    EXPECT_EQ(0600u, ModeOf(ProjectCopy()));
}

INSTANTIATE_TEST_SUITE_P(
    Writes, CopyModeTest,
    ::testing::Values(WriteCase{"SaveCommDat", [](const std::string&) { return SaveCommDat(); }},
                      WriteCase{"Import",
                                [](const std::string& file) {
                                    return vekImportNewConfiguration(file.c_str()) == 0;
                                }},
                      WriteCase{"OnlineImport",
                                [](const std::string&) {
                                    Message message;
                                    message.text = "MX_ONLINE_IMPORT\r\nDEQT,1.JBUS1.AUTO2\r\n";
                                    return DoVEKCommand(&message) == 1 && message.answer == "OK";
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
