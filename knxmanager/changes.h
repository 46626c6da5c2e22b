#pragma once
// The host's changes reported to the KNX task: host variables added, modified
// or deleted in the configuration, and value changes of the advised variables,
// which become KNX writes, station activation and the disabling or enabling of
// interfaces. Host thread only.
#include <cstdint>

namespace knx {

constexpr int32_t kModAdd = 0;
constexpr int32_t kModMdf = 1;
constexpr int32_t kModDel = 2;

void OnConfigChange(int32_t kind, const char* name);
// `items` is the host's array of pointers to value items (DataChangeItem). A
// cookie that is neither a live advised variable nor the association variable
// is ignored: it is looked up, never dereferenced.
void OnDataChange(int32_t count, void* const* cookies, const int32_t* codes,
                  const void* const* items, const int32_t* qualities);

} // namespace knx
