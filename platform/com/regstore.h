#pragma once
// Changes to the registry store (platform/base/registry.h) made as one step,
// under the same lock as every other writer of the store: the file is read
// afresh, changed and replaced whole. Values are kept in the store's own
// forms, so plat::RegGetString and plat::RegGetInt read them.
#include <functional>
#include <string>

#include "platform/base/export.h"
#include "platform/base/profile.h"

namespace com {

// plat::RegEdit: runs `edit` on the store's content under the store's lock
// and writes the result back if `edit` gives true.
QX_EXPORT bool EditRegistry(const std::function<bool(plat::ProfileFile&)>& edit);
// plat::RegRead: the store's content under a shared lock; absent is empty.
QX_EXPORT bool ReadRegistry(plat::ProfileFile& out);

// The store's form of a text value, and its reading ("sz:" and the quoted text).
QX_EXPORT std::string RegTextForm(const std::string& text);
QX_EXPORT bool RegParseText(const std::string& raw, std::string& text);

} // namespace com
