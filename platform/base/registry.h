#pragma once
// The small key/value store that stands in for the registry. Keys are paths such
// as "Moxline32\\MxAudit", compared without regard to case; values are 32-bit
// integers or texts. The store is a profile file, registry.ini, in the user's
// configuration folder ($XDG_CONFIG_HOME/moxline, else ~/.config/moxline), or in
// the folder named by MOXLINE_REGISTRY_DIR or SetRegistryFolder.
#include <cstdint>
#include <string>

#include "platform/base/export.h"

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

} // namespace plat
