#include "config/model/writer/commdat_copies.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "config/model/context/context.h"
#include "config/model/context/sharedops.h"
#include "config/model/writer/commdat_writer.h"
#include "host/qxkrnl/kernel.h"
#include "platform/base/file.h"

namespace {

void Failed(const std::string& copy) {
    SaveFailed("COMM.DAT : remplacement impossible", copy);
}

} // namespace

std::string CommDatPathIn(int directory) {
    char dir[kMaxDirPath] = {};
    if (!qxGetDir(directory, dir, 0) || dir[0] == '\0')
        return "";
    return std::string(dir) + "COMM.DAT";
}

bool WriteOwnerOnly(const std::string& path, const std::string& content) {
    plat::File file;
    return file.OpenOwnerOnly(path) && file.Write(content) && file.Flush();
}

bool PutCopiesInPlace(const std::string& secondTemp, const std::string& second,
                      const std::string& projectTemp, const std::string& project) {
    auto removeTemps = [&] {
        unlink(secondTemp.c_str());
        unlink(projectTemp.c_str());
    };
    bool secondNarrowed = chmod(secondTemp.c_str(), 0600) == 0;
    if (!secondNarrowed || chmod(projectTemp.c_str(), 0600) != 0) {
        removeTemps();
        Failed(secondNarrowed ? project : second);
        return false;
    }
    // A second name of the old second copy, to put it back with.
    const std::string kept = second + ".old";
    unlink(kept.c_str());
    bool hadSecond = plat::FileExists(second);
    bool keptSecond = hadSecond && link(second.c_str(), kept.c_str()) == 0;
    if (hadSecond && !keptSecond) {
        removeTemps();
        Failed(second);
        return false;
    }
    if (std::rename(secondTemp.c_str(), second.c_str()) != 0) {
        removeTemps();
        unlink(kept.c_str());
        Failed(second);
        return false;
    }
    if (std::rename(projectTemp.c_str(), project.c_str()) != 0) {
        if (keptSecond)
            std::rename(kept.c_str(), second.c_str());
        else
            unlink(second.c_str());
        unlink(projectTemp.c_str());
        Failed(project);
        return false;
    }
    unlink(kept.c_str());
    return true;
}
