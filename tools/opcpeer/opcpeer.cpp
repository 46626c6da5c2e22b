// Starts a server process holding a small OPC extension object (recipes and
// groups kept in memory) and a client process that calls every method across
// the two processes through proxies made by libOPCZEProxy.so, found through the
// entries DllRegisterServer writes into a registry store in a temporary folder.
// Each side prints what it sent or saw with its pid; exit status 0 when every
// call behaved, 1 when one did not or the run could not be set up, 2 for a bad
// command line.
//
//   opcpeer [--library PATH]   PATH: the proxy library (default: the one built)
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "opcproxy/opcze.h"
#include "platform/base/dynlib.h"
#include "platform/base/registry.h"
#include "platform/com/rpcsocket.h"
#include "platform/com/variant.h"
#include "tools/common/program.h"

using namespace com;
using namespace opcze;

namespace {

// A null pointer gives "(null)", so ids that may be null can be logged directly. Each 16-bit unit
// of 128 or more becomes one '?', so a character stored as a surrogate pair prints as two.
std::string Ansi(const char16_t* text) {
    if (!text)
        return "(null)";
    std::string out;
    for (; *text; ++text)
        out += *text < 128 ? static_cast<char>(*text) : '?';
    return out;
}

// "R4 1.5", "BSTR text", "EMPTY": the type and the value as text.
std::string ValueText(const VARIANT& v) {
    static const std::map<VARTYPE, const char*> names = {
        {VT_EMPTY, "EMPTY"}, {VT_I4, "I4"}, {VT_R4, "R4"}, {VT_R8, "R8"}, {VT_BSTR, "BSTR"}};
    // A type missing from the table is shown by its number: a VT_BOOL value, type 11, starts with
    // "vt 11".
    auto name = names.find(v.vt);
    std::string text = name != names.end() ? name->second : "vt " + std::to_string(v.vt);
    // An empty variant has no value to show, so the name stands alone without a trailing space.
    if (v.vt == VT_EMPTY)
        return text;
    // The conversion goes into a separate variant, so the caller's value keeps its type. If the
    // type cannot be converted to a string, the text is left with the type name alone.
    VARIANT converted;
    VariantInit(&converted);
    if (SUCCEEDED(VariantChangeType(&converted, &v, 0, VT_BSTR)))
        text += " " + BstrToAnsi(converted.bstrVal);
    VariantClear(&converted);
    return text;
}

// The cast to unsigned makes failure codes print as eight hex digits: E_INVALIDARG gives
// 0x80070057. With the prefix and the terminator that takes 11 of the 16 bytes.
std::string Code(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(hr));
    return text;
}

// Flushing after each line keeps the lines of the two processes in step when stdout is a pipe or a
// file. It also leaves nothing buffered for fork to duplicate, and the server process needs it
// because it leaves through _exit, which does not flush stdio.
void Say(const char* side, const std::string& text) {
    std::printf("[%s %d] %s\n", side, static_cast<int>(getpid()), text.c_str());
    std::fflush(stdout);
}

