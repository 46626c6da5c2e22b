/*
 * Answers the second library's calls from two sources: a scripted answer text behind its own
 * mutex, and the process-wide variable manager, which does its own locking. The calls that query,
 * set, delete or post a request also leave a journal record.
 */
#include "host/qxkrnl2/qxkrnl2.h"

#include <mutex>
#include <string>

#include "host/journal/journal.h"
#include "host/qxkrnl2/testing.h"
#include "platform/base/format.h"

namespace {

std::mutex answerMutex;
std::string scriptedAnswer;

std::string Double(double value) {
    std::string text;
    journal::AppendReal(text, value);
    return text;
}

// Joins with a dot: name "Motor" and a setting holding "X" give "Motor.X". The name must not be
// null.
std::string Suffixed(const char* name, int setting) {
    char suffix[32];
    GetGblStr(setting, suffix, sizeof(suffix));
    return std::string(name) + "." + suffix;
}

class VarRequest : public CIVarRequest {
public:
    int PostSetRequest(int, const char*, const char* tag, long, long, long, long, long) override {
        journal::RecordBuilt("sysvar",
                             [&] { return "request set " + journal::Escape(tag ? tag : ""); });
        return 1;
    }
    int PostResetRequest(int, const char*, const char* tag, long, long, long, long, long) override {
        journal::RecordBuilt("sysvar",
                             [&] { return "request reset " + journal::Escape(tag ? tag : ""); });
        return 1;
    }
};

} // namespace

int GceDump(const char* query, char* answer) {
    journal::Record("manager", "query " + journal::Escape(query ? query : ""));
    std::string text;
    {
        // The answer is copied under the lock and used after it, so copying out and journaling do
        // not hold up SetGceDumpAnswer.
        std::lock_guard<std::mutex> lock(answerMutex);
        text = scriptedAnswer;
    }
    if (answer != nullptr)
        plat::CopyTo(answer, kMaxGceDumpAnswer + 1, text.c_str());
    journal::Record("manager", "answer " + journal::Escape(text));
    return 1;
}

ComObj* GvComobj(const char* fullName) {
    return kernel::VariableManager::Instance().FindObject(fullName);
}

int varDelVarSysCom(const char* name) {
    if (name == nullptr)
        return 0;
    // Recorded before the deletions, so a call that finds nothing is in the journal too, and up to
    // three deletions share one record.
    journal::RecordBuilt("sysvar", [&] { return "delete " + journal::Escape(name); });
    auto& manager = kernel::VariableManager::Instance();
    int deleted = manager.Delete(name) ? 1 : 0;
    deleted += manager.Delete(Suffixed(name, 43).c_str()) ? 1 : 0;
    deleted += manager.Delete(Suffixed(name, 44).c_str()) ? 1 : 0;
    return deleted;
}

int varSetVarSysCom(const char* name, unsigned char value) {
    // The value is written as a number, so 1 appears as "1" and not as a character. An unknown
    // name is recorded as well, and then gives 0.
    journal::RecordBuilt("sysvar", [&] {
        return "setdigital " + std::to_string(value) + " " + journal::Escape(name ? name : "");
    });
    return kernel::VariableManager::Instance().SetValue(name, value) ? 1 : 0;
}

int varSetAnaSys(const char* name, double value) {
    journal::RecordBuilt("sysvar", [&] {
        return "setanalog " + Double(value) + " " + journal::Escape(name ? name : "");
    });
    return kernel::VariableManager::Instance().SetValue(name, value) ? 1 : 0;
}

const char* GvTag(VarHandle* handle) {
    // The text lies in the variable's own block, so the pointer is good until that variable is
    // deleted.
    return handle ? handle->Name() : "";
}

CIVarRequest* GetVarRequestIntf() {
    static VarRequest intf;
    return &intf;
}

namespace qxkrnl2::testing {

bool SetGceDumpAnswer(const std::string& answer) {
    // Refusing a longer text here lets GceDump copy the answer whole, with its terminator.
    if (answer.size() > static_cast<size_t>(kMaxGceDumpAnswer))
        return false;
    std::lock_guard<std::mutex> lock(answerMutex);
    scriptedAnswer = answer;
    return true;
}

} // namespace qxkrnl2::testing
