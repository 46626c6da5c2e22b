#pragma once
// Inside the dialog library: how the builder and the scripted user report a
// fault of the dialog or of its script (see testing.h, SetFailureSink), and
// who answers what no script answers (SetPerson).
#include <string>

#include "host/qxuiu/testing.h"

namespace qxuiu::detail {

void Fail(const std::string& message);
// The person set with SetPerson (its members empty when none).
const testing::Person& CurrentPerson();

} // namespace qxuiu::detail