// One object answers for all three interfaces, so state such as the recipe numbering is shared
// whichever interface a call comes through. Arrays handed back are allocated with CoTaskMemAlloc,
// and the client frees what it receives with CoTaskMemFree.
class PeerServer final : public IOPCZERecipeMgt, public IOPCZESamplingMgt, public IZEOPCAsyncIO {
public:
    // Each interface base has its own address inside the object, hence a cast per branch. IUnknown
    // could mean any of the three bases; answering it through IOPCZERecipeMgt every time gives the
    // object one identity pointer, as COM requires.
    HRESULT QueryInterface(const IID& iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IOPCZERecipeMgt)
            *out = static_cast<IOPCZERecipeMgt*>(this);
        else if (iid == IID_IOPCZESamplingMgt)
            *out = static_cast<IOPCZESamplingMgt*>(this);
        else if (iid == IID_IZEOPCAsyncIO)
            *out = static_cast<IZEOPCAsyncIO*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    // The object is a local variable of the server process, so its lifetime is that of the scope
    // and not of its references. The fixed counts never reach zero and nothing is ever deleted
    // here.
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }

    // Handles count up from 1, and removing a recipe does not give its number back. The client
    // relies on the first handle of a run being 1.
    HRESULT AddRecipe(int32_t bLog, LPCWSTR szName, DWORD* phRecipe) override {
        *phRecipe = nextRecipe_++;
        recipes_[*phRecipe] = Ansi(szName);
        Say("server", "AddRecipe log=" + std::to_string(bLog) + " name=" + Ansi(szName) + " -> " +
                          std::to_string(*phRecipe));
        return S_OK;
    }
    HRESULT RemoveRecipe(DWORD hRecipe) override {
        Say("server", "RemoveRecipe " + std::to_string(hRecipe));
        // erase returns how many entries it removed, so an unknown handle, or one already removed,
        // gives E_INVALIDARG.
        return recipes_.erase(hRecipe) ? S_OK : E_INVALIDARG;
    }
    // Failure is reported per item while the call itself succeeds. For the ids "tank.level" and
    // null, the values are "value of tank.level" and an empty variant, the errors are S_OK and
    // E_INVALIDARG, and the result is still S_OK.
    HRESULT ReadRecipeItems(DWORD hRecipe, DWORD dwCount, LPWSTR* ids, OPCITEMSTATE** values,
                            HRESULT** errors) override {
        std::string seen;
        for (DWORD i = 0; i < dwCount; ++i)
            seen += " " + Ansi(ids[i]);
        Say("server", "ReadRecipeItems " + std::to_string(hRecipe) + ":" + seen);
        *values = static_cast<OPCITEMSTATE*>(CoTaskMemAlloc(dwCount * sizeof(OPCITEMSTATE)));
        *errors = static_cast<HRESULT*>(CoTaskMemAlloc(dwCount * sizeof(HRESULT)));
        // CoTaskMemAlloc returns uninitialised memory, so every element is set here, including the
        // variant of a null id: the client later calls VariantClear on both of its values.
        for (DWORD i = 0; i < dwCount; ++i) {
            (*values)[i] = OPCITEMSTATE{};
            (*values)[i].hClient = i;
            VariantInit(&(*values)[i].vDataValue);
            if (ids[i])
                VariantSetBstr(&(*values)[i].vDataValue, "value of " + Ansi(ids[i]));
            (*errors)[i] = ids[i] ? S_OK : E_INVALIDARG;
        }
        return S_OK;
    }
    // A null id is accepted here, unlike in ReadRecipeItems: it is logged as "(null)" and its
    // error slot is S_OK like the others.
    HRESULT WriteRecipeItems(DWORD hRecipe, DWORD dwCount, LPWSTR* ids, VARIANT* values,
                             HRESULT** errors) override {
        Say("server", "WriteRecipeItems " + std::to_string(hRecipe) + " count " +
                          std::to_string(dwCount));
        for (DWORD i = 0; i < dwCount; ++i)
            Say("server", "  " + Ansi(ids[i]) + " = " + ValueText(values[i]));
        *errors = static_cast<HRESULT*>(CoTaskMemAlloc(dwCount * sizeof(HRESULT)));
        for (DWORD i = 0; i < dwCount; ++i)
            (*errors)[i] = S_OK;
        return S_OK;
    }
    // The time bias and the deadband are optional and may arrive as null, so they are tested
    // before being read. Groups are numbered from 1 and the requested rate is granted unchanged.
    HRESULT AddPolledGroup(LPCWSTR szName, int32_t, DWORD rate, DWORD, int32_t* pTimeBias,
                           float* pPercentDeadband, DWORD, int32_t, int32_t, DWORD* phServerGroup,
                           DWORD* pRevisedUpdateRate, const IID& riid, IUnknown** ppUnk) override {
        *phServerGroup = ++groups_;
        *pRevisedUpdateRate = rate;
        Say("server", "AddPolledGroup " + Ansi(szName) + " rate " + std::to_string(rate) +
                          " timeBias " + (pTimeBias ? std::to_string(*pTimeBias) : "null") +
                          " deadband " +
                          (pPercentDeadband ? std::to_string(*pPercentDeadband) : "null") +
                          " -> group " + std::to_string(*phServerGroup) + " rate " +
                          std::to_string(*pRevisedUpdateRate));
        // The group has no object of its own: the caller gets another interface pointer to this
        // same server object, so recipes added through it continue the same numbering.
        return QueryInterface(riid, reinterpret_cast<void**>(ppUnk));
    }
    // The transaction id is handed back as the cancel id, which lets the client verify that both
    // the input and the output crossed intact: 99 sent must give 99 back.
    HRESULT Write(DWORD dwCount, DWORD* phServer, VARIANT* pItemValues, DWORD dwTransactionID,
                  ZEOPCWRITESOURCE dwSource, DWORD* pdwCancelID, HRESULT** ppErrors) override {
        Say("server", "Write count " + std::to_string(dwCount) + " transaction " +
                          std::to_string(dwTransactionID) + " source " + std::to_string(dwSource));
        for (DWORD i = 0; i < dwCount; ++i)
            Say("server", "  item " + std::to_string(phServer[i]) + " = " +
                              ValueText(pItemValues[i]));
        *pdwCancelID = dwTransactionID;
        *ppErrors = static_cast<HRESULT*>(CoTaskMemAlloc(dwCount * sizeof(HRESULT)));
        for (DWORD i = 0; i < dwCount; ++i)
            (*ppErrors)[i] = S_OK;
        return S_OK;
    }

