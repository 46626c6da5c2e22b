/*
 * Implements the test server that the proxies and stubs talk to. Each interface method counts the
 * call, stores its arguments as text or optional values, and answers with fixed or easily
 * predicted results that a test can compare on the far side. Arguments are turned into text during
 * the call, so the record stays valid after the caller's or stub's buffers are gone. Returned
 * arrays come from the task allocator and belong to the receiver.
 */
#include "tests/opcproxy/recording_server.h"

#include "platform/com/variant.h"

namespace opcze::testing {

// Doubles go through std::to_string, which prints six decimals: 1.5 gives "R8:1.500000". A type
// without a case of its own gives just its number, such as "vt13" for 13.
std::string VariantText(const VARIANT& v) {
    switch (v.vt) {
    case com::VT_EMPTY:
        return "EMPTY";
    case com::VT_I4:
        return "I4:" + std::to_string(v.lVal);
    case com::VT_R8:
        return "R8:" + std::to_string(v.dblVal);
    case com::VT_BOOL:
        return "BOOL:" + std::to_string(v.boolVal);
    case com::VT_BSTR:
        return "BSTR:" + com::BstrToAnsi(v.bstrVal);
    default:
        return "vt" + std::to_string(v.vt);
    }
}

namespace {
// Keeps null apart from an empty string. Each UTF-16 unit of 128 or more becomes one '?', so a
// character stored as a surrogate pair gives two.
std::string Ansi(const char16_t* text) {
    if (!text)
        return "<null>";
    std::string out;
    for (; *text; ++text)
        out += *text < 128 ? static_cast<char>(*text) : '?';
    return out;
}
} // namespace

// IUnknown and IOPCZERecipeMgt give the same pointer, which keeps the object's identity the same
// whichever interface is asked. A refused request clears the output and adds no reference.
HRESULT RecordingServer::QueryInterface(const IID& iid, void** out) {
    if (iid == com::IID_IUnknown || iid == IID_IOPCZERecipeMgt)
        *out = static_cast<IOPCZERecipeMgt*>(this);
    else if (iid == IID_IOPCZESamplingMgt)
        *out = static_cast<IOPCZESamplingMgt*>(this);
    else if (iid == IID_IZEOPCAsyncIO)
        *out = static_cast<IZEOPCAsyncIO*>(this);
    else {
        *out = nullptr;
        return com::E_NOINTERFACE;
    }
    AddRef();
    return com::S_OK;
}

HRESULT RecordingServer::AddRecipe(int32_t bLog, LPCWSTR szName, DWORD* phRecipe) {
    ++calls;
    lastCall = "AddRecipe " + std::to_string(bLog) + " " + Ansi(szName);
    *phRecipe = 42;
    return com::S_OK;
}

HRESULT RecordingServer::RemoveRecipe(DWORD hRecipe) {
    ++calls;
    lastCall = "RemoveRecipe " + std::to_string(hRecipe);
    // Only 42, the handle that AddRecipe gives out, is accepted.
    return hRecipe == 42 ? com::S_OK : com::E_INVALIDARG;
}

// Builds one state and one error per id and doesn't check hRecipe. The result is S_FALSE even when
// no id is null, so a test can see that a success code other than S_OK survives the trip.
HRESULT RecordingServer::ReadRecipeItems(DWORD hRecipe, DWORD dwCount, LPWSTR* phItemIDs,
                                         OPCITEMSTATE** ppItemValues, HRESULT** ppErrors) {
    ++calls;
    lastCall = "ReadRecipeItems " + std::to_string(hRecipe);
    ids.clear();
    for (DWORD i = 0; i < dwCount; ++i)
        ids.push_back(Ansi(phItemIDs[i]));
    auto* states = static_cast<OPCITEMSTATE*>(com::CoTaskMemAlloc(dwCount * sizeof(OPCITEMSTATE)));
    auto* errors = static_cast<HRESULT*>(com::CoTaskMemAlloc(dwCount * sizeof(HRESULT)));
    for (DWORD i = 0; i < dwCount; ++i) {
        // The allocated block is raw memory, so each state is reset before its fields are filled
        // in.
        states[i] = OPCITEMSTATE{};
        states[i].hClient = 100 + i;
        states[i].ftTimeStamp = {0x11111111u + i, 0x01D00000u};
        states[i].wQuality = phItemIDs[i] ? 0xC0 : 0;
        com::VariantInit(&states[i].vDataValue);
        // The value type cycles with the index, so three items cover all three kinds: 0 gives I4
        // 0, 1 gives the string "value 1", 2 gives R8 1.5, and 3 starts over with I4 30.
        switch (i % 3) {
        case 0:
            states[i].vDataValue.vt = com::VT_I4;
            states[i].vDataValue.lVal = static_cast<int32_t>(i) * 10;
            break;
        case 1:
            com::VariantSetBstr(&states[i].vDataValue, "value " + std::to_string(i));
            break;
        default:
            states[i].vDataValue.vt = com::VT_R8;
            states[i].vDataValue.dblVal = 1.5;
            break;
        }
        // A null id gets an error and quality 0 in its own slot, yet its value is still filled in
        // and the other items are unaffected.
        errors[i] = phItemIDs[i] ? com::S_OK : com::E_INVALIDARG;
    }
    *ppItemValues = states;
    *ppErrors = errors;
    return com::S_FALSE;
}

HRESULT RecordingServer::WriteRecipeItems(DWORD hRecipe, DWORD dwCount, LPWSTR* phItemIDs,
                                          VARIANT* pItemValues, HRESULT** ppErrors) {
    ++calls;
    lastCall = "WriteRecipeItems " + std::to_string(hRecipe);
    ids.clear();
    // Both lists are cleared first, so they describe this call alone, with ids[i] and values[i]
    // belonging to the same item.
    values.clear();
    for (DWORD i = 0; i < dwCount; ++i) {
        ids.push_back(Ansi(phItemIDs[i]));
        values.push_back(VariantText(pItemValues[i]));
    }
    auto* errors = static_cast<HRESULT*>(com::CoTaskMemAlloc(dwCount * sizeof(HRESULT)));
    for (DWORD i = 0; i < dwCount; ++i)
        errors[i] = com::S_OK;
    *ppErrors = errors;
    return com::S_OK;
}

HRESULT RecordingServer::AddPolledGroup(LPCWSTR szName, int32_t bActive, DWORD rate,
                                        DWORD hClientGroup, int32_t* pTimeBias,
                                        float* pPercentDeadband, DWORD dwLCID, int32_t enable,
                                        int32_t kind, DWORD* phServerGroup,
                                        DWORD* pRevisedUpdateRate, const IID& riid,
                                        IUnknown** ppUnk) {
    ++calls;
    lastCall = "AddPolledGroup " + Ansi(szName) + " " + std::to_string(bActive) + " " +
               std::to_string(rate) + " " + std::to_string(hClientGroup) + " " +
               std::to_string(dwLCID) + " " + std::to_string(enable) + " " + std::to_string(kind);
    // An absent pointer is recorded as nullopt, which a test can tell apart from a pointer to 0.
    // The value is copied because the pointer need not outlive the call.
    timeBias = pTimeBias ? std::optional<int32_t>(*pTimeBias) : std::nullopt;
    deadband = pPercentDeadband ? std::optional<float>(*pPercentDeadband) : std::nullopt;
    *phServerGroup = 7;
    *pRevisedUpdateRate = rate < 100 ? 100 : rate;
    // The result of the whole call is that of the interface request. On success the caller owns
    // the reference in ppUnk and has to release it.
    return QueryInterface(riid, reinterpret_cast<void**>(ppUnk));
}

HRESULT RecordingServer::Write(DWORD dwCount, DWORD* phServer, VARIANT* pItemValues,
                               DWORD dwTransactionID, ZEOPCWRITESOURCE dwSource, DWORD* pdwCancelID,
                               HRESULT** ppErrors) {
    ++calls;
    lastCall = "Write " + std::to_string(dwTransactionID);
    source = dwSource;
    ids.clear();
    values.clear();
    for (DWORD i = 0; i < dwCount; ++i) {
        // Server handles share the ids list with item names, written in decimal: 9 becomes "9".
        ids.push_back(std::to_string(phServer[i]));
        values.push_back(VariantText(pItemValues[i]));
    }
    *pdwCancelID = dwTransactionID + 1000;
    auto* errors = static_cast<HRESULT*>(com::CoTaskMemAlloc(dwCount * sizeof(HRESULT)));
    for (DWORD i = 0; i < dwCount; ++i)
        errors[i] = com::S_OK;
    *ppErrors = errors;
    return com::S_OK;
}

} // namespace opcze::testing
