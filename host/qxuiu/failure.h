#pragma once
// Inside the dialog library: how the builder and the scripted user report a
// fault of the dialog or of its script (see testing.h, SetFailureSink).
#include <string>

namespace qxuiu::detail {

void Fail(const std::string& message);

} // namespace qxuiu::detail
