#pragma once
// The small key/value store that stands in for the registry. Keys are paths such
// as "Moxline32\\MxAudit", compared without regard to case; values are 32-bit
// integers or texts. The store is a profile file, registry.ini, in the user's
// configuration folder ($XDG_CONFIG_HOME/moxline, else ~/.config/moxline), or in
// the folder named by MOXLINE_REGISTRY_DIR or SetRegistryFolder.
//
// Every change, from this process or another, is made the same way: under an
// exclusive lock of the lock file beside the store (registry.ini.lock), the
// file is read afresh, changed and replaced whole, so that writers at the same
// time lose none of each other's values.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/export.h"
#include "platform/base/profile.h"

namespace plat {

QX_EXPORT void SetRegistryFolder(const std::string& folder); // empty: back to the default
QX_EXPORT std::string RegistryPath();

QX_EXPORT bool RegGetInt(const std::string& key, const std::string& name, uint32_t& value);
QX_EXPORT bool RegSetInt(const std::string& key, const std::string& name, uint32_t value);
QX_EXPORT bool RegGetString(const std::string& key, const std::string& name, std::string& value);
// Texts hold no line ends; such a text is refused.
QX_EXPORT bool RegSetString(const std::string& key, const std::string& name,
                            const std::string& value);
QX_EXPORT bool RegDeleteValue(const std::string& key, const std::string& name);

// Runs `edit` on the store's content under the lock and writes the result back
// if `edit` gives true. False when the folder cannot be made, the lock not
// taken, the file not read or not written, or `edit` gives false.
QX_EXPORT bool RegEdit(const std::function<bool(ProfileFile&)>& edit);
// The store's content, read under a shared lock; an absent store is empty.
QX_EXPORT bool RegRead(ProfileFile& out);

} // namespace plat
