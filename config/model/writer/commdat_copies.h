#pragma once
// The two copies of COMM.DAT, the project copy (host directory 514) and the
// second copy (528), and their replacement together: each is written to a
// temporary beside it, and the temporaries take the copies' place only when
// both were written, so that the two copies never differ after a failure.
#include <string>

// Suffix of the temporary written beside a copy.
constexpr const char* kCopyTempSuffix = ".new";

// "COMM.DAT" in host directory `directory`; empty when the host gives no
// such directory (the copy would land in the working directory).
std::string CommDatPathIn(int directory);

// Writes `content` to `path`, created or emptied, readable and writable by its
// owner only (COMM.DAT holds passwords in clear).
bool WriteOwnerOnly(const std::string& path, const std::string& content);

// Puts the two written temporaries in place of the two copies, both or
// neither: when the second rename fails, the second copy is put back as it
// was. The temporaries are narrowed to owner read and write first, and are
// gone afterwards in every case. False on failure, with an error-log entry
// naming the copy that could not be replaced.
bool PutCopiesInPlace(const std::string& secondTemp, const std::string& second,
                      const std::string& projectTemp, const std::string& project);
