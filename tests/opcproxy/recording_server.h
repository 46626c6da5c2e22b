#pragma once
// A server object implementing the three interfaces that records what each
// call received, and answers with arrays allocated by the task allocator.
#include <optional>
#include <string>
#include <vector>

#include "opcproxy/opcze.h"

namespace opcze::testing {

class RecordingServer final : public IOPCZERecipeMgt,
                              public IOPCZESamplingMgt,
                              public IZEOPCAsyncIO {
public:
    HRESULT QueryInterface(const IID& iid, void** out) override;
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override { return --refs; } // lives on the test's stack

    HRESULT AddRecipe(int32_t bLog, LPCWSTR szName, DWORD* phRecipe) override;
    HRESULT RemoveRecipe(DWORD hRecipe) override;
    HRESULT ReadRecipeItems(DWORD hRecipe, DWORD dwCount, LPWSTR* phItemIDs,
                            OPCITEMSTATE** ppItemValues, HRESULT** ppErrors) override;
    HRESULT WriteRecipeItems(DWORD hRecipe, DWORD dwCount, LPWSTR* phItemIDs, VARIANT* pItemValues,
                             HRESULT** ppErrors) override;
    HRESULT AddPolledGroup(LPCWSTR szName, int32_t bActive, DWORD dwRequestedUpdateRate,
                           DWORD hClientGroup, int32_t* pTimeBias, float* pPercentDeadband,
                           DWORD dwLCID, int32_t bEnableSynchronization,
                           int32_t lSynchronizationKind, DWORD* phServerGroup,
                           DWORD* pRevisedUpdateRate, const IID& riid, IUnknown** ppUnk) override;
    HRESULT Write(DWORD dwCount, DWORD* phServer, VARIANT* pItemValues, DWORD dwTransactionID,
                  ZEOPCWRITESOURCE dwSource, DWORD* pdwCancelID, HRESULT** ppErrors) override;

    uint32_t refs = 0;
    int calls = 0;
    std::string lastCall;
    // What the last call saw: item ids ("<null>" for a null one), values as text.
    std::vector<std::string> ids;
    std::vector<std::string> values;
    std::optional<int32_t> timeBias;
    std::optional<float> deadband;
    int32_t source = 0;
};

// "I4:5", "BSTR:text", "R8:2.5", ... for the checks.
std::string VariantText(const VARIANT& v);

} // namespace opcze::testing
