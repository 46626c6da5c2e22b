#include "config/model/writer/save_failure.h"

#include "config/model/context/sharedops.h"

namespace {

SaveFailure& Failure() {
    static SaveFailure failure;
    return failure;
}

} // namespace

const SaveFailure& LastSaveFailure() {
    return Failure();
}

void SaveFailed(const std::string& cause, const std::string& file, int error) {
    RecordOwnError(cause.c_str(), file.c_str());
    // The first failure of a save is its cause; what follows comes of it.
    if (Failure().cause.empty())
        Failure() = SaveFailure{cause, file, error};
}

void ClearSaveFailure() {
    Failure() = SaveFailure();
}
