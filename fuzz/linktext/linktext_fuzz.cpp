// The texts of two network forms as COMM.DAT column 19 brings them: the
// protocol-302 text (seven numbers and a password) and the protocol-240 text
// (a folder and a project). Each is read into a record, written back and read
// again: the second reading must give the fields of the first.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/editor/network/freslink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The column as the loader keeps it: at most 260 characters, terminated.
    char column[261] = {};
    std::memcpy(column, data, size < 260 ? size : 260);

    ResRecord first = {};
    ReadLinkText(column, first);
    char written[261];
    WriteLinkText(first, written, sizeof written);
    ResRecord again = {};
    ReadLinkText(written, again);
    if (std::memcmp(&first, &again, sizeof first) != 0)
        std::abort();

    ResRecord split = {};
    SplitDcfText(column, split);
    char joined[261];
    JoinDcfText(split, joined, sizeof joined);
    ResRecord splitAgain = {};
    SplitDcfText(joined, splitAgain);
    if (std::strcmp(split.DcfPath, splitAgain.DcfPath) != 0 ||
        std::strcmp(split.DcfProject, splitAgain.DcfProject) != 0)
        std::abort();
    return 0;
}
