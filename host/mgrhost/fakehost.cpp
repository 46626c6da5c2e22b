#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <thread>

#include "host/mgrhost/testing.h"
#include "platform/base/clock.h"
#include "platform/base/format.h"
#include "platform/base/thread.h"
#include "platform/com/testing.h"

namespace mgrhost::testing {
namespace {

// The whole formatted text: the fake host cuts nothing. A format whose
// conversions are all plain %s, %d, %u or %% (no flag, width, precision or
// length), as in nearly every trace the plug-in sends, is written here in one
// pass, as the C library writes it (a null %s as "(null)"); any other format,
// or a text too long for the buffer, goes to the C library, which measures
// the text and then writes it, two passes over the whole format. Every event
// that the plug-in dispatches is traced on the host thread, so that this is
// most of that thread's work for an event.
std::string FormatV(const char* format, va_list args) {
    if (!format)
        return std::string();
    char buffer[512];
    size_t used = 0;
    bool plain = true;
    auto put = [&](const char* text, size_t length) {
        if (length > sizeof(buffer) - used) {
            plain = false;
            return;
        }
        std::memcpy(buffer + used, text, length);
        used += length;
    };
    va_list copy;
    va_copy(copy, args);
    for (const char* p = format; plain;) {
        const char* percent = strchrnul(p, '%');
        put(p, static_cast<size_t>(percent - p));
        if (*percent == '\0' || !plain)
            break;
        char digits[16];
        switch (percent[1]) {
        case 's': {
            const char* text = va_arg(copy, const char*);
            if (!text)
                text = "(null)";
            put(text, std::strlen(text));
            break;
        }
        case 'd':
            put(digits, static_cast<size_t>(
                            std::to_chars(digits, digits + sizeof(digits), va_arg(copy, int)).ptr -
                            digits));
            break;
        case 'u':
            put(digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof(digits),
                                                          va_arg(copy, unsigned int))
                                                .ptr -
                                            digits));
            break;
        case '%':
            put("%", 1);
            break;
        default:
            plain = false;
            break;
        }
        p = percent + 2;
    }
    va_end(copy);
    if (!plain)
        return plat::FormatBoundedV(SIZE_MAX, format, args);
    return std::string(buffer, used);
}

} // namespace

FakeMgrHost::FakeMgrHost() = default;

FakeMgrHost::~FakeMgrHost() {
    Unload();
    ClearPushes();
}

bool FakeMgrHost::Load(const std::string& libraryPath) {
    if (!library_.Load(libraryPath)) {
        error_ = library_.Error();
        return false;
    }
    auto entry2 = library_.Function<QXMgrOrdinal2>(kOrdinal2Symbol);
    auto entry5 = library_.Function<QXMgrOrdinal5>(kOrdinal5Symbol);
    if (!entry2 || !entry5) {
        error_ = "entry symbols missing";
        library_.Unload();
        return false;
    }
    return Bind(entry2, entry5);
}

bool FakeMgrHost::Bind(QXMgrOrdinal2 entry2, QXMgrOrdinal5 entry5) {
    if (entry2(&mgr_, this) != 0 || entry5(&privateMgr_, this) != 0 || !mgr_ || !privateMgr_) {
        error_ = "binding failed";
        return false;
    }
    return true;
}

void FakeMgrHost::Unload() {
    mgr_ = nullptr;
    privateMgr_ = nullptr;
    library_.Unload();
}