private:
    std::map<DWORD, std::string> recipes_;
    DWORD nextRecipe_ = 1;
    DWORD groups_ = 0;
};

int failures = 0;
// A failed check is counted and the run goes on, so one run reports every call that misbehaved.
// The count belongs to the client process; after the fork the server has a separate copy.
void Check(bool ok, const std::string& what) {
    Say("client", (ok ? "ok   " : "FAIL ") + what);
    if (!ok)
        ++failures;
}

// Only a failed connection ends the run early, since nothing else can be called without it. The
// remaining steps share the recipe handle and the two variants, so their order matters: the recipe
// is removed last. The interface pointers are released on return, while the server is still
// running.
int RunClient(const std::string& socket) {
    ComPtr<IOPCZERecipeMgt> recipes;
    HRESULT hr = RpcConnect(socket, IID_IOPCZERecipeMgt, recipes.PutVoid());
    Check(hr == S_OK, "connect to IOPCZERecipeMgt");
    if (FAILED(hr))
        return 1;
    DWORD handle = 0;
    hr = recipes->AddRecipe(1, u"morning", &handle);
    Say("client", "AddRecipe log=1 name=morning -> " + Code(hr) + " handle " +
                      std::to_string(handle));
    Check(hr == S_OK && handle == 1, "AddRecipe");
    char16_t a[] = u"tank.level";
    // The null second id tests that a null string inside an array survives the trip to the server.
    LPWSTR ids[] = {a, nullptr};
    OPCITEMSTATE* values = nullptr;
    HRESULT* errors = nullptr;
    hr = recipes->ReadRecipeItems(handle, 2, ids, &values, &errors);
    Say("client", "ReadRecipeItems " + std::to_string(handle) + ": tank.level (null) -> " + Code(hr));
    // The success test is in the loop condition because the arrays hold results only when the call
    // succeeded.
    for (int i = 0; SUCCEEDED(hr) && i < 2; ++i)
        Say("client", "  " + Ansi(ids[i]) + ": client " + std::to_string(values[i].hClient) +
                          " quality " + std::to_string(values[i].wQuality) + " value " +
                          ValueText(values[i].vDataValue) + " error " + Code(errors[i]));
    // The tests run left to right, so the arrays are read only after hr is known to be S_OK.
    Check(hr == S_OK && errors[1] == E_INVALIDARG &&
              BstrToAnsi(values[0].vDataValue.bstrVal) == "value of tank.level",
          "ReadRecipeItems (second id null)");
    if (SUCCEEDED(hr)) {
        // The variants are cleared before their array is freed: CoTaskMemFree releases just the
        // block, and a string owned by a variant inside it would leak.
        for (int i = 0; i < 2; ++i)
            VariantClear(&values[i].vDataValue);
        CoTaskMemFree(values);
        CoTaskMemFree(errors);
    }
    // These two values are sent twice, here and in the later Write call, so the string in the
    // second one must stay alive until after that.
    VARIANT v[2];
    VariantInit(&v[0]);
    v[0].vt = VT_R4;
    v[0].fltVal = 1.5f;
    VariantInit(&v[1]);
    VariantSetBstr(&v[1], "text");
    Say("client", "WriteRecipeItems " + std::to_string(handle) + ": tank.level = " +
                      ValueText(v[0]) + ", (null) = " + ValueText(v[1]));
    hr = recipes->WriteRecipeItems(handle, 2, ids, v, &errors);
    Say("client", "  -> " + Code(hr) +
                      (SUCCEEDED(hr) ? " errors " + Code(errors[0]) + " " + Code(errors[1]) : ""));
    Check(hr == S_OK, "WriteRecipeItems");
    CoTaskMemFree(errors);

    ComPtr<IOPCZESamplingMgt> sampling;
    Check(recipes.As(IID_IOPCZESamplingMgt, sampling) == S_OK, "QueryInterface IOPCZESamplingMgt");
    DWORD group = 0, revised = 0;
    IUnknown* unk = nullptr;
    int32_t bias = 60;
    float deadband = 0.5f;
    // The two null pointers stand for the time bias and the deadband; the second AddPolledGroup
    // call passes real ones, so both forms are covered.
    hr = sampling->AddPolledGroup(u"fast", 1, 250, 7, nullptr, nullptr, 0x409, 0, 0, &group,
                                  &revised, IID_IOPCZERecipeMgt, &unk);
    Say("client", "AddPolledGroup fast rate 250 -> " + Code(hr) + " group " +
                      std::to_string(group) + " rate " + std::to_string(revised));
    Check(hr == S_OK && unk, "AddPolledGroup without time bias and deadband");
    if (unk) {
        DWORD second = 0;
        // The downcast is valid because the call asked for IID_IOPCZERecipeMgt, so the pointer is
        // to that interface although its declared type is IUnknown.
        hr = static_cast<IOPCZERecipeMgt*>(unk)->AddRecipe(0, u"via group", &second);
        Say("client", "AddRecipe log=0 name=via group -> " + Code(hr) + " handle " +
                          std::to_string(second));
        Check(hr == S_OK, "AddRecipe through the group's interface");
        unk->Release();
        // Clearing the pointer keeps the next group's release test from seeing the interface just
        // released.
        unk = nullptr;
    }
    hr = sampling->AddPolledGroup(u"slow", 1, 1000, 8, &bias, &deadband, 0x409, 1, 2, &group,
                                  &revised, IID_IOPCZERecipeMgt, &unk);
    Say("client", "AddPolledGroup slow rate 1000 timeBias 60 deadband 0.5 -> " + Code(hr) +
                      " group " + std::to_string(group) + " rate " + std::to_string(revised));
    Check(hr == S_OK && revised == 1000, "AddPolledGroup with time bias and deadband");
    if (unk)
        unk->Release();

    ComPtr<IZEOPCAsyncIO> async;
    Check(recipes.As(IID_IZEOPCAsyncIO, async) == S_OK, "QueryInterface IZEOPCAsyncIO");
    DWORD handles[] = {11, 12};
    DWORD cancel = 0;
    Say("client", "Write transaction 99 source program: item 11 = " + ValueText(v[0]) +
                      ", item 12 = " + ValueText(v[1]));
    hr = async->Write(2, handles, v, 99, ZEOPC_WS_PROGRAM, &cancel, &errors);
    Say("client", "  -> " + Code(hr) + " cancel id " + std::to_string(cancel));
    Check(hr == S_OK && cancel == 99, "Write from a program");
    CoTaskMemFree(errors);
    VariantClear(&v[1]);
    Check(recipes->RemoveRecipe(handle) == S_OK, "RemoveRecipe");
    // The second removal has to fail, which shows that an error code chosen by the server comes
    // back to the client unchanged.
    Check(recipes->RemoveRecipe(handle) == E_INVALIDARG, "RemoveRecipe again fails");
    return failures == 0 ? 0 : 1;
}

} // namespace

