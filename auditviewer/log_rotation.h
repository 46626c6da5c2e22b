#pragma once
// The rotation of one log at the start of a run: the current log and its older
// copies each move one place up, the oldest dropping out. A regular file moves by
// a rename; where either name is a link to a regular file, its content is copied
// in bounded blocks and written through the link. Neither the memory taken nor
// the time follows a log's size, and a log is never left to be truncated unless
// what it held is safe in its older copy.
#include <string>
#include <vector>

namespace mxaudit {

struct RotationOutcome {
    // The current log's content is in the first older copy (or it had none): it
    // may be begun afresh. When false, nothing is to be written into it.
    bool moved = true;
    std::string problem; // when not moved: which file and why, for a person
    int error = 0;       // when not moved: the cause (errno)
    // Older copies that are not regular files: named, and neither moved nor copied.
    std::vector<std::string> skipped;
};

// `names` holds the current log first, then its older copies, the oldest last.
// A step whose file cannot be moved on stops the rotation there: the logs below
// it keep their places, so that none overwrites a log still held.
RotationOutcome RotateLogFiles(const std::vector<std::string>& names);

} // namespace mxaudit