namespace {

// Host variable names are compared as the plug-in compares them: it upper-cases
// every name it reads, so letter case (ASCII) does not tell two names apart.
bool SameName(const std::string& a, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

void FakeMgrHost::AddVariable(const HostVariable& variable) {
    std::lock_guard<std::mutex> guard(varMutex_);
    variables_.push_back(variable);
}

void FakeMgrHost::SetVariable(const HostVariable& variable) {
    std::lock_guard<std::mutex> guard(varMutex_);
    for (HostVariable& v : variables_)
        if (SameName(v.name, variable.name.c_str())) {
            v = variable;
            return;
        }
    variables_.push_back(variable);
}

bool FakeMgrHost::RemoveHostVariable(const std::string& name) {
    std::lock_guard<std::mutex> guard(varMutex_);
    auto it = std::find_if(variables_.begin(), variables_.end(),
                           [&](const HostVariable& v) { return SameName(v.name, name.c_str()); });
    if (it == variables_.end())
        return false;
    variables_.erase(it);
    return true;
}

void FakeMgrHost::SetPath(const std::string& folder) {
    std::lock_guard<std::mutex> guard(varMutex_);
    path_ = folder;
}

void FakeMgrHost::FailBeginEnum(bool fail) {
    std::lock_guard<std::mutex> guard(varMutex_);
    failBeginEnum_ = fail;
}

void FakeMgrHost::FailUnadvise(bool fail) {
    std::lock_guard<std::mutex> guard(varMutex_);
    failUnadvise_ = fail;
}

double FakeMgrHost::RegisterValue(const std::string& name, bool* found) const {
    std::lock_guard<std::mutex> guard(varMutex_);
    auto it = registers_.find(name);
    if (found)
        *found = it != registers_.end();
    return it == registers_.end() ? 0.0 : it->second;
}

std::vector<RegisterWrite> FakeMgrHost::RegisterWrites() const {
    std::lock_guard<std::mutex> guard(varMutex_);
    return registerWrites_;
}

void FakeMgrHost::ClearRegisterWrites() {
    std::lock_guard<std::mutex> guard(varMutex_);
    registerWrites_.clear();
}

const HostVariable* FakeMgrHost::FindLocked(const char* name) const {
    if (!name)
        return nullptr;
    for (const HostVariable& v : variables_)
        if (SameName(v.name, name))
            return &v;
    return nullptr;
}

// ---- timers and posted objects ----

int FakeMgrHost::RunDueTimers() {
    int ran = 0;
    for (;;) {
        int32_t id;
        {
            std::lock_guard<std::mutex> guard(timerMutex_);
            uint32_t now = plat::GetTickCount();
            auto due = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it) {
                if (static_cast<int32_t>(now - it->due) < 0)
                    continue;
                if (due == timers_.end() || static_cast<int32_t>(it->due - due->due) < 0 ||
                    (it->due == due->due && it->order < due->order))
                    due = it;
            }
            if (due == timers_.end())
                return ran;
            id = due->id;
            timers_.erase(due);
        }
        if (mgr_)
            mgr_->OnTimer(id);
        ++ran;
    }
}

size_t FakeMgrHost::ArmedTimers() const {
    std::lock_guard<std::mutex> guard(timerMutex_);
    return timers_.size();
}

bool FakeMgrHost::NextTimerDue(uint32_t& due) const {
    std::lock_guard<std::mutex> guard(timerMutex_);
    if (timers_.empty())
        return false;
    // Compared relative to now, so that due times across the counter's wrap order right.
    const uint32_t now = plat::GetTickCount();
    int64_t best = INT64_MAX;
    for (const Timer& t : timers_) {
        const int64_t ahead = static_cast<int32_t>(t.due - now);
        if (ahead < best) {
            best = ahead;
            due = t.due;
        }
    }
    return true;
}

std::vector<TimerArm> FakeMgrHost::TimerArms() const {
    std::lock_guard<std::mutex> guard(timerMutex_);
    return arms_;
}

int FakeMgrHost::DeliverPosted() {
    int delivered = 0;
    // Objects posted while these are handed back are taken too.
    while (size_t n = posted_.Take([this](void* object) {
        if (mgr_)
            mgr_->OnPostedEvent(object);
    }))
        delivered += static_cast<int>(n);
    return delivered;
}

std::vector<void*> FakeMgrHost::Posted() const {
    return posted_.Waiting();
}

size_t FakeMgrHost::PostedCount() const {
    return posted_.Size();
}

void FakeMgrHost::AwaitPosted(size_t count) {
    // A host thread that sleeps as soon as it has caught up is woken by the
    // next post, hands that one object back and sleeps again: a wake-up for
    // every object. Where it shares a processor with a posting thread (one
    // processor, or more busy threads than processors, as when the plug-in's
    // workers run on two), the wake-up also takes the processor from the
    // poster at once, and the two take turns an object at a time. Yielding a
    // while instead lets the posting threads run on and post what they have,
    // and this thread takes it in one go; on a processor of its own a yield
    // returns at once, so that it watches the queue meanwhile. It sleeps once
    // a few yields in a row bring nothing.
    constexpr int kIdleYields = 64;
    size_t seen = posted_.Size();
    for (int idle = 0; seen < count && idle < kIdleYields;) {
        std::this_thread::yield();
        const size_t now = posted_.Size();
        idle = now == seen ? idle + 1 : 0;
        seen = now;
    }
    if (seen >= count)
        return;
    std::unique_lock<std::mutex> lock(postMutex_);
    // Counted before the queue is looked at: a post that the look misses
    // sees the count, and wakes this thread under postMutex_, so not before
    // it waits. Only the first post after each look wakes the sleepers: the
    // posts that follow before they run again cost their threads nothing.
    postWaiters_.fetch_add(1);
    for (;;) {
        postWoken_.store(false);
        if (posted_.Size() >= count)
            break;
        postChanged_.wait(lock);
    }
    postWaiters_.fetch_sub(1);
}

int FakeMgrHost::SettleIdle() {
    int delivered = 0;
    for (;;) {
        delivered += DeliverPosted();
        // Idle apartments post nothing until this thread wakes them, so once they
        // are all idle an empty posted queue stays empty.
        if (com::testing::AllApartmentsIdle() && PostedCount() == 0)
            return delivered;
        std::this_thread::yield();
    }
}

// ---- logs ----

std::vector<TraceEntry> FakeMgrHost::Traces() const {
    std::lock_guard<std::mutex> guard(traceMutex_);
    return traces_;
}

std::vector<std::string> FakeMgrHost::TraceTexts() const {
    std::lock_guard<std::mutex> guard(traceMutex_);
    std::vector<std::string> texts;
    for (const auto& t : traces_)
        texts.push_back(t.text);
    return texts;
}

void FakeMgrHost::ClearTraces() {
    std::lock_guard<std::mutex> guard(traceMutex_);
    traces_.clear();
}

std::vector<PushEntry> FakeMgrHost::Pushes() const {
    std::lock_guard<std::mutex> guard(pushMutex_);
    std::vector<PushEntry> copy;
    for (const auto& p : pushes_) {
        PushEntry e{p.name, p.state, {}};
        com::VariantInit(&e.value);
        com::VariantCopy(&e.value, &p.value);
        copy.push_back(std::move(e));
    }
    return copy;
}

size_t FakeMgrHost::PushCount() const {
    return pushCount_.load();
}

void FakeMgrHost::ClearPushes() {
    std::lock_guard<std::mutex> guard(pushMutex_);
    for (auto& p : pushes_)
        com::VariantClear(&p.value);
    pushes_.clear();
}

void FakeMgrHost::CountPushesOnly(bool on) {
    countOnly_ = on;
}

std::vector<std::string> FakeMgrHost::Registered() const {
    std::lock_guard<std::mutex> guard(registerMutex_);
    return registered_;
}

std::vector<std::string> FakeMgrHost::Unregistered() const {
    std::lock_guard<std::mutex> guard(registerMutex_);
    return unregistered_;
}

std::map<void*, std::string> FakeMgrHost::Advised() const {
    std::lock_guard<std::mutex> guard(varMutex_);
    return advised_;
}

int FakeMgrHost::NotifyStartedCount() const {
    std::lock_guard<std::mutex> guard(varMutex_);
    return started_;
}

int FakeMgrHost::NotifyStoppingCount() const {
    std::lock_guard<std::mutex> guard(varMutex_);
    return stopping_;
}

int FakeMgrHost::TaskInfoCalls() const {
    std::lock_guard<std::mutex> guard(varMutex_);
    return taskInfoCalls_;
}

TaskInfo FakeMgrHost::LastTaskInfo() const {
    std::lock_guard<std::mutex> guard(varMutex_);
    return lastTaskInfo_;
}

int FakeMgrHost::EndEnumCount() const {
    std::lock_guard<std::mutex> guard(varMutex_);
    return endEnums_;
}

std::vector<int32_t> FakeMgrHost::FreedBatches() const {
    std::lock_guard<std::mutex> guard(varMutex_);
    return freed_;
}

// ---- IQXMgrHost ----

int32_t FakeMgrHost::VariableExists(const char* name) {
    std::lock_guard<std::mutex> guard(varMutex_);
    return FindLocked(name) ? 1 : 0;
}

int32_t FakeMgrHost::GetVariableType(const char* name, int32_t* type) {
    std::lock_guard<std::mutex> guard(varMutex_);
    const HostVariable* v = FindLocked(name);
    if (!v || !type)
        return 0;
    *type = v->type;
    return 1;
}

int32_t FakeMgrHost::BeginVariableEnum(void** handle) {
    std::lock_guard<std::mutex> guard(varMutex_);
    if (!handle || failBeginEnum_)
        return 0;
    // A fresh token per enumeration, never one still open.
    void* h = reinterpret_cast<void*>(++enumTokens_);
    enums_[h] = 0;
    *handle = h;
    return 1;
}

int32_t FakeMgrHost::EndVariableEnum(void* handle) {
    std::lock_guard<std::mutex> guard(varMutex_);
    enums_.erase(handle);
    ++endEnums_;
    return 1;
}

int32_t FakeMgrHost::NextVariables(void* handle, int32_t max, void* descriptors, int32_t* count) {
    std::lock_guard<std::mutex> guard(varMutex_);
    if (count)
        *count = 0;
    auto it = enums_.find(handle);
    if (it == enums_.end() || !descriptors || !count || max <= 0)
        return 0;
    auto* out = static_cast<VariableDescriptor*>(descriptors);
    size_t& next = it->second;
    int32_t n = 0;
    while (n < max && next < variables_.size()) {
        const HostVariable& v = variables_[next++];
        VariableDescriptor d;
        d.SetName(v.name.c_str());
        for (int a = 3; a <= 16; ++a)
            d.SetAttribute(a, v.attributes[a - 1].c_str());
        d.SetHostType(v.type);
        out[n++] = d;
    }
    *count = n;
    return next < variables_.size() ? 1 : 0;
}

int32_t FakeMgrHost::FreeVariables(int32_t count, void*) {
    std::lock_guard<std::mutex> guard(varMutex_);
    freed_.push_back(count);
    return 1;
}

int32_t FakeMgrHost::AdviseVariable(const char* name, void* cookie) {
    std::lock_guard<std::mutex> guard(varMutex_);
    if (!FindLocked(name))
        return 0;
    advised_[cookie] = name;
    return 1;
}

int32_t FakeMgrHost::UnadviseVariable(const char* name, void* cookie) {
    std::lock_guard<std::mutex> guard(varMutex_);
    if (failUnadvise_)
        return 0;
    auto it = advised_.find(cookie);
    if (it == advised_.end() || !name || it->second != name)
        return 0;
    advised_.erase(it);
    return 1;
}

int32_t FakeMgrHost::SetRegisterValue(const char* name, double value, int32_t) {
    std::lock_guard<std::mutex> guard(varMutex_);
    if (!name)
        return 0;
    registers_[name] = value;
    registerWrites_.push_back(RegisterWrite{name, value});
    return 1;
}

int32_t FakeMgrHost::SetTaskTimer(uint32_t milliseconds, int32_t id) {
    std::lock_guard<std::mutex> guard(timerMutex_);
    timers_.push_back(Timer{plat::GetTickCount() + milliseconds, timerOrder_++, id});
    arms_.push_back(TimerArm{milliseconds, id});
    return 1;
}

int32_t FakeMgrHost::PostObject(void* object) {
    posted_.Post(object);
    if (postWaiters_.load() > 0 && !postWoken_.exchange(true)) {
        { std::lock_guard<std::mutex> sync(postMutex_); }
        postChanged_.notify_all();
    }
    return 1;
}

int32_t FakeMgrHost::HostTrace(int32_t level, int32_t, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    std::lock_guard<std::mutex> guard(traceMutex_);
    traces_.push_back(TraceEntry{false, static_cast<uint32_t>(level), std::move(text)});
    return 1;
}

int32_t FakeMgrHost::HostTraceMask(uint32_t mask, const char* format, ...) {
    if (!TraceMaskOn(mask))
        return 0;
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    std::lock_guard<std::mutex> guard(traceMutex_);
    traces_.push_back(TraceEntry{true, mask, std::move(text)});
    return 1;
}

bool FakeMgrHost::TraceMaskOn(uint32_t mask) const {
    return (mask & traceMask_.load(std::memory_order_relaxed)) != 0;
}

void FakeMgrHost::SetTraceMask(uint32_t mask) {
    traceMask_.store(mask, std::memory_order_relaxed);
}

int32_t FakeMgrHost::InitVarDescription(int32_t size, void* record) {
    if (!record || size != VarDescription::kSize)
        return 0;
    std::memset(record, 0, static_cast<size_t>(size));
    return 1;
}

int32_t FakeMgrHost::ReleaseVarDescription(void*) {
    return 1;
}

int32_t FakeMgrHost::GetVarDescription(const char* name, void* record) {
    std::lock_guard<std::mutex> guard(varMutex_);
    const HostVariable* v = FindLocked(name);
    if (!v || !record)
        return 0;
    auto* d = static_cast<VarDescription*>(record);
    for (int n = 1; n <= 16; ++n)
        d->SetAttribute(n, v->attributes[n - 1]);
    return 1;
}

int32_t FakeMgrHost::InitVarInfo(int32_t size, void* record) {
    if (!record || size != VarInfo::kSize)
        return 0;
    std::memset(record, 0, static_cast<size_t>(size));
    return 1;
}

int32_t FakeMgrHost::ReleaseVarInfo(void*) {
    return 1;
}

int32_t FakeMgrHost::GetVarInfo(const char* name, void* record) {
    std::lock_guard<std::mutex> guard(varMutex_);
    const HostVariable* v = FindLocked(name);
    if (!v || !record)
        return 0;
    auto* info = static_cast<VarInfo*>(record);
    info->SetLow(v->low);
    info->SetHigh(v->high);
    return 1;
}

int32_t FakeMgrHost::PushValue(int32_t count, void* items, int32_t) {
    if (!items || count <= 0)
        return 0;
    auto* list = static_cast<const PushItem*>(items);
    if (countOnly_.load()) {
        pushCount_.fetch_add(static_cast<size_t>(count));
        return 1;
    }
    std::lock_guard<std::mutex> guard(pushMutex_);
    for (int32_t i = 0; i < count; ++i) {
        ++pushCount_;
        PushEntry e;
        e.name = list[i].Name() ? list[i].Name() : "";
        e.state = list[i].State();
        com::VariantInit(&e.value);
        com::VARIANT v = list[i].Value();
        com::VariantCopy(&e.value, &v);
        pushes_.push_back(std::move(e));
    }
    return 1;
}

int32_t FakeMgrHost::GetPath(int32_t, char* buffer, int32_t size) {
    std::lock_guard<std::mutex> guard(varMutex_);
    if (!buffer || size <= 0)
        return 0;
    size_t n = std::min(path_.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, path_.data(), n);
    buffer[n] = '\0';
    return 1;
}

int32_t FakeMgrHost::NotifyStarted() {
    std::lock_guard<std::mutex> guard(varMutex_);
    ++started_;
    return 1;
}

int32_t FakeMgrHost::NotifyStopping() {
    std::lock_guard<std::mutex> guard(varMutex_);
    ++stopping_;
    return 1;
}

int32_t FakeMgrHost::InitTaskInfo(int32_t size, void* record) {
    std::lock_guard<std::mutex> guard(varMutex_);
    ++taskInfoCalls_;
    if (!record || size != TaskInfo::kSize)
        return 0;
    std::memset(record, 0, TaskInfo::kSize);
    return 1;
}

int32_t FakeMgrHost::ReleaseTaskInfo(void*) {
    std::lock_guard<std::mutex> guard(varMutex_);
    ++taskInfoCalls_;
    return 1;
}

int32_t FakeMgrHost::SetTaskInfo(void* record) {
    std::lock_guard<std::mutex> guard(varMutex_);
    ++taskInfoCalls_;
    if (!record)
        return 0;
    std::memcpy(&lastTaskInfo_, record, sizeof lastTaskInfo_);
    return 1;
}

int32_t FakeMgrHost::RegisterVariable(const char* name) {
    std::lock_guard<std::mutex> guard(registerMutex_);
    registered_.push_back(name ? name : "");
    return 1;
}

int32_t FakeMgrHost::UnregisterVariable(const char* name) {
    std::lock_guard<std::mutex> guard(registerMutex_);
    unregistered_.push_back(name ? name : "");
    return 1;
}

} // namespace mgrhost::testing