const char kUsage[] =
    "usage: opcpeer [--library PATH]\n"
    "  Registers the OPC extension proxy library in a registry store in a\n"
    "  temporary folder, starts a server process and calls every method from a\n"
    "  client process, printing each value written and read with its pid.\n"
    "options:\n"
    "  --library PATH  the proxy library to load (default " OPCZE_PROXY_PATH ")\n"
    "  --help          this text\n"
    "exit status: 0 when every call behaved; 1 when one did not, when the library\n"
    "  cannot be loaded or registered, the server cannot start, or the output cannot\n"
    "  be written; 2 for a bad command line\n";

// The work runs in a fixed order: load the library, make the folder, register, fork the server,
// wait for its ready byte, run the client, stop the server, unregister.
int main(int argc, char** argv) {
    std::string libraryPath = OPCZE_PROXY_PATH;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return tools::CloseOutput("opcpeer") ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--library") == 0 && i + 1 < argc) {
            libraryPath = argv[++i];
            continue;
        }
        // Reached only when --library is the last argument, as the test above has already taken
        // the case with a value after it.
        if (std::strcmp(argv[i], "--library") == 0) {
            std::fprintf(stderr, "opcpeer: bad argument: '--library' needs a PATH\n");
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "opcpeer: unknown option '%s'\n", argv[i]);
        } else {
            std::fprintf(stderr, "opcpeer: bad argument '%s'\n", argv[i]);
        }
        std::fprintf(stderr, "Try 'opcpeer --help'.\n");
        return 2;
    }
    // The library is loaded and its entry found before anything is made.
    plat::DynamicLibrary library;
    if (!library.Load(libraryPath)) {
        std::fprintf(stderr, "opcpeer: %s\n", library.Error().c_str());
        return 1;
    }
    auto registerServer = library.Function<HRESULT (*)()>("DllRegisterServer");
    if (!registerServer) {
        std::fprintf(stderr, "opcpeer: %s has no DllRegisterServer entry\n", libraryPath.c_str());
        return 1;
    }
    // The registry store and the server's socket live in a folder of the
    // run's own, removed on every way out, signals included.
    tools::TempFolder folder("opcpeer");
    if (folder.Path().empty()) {
        std::fprintf(stderr, "opcpeer: cannot make a temporary folder: %s\n", std::strerror(errno));
        return 1;
    }
    const std::string& base = folder.Path();
    // This has to come before registration, which writes its entries there, and before the fork,
    // so that the server process starts with the same setting.
    plat::SetRegistryFolder(base + "/store");
    if (HRESULT hr = registerServer(); hr != S_OK) {
        std::fprintf(stderr, "opcpeer: DllRegisterServer of %s failed: %s\n", libraryPath.c_str(),
                     Code(hr).c_str());
        return 1;
    }
    Say("client", "registered " + libraryPath + " in " + base + "/store");
    std::string socket = base + "/rpc/opcze.sock";

    // The ready pipe carries one byte from server to client once the server is serving. The stop
    // pipe carries no data: closing its write end is the signal to stop.
    int ready[2], stop[2];
    pid_t child = -1;
    if (pipe(ready) != 0 || pipe(stop) != 0 || (child = fork()) < 0) {
        std::fprintf(stderr, "opcpeer: cannot start the server process: %s\n",
                     std::strerror(errno));
        return 1;
    }
    if (child == 0) {
        close(ready[0]);
        // The server must drop its own copy of the write end. While any copy is open, its read on
        // the stop pipe would never see end of file and the process would not finish.
        close(stop[1]);
        PeerServer server;
        RpcServer rpc;
        if (HRESULT hr = rpc.Start(socket, static_cast<IOPCZERecipeMgt*>(&server)); hr != S_OK) {
            std::fprintf(stderr, "opcpeer: the server cannot serve on %s: %s\n", socket.c_str(),
                         Code(hr).c_str());
            // _exit skips destructors and exit handlers inherited from the parent, among them the
            // one of the temporary folder, which the parent still needs.
            _exit(1);
        }
        Say("server", "serving on " + socket);
        char byte = 'R';
        if (write(ready[1], &byte, 1) != 1)
            _exit(2);
        // The read blocks until the parent closes its end. That also happens if the parent dies,
        // so the server is not left running alone.
        while (read(stop[0], &byte, 1) > 0) {
        }
        rpc.Stop();
        Say("server", "stopped");
        _exit(0);
    }
    // Without this close, a server that exits before sending its byte would leave the read below
    // waiting forever; with it the read returns 0, the client is skipped and the result is 1.
    close(ready[1]);
    close(stop[0]);
    char byte = 0;
    int result = read(ready[0], &byte, 1) == 1 ? RunClient(socket) : 1;
    // This must precede waitpid: the server leaves its loop only when the pipe closes, so waiting
    // first would block both processes.
    close(stop[1]);
    int status = 0;
    waitpid(child, &status, 0);
    // A server that crashed or exited with an error fails the run even if every client check
    // passed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        result = 1;
    auto unregisterServer = library.Function<HRESULT (*)()>("DllUnregisterServer");
    if (unregisterServer)
        unregisterServer();
    Say("client", result == 0 ? "every call behaved" : "some calls failed");
    // A run whose output could not be written in full ends with 1, whatever the checks said.
    return tools::CloseOutput("opcpeer") ? result : 1;
}
