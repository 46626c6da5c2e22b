#pragma once
// Changes to the registry store (platform/base/registry.h) made as one step:
// the store's file is locked against other processes that change it the same
// way, read, changed and replaced whole. Values are kept in the store's own
// forms, so plat::RegGetString and plat::RegGetInt read them.
#include <functional>
#include <string>

#include "platform/base/export.h"
#include "platform/base/profile.h"

namespace com {

// Runs `edit` on the store's content under an exclusive lock of the lock file
// beside it (registry.ini.lock) and writes the result back if `edit` gives
// true. False when the folder cannot be made, the lock not taken or the file
// not written.
QX_EXPORT bool EditRegistry(const std::function<bool(plat::ProfileFile&)>& edit);
// The store's content, read under a shared lock; an absent store is empty.
QX_EXPORT bool ReadRegistry(plat::ProfileFile& out);

// The store's form of a text value, and its reading ("sz:" and the quoted text).
QX_EXPORT std::string RegTextForm(const std::string& text);
QX_EXPORT bool RegParseText(const std::string& raw, std::string& text);

} // namespace com
