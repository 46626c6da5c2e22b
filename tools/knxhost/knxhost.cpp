// knxhost: the stand-in manager host. It loads the KNX plug-in with dlopen and
// binds it through its two entries, over the simulated Falcon library, with the
// host variables of a project folder and a copy of its KNXInterfaces.ini, then
// runs a script of host actions on a manual clock. After each action it waits
// until the plug-in is idle and prints what happened, one event a line:
//   trace LEVEL TEXT / tracemask MASK TEXT   a trace of the plug-in
//   push NAME STATE VALUE                    a value pushed to the host
//   register NAME VALUE                      a register the plug-in set
//   bus KIND GATEWAY ADDRESS DATA            a telegram on the simulated bus
//   knxhost TEXT                             a remark of the host itself
// Texts are escaped as in the journal (\n, \\, \xHH). Lines of one action that
// come from different threads may interleave in any order.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/falcon/testing.h"
#include "host/journal/journal.h"
#include "host/mgrhost/testing.h"
#include "platform/base/clock.h"
#include "platform/base/dynlib.h"
#include "platform/base/file.h"
#include "platform/base/filetime.h"
#include "platform/base/profile.h"
#include "platform/base/testing.h"
#include "platform/com/testing.h"
#include "platform/com/variant.h"
#include "tools/common/program.h"
#include "tools/knxhost/files.h"

namespace {

using knxhost::Action;
using knxhost::ActionKind;
using mgrhost::testing::FakeMgrHost;

// The script grammar and the output list are restated from the notes above and from files.h, so a
// change to either has to be made in both places.
constexpr const char kHelp[] =
    "usage: knxhost [--plugin PATH] [--falcon PATH] PROJECT SCRIPT\n"
    "Loads the KNX plug-in over the simulated Falcon library with the host\n"
    "variables of PROJECT (variables.txt, and a copy of its KNXInterfaces.ini),\n"
    "runs SCRIPT on a manual clock and prints what the host sees.\n"
    "\n"
    "Options:\n"
    "  --plugin PATH   the plug-in (default: ../lib/libqxmgrFalconKNX.so beside\n"
    "                  this program)\n"
    "  --falcon PATH   the simulated Falcon library (default: libFalconSim.so\n"
    "                  beside the plug-in)\n"
    "  --help          this text\n"
    "\n"
    "Exit status: 0 once the script ran; 1 when a file is missing or holds a line\n"
    "that cannot be read (nothing run), when the plug-in or the simulation cannot\n"
    "be loaded, or when the output cannot be written; 2 for a bad command line.\n"
    "\n"
    "variables.txt, one a line: NAME TYPE LOW HIGH [@N] [ATTRIBUTE...]\n"
    "  TYPE the host type (1 a bit, 3 a register), N the attribute number that\n"
    "  holds ATTRIBUTE (default 16)\n"
    "\n"
    "Script, one action a line ('#' starts a comment line):\n"
    "  start | stop\n"
    "  write ITEM [; ITEM]...      ITEM: NAME VALUE [kind K] [code C] [quality Q]\n"
    "                              VALUE: true, false or a number; a number\n"
    "                              written to a bit variable is true when not 0\n"
    "  inject GATEWAY KIND ADDRESS [OCTET...]   KIND: read, write, response or 1-6\n"
    "  bus GATEWAY ADDRESS OCTET...             what a read finds on the bus\n"
    "  edit SECTION KEY [VALUE...]              rewrite KNXInterfaces.ini\n"
    "  config add|modify NAME TYPE LOW HIGH [@N] [ATTRIBUTE...]\n"
    "  config delete NAME\n"
    "  advance MILLISECONDS\n"
    "  fail component|open|advise|unadvise on|off\n"
    "  fail reads ERROR                         0 answers reads again\n"
    "\n"
    "Output, one event a line after each action's \"> \" line:\n"
    "  trace LEVEL TEXT, tracemask MASK TEXT, push NAME STATE VALUE,\n"
    "  register NAME VALUE, bus KIND GATEWAY ADDRESS DATA, knxhost TEXT\n";
constexpr const char kTryHelp[] = "Try 'knxhost --help'.\n";
// Counted in nanoseconds; Edit adds it to the modification time of the settings file.
constexpr int64_t kOneSecond = 1000000000;
constexpr int32_t kBitType = 1; // the host type of a bit variable

// Without a precision, to_chars gives the shortest text that reads back as the same double,
// whatever the locale: 21.5 gives "21.5" and 3.0 gives "3". The longest such text has 24
// characters, so 32 always suffice and the error code is not looked at. No terminating zero is
// written, hence the string made from two pointers.
std::string NumberText(double v) {
    char text[32];
    auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

// The tag vt decides which field of the variant may be read. A type that is not handled prints its
// tag, for example "vt=3", so that an unexpected push shows up in the output instead of being
// misread.
std::string ValueText(const com::VARIANT& v) {
    switch (v.vt) {
    case com::VT_EMPTY:
        return "empty";
    case com::VT_BOOL:
        return v.boolVal ? "true" : "false";
    case com::VT_R8:
        return NumberText(v.dblVal);
    default:
        return "vt=" + std::to_string(v.vt);
    }
}

// The plug-in's own telegrams and the bus's answers are "read", "write" and
// "response"; an injected one is named by its own event kind.
const char* TelegramKind(const falcon::testing::Telegram& t) {
    // The kind numbers mean different things on the two paths: kind 1 is "write" here but
    // "read-from-bus" for an injected telegram.
    if (!t.injected)
        return t.kind == 0 ? "read" : t.kind == 3 ? "response" : "write";
    switch (t.kind) {
    case 1:
        return "read-from-bus";
    case 2:
        return "write-from-bus";
    case 3:
        return "response-from-bus";
    case 4:
        return "read-confirmation";
    case 5:
        return "write-confirmation";
    default:
        return "response-confirmation";
    }
}

// Host names compare as the plug-in compares them: it upper-cases them.
bool SameName(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal takes its length from a alone and would read
    // past the end of a shorter b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // toupper is defined only for unsigned char values and EOF; a plain char above 0x7F
               // may be negative, hence the casts.
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// Carries out the script's actions one by one against the loaded plug-in and prints their effects.
// Run passes an action to the plug-in, the host or the simulation, waits for idle and lets Drain
// print what was added since the last time; Finish has to come after the last Run. The host, the
// simulation's control and the clock are borrowed and must outlive the Runner.
class Runner {
public:
    Runner(FakeMgrHost& host, falcon::testing::Control& control, plat::testing::ManualClock& clock,
           const std::string& folder)
        : host_(host), control_(control), clock_(clock), folder_(folder),
          settings_(folder + "/KNXInterfaces.ini") {}

    void Run(const Action& a) {
        std::printf("> %s\n", a.text.c_str());
        switch (a.kind) {
        case ActionKind::Start:
            // Init is called once, before the first Start; a start after a stop calls Start alone.
            if (!initialised_)
                host_.Mgr()->Init();
            initialised_ = true;
            host_.Mgr()->Start();
            // Remembered for Finish, which stops a plug-in that the script left running.
            running_ = true;
            break;
        case ActionKind::Stop:
            host_.Mgr()->Stop();
            running_ = false;
            break;
        case ActionKind::Write:
            Write(a);
            break;
        case ActionKind::Inject: {
            // The variant is initialised before it is filled and cleared after Inject returns. An
            // action without octets passes length 0, and data() may then be null.
            com::VARIANT data;
            com::VariantInit(&data);
            com::VariantSetOctets(&data, a.octets.data(), static_cast<uint32_t>(a.octets.size()));
            control_.Inject(a.eventKind, a.gateway, a.address, 6, 3, data);
            com::VariantClear(&data);
            break;
        }
        case ActionKind::Bus:
            control_.SetBusValue(a.gateway, a.address, a.octets);
            break;
        case ActionKind::Edit:
            Edit(a);
            break;
        case ActionKind::ConfigAdd:
        case ActionKind::ConfigModify:
            // The host's definition is replaced before the plug-in is told, so a lookup made
            // during OnConfigChange already finds the new one.
            host_.SetVariable(HostVariableOf(a.variable));
            // The first argument tells the change: 0 for add, 1 for modify, and 2 for the delete
            // below.
            host_.Mgr()->OnConfigChange(a.kind == ActionKind::ConfigAdd ? 0 : 1,
                                        a.variable.name.c_str());
            break;
        case ActionKind::ConfigDelete:
            // Removed first, so that the plug-in no longer finds the variable when it is told. The
            // name passed on belongs to the action and outlives the removal.
            host_.RemoveHostVariable(a.variable.name);
            host_.Mgr()->OnConfigChange(2, a.variable.name.c_str());
            break;
        case ActionKind::Advance:
            Advance(a.milliseconds);
            break;
        case ActionKind::Fail:
            Fail(a);
            break;
        }
        // Waiting before printing puts the effects of the plug-in's other threads under the action
        // that caused them; otherwise they could turn up under a later one.
        host_.SettleIdle();
        Drain();
    }

    // Stops the plug-in if the script did not, so that the closing counts are taken after a stop
    // in either case and the output of that stop is still printed.
    void Finish() {
        if (running_) {
            std::printf("> stop (end of script)\n");
            host_.Mgr()->Stop();
            running_ = false;
            host_.SettleIdle();
            Drain();
        }
        std::printf("= live Falcon objects %zu, worker apartments %zu\n", control_.LiveObjects(),
                    com::testing::LiveApartments());
    }

    // Static, because main builds the host's variables with it before there is a Runner.
    static mgrhost::testing::HostVariable HostVariableOf(const knxhost::Variable& v) {
        mgrhost::testing::HostVariable hv;
        hv.name = v.name;
        hv.type = v.type;
        hv.low = v.low;
        hv.high = v.high;
        // Attribute numbers count from 1 and the array from 0: the default 16 goes to index 15.
        // The number is not checked here, so it must already lie in 1 to 16.
        hv.attributes[v.attributeNumber - 1] = v.attribute;
        return hv;
    }

private:
    // Sends all items of the action in a single OnDataChange call. The arrays run in parallel:
    // index i in each of them describes item i, so every pass of the loop must add exactly one
    // entry to each growing list.
    void Write(const Action& a) {
        const auto advised = host_.Advised();
        std::vector<void*> cookies;
        std::vector<int32_t> codes, qualities;
        // Sized in advance because pointers keeps the addresses of its elements; growing the
        // vector later would move them and leave those addresses dangling.
        std::vector<mgrhost::DataChangeItem> values(a.items.size());
        std::vector<const void*> pointers;
        // Every item carries the time stamp 0.
        std::vector<int64_t> stamps(a.items.size(), 0);
        for (size_t i = 0; i < a.items.size(); ++i) {
            const knxhost::WriteItem& item = a.items[i];
            void* cookie = nullptr;
            // The loop does not stop at a match, so if a name is advised more than once the last
            // cookie listed is used.
            for (const auto& [c, name] : advised)
                if (SameName(name, item.name))
                    cookie = c;
            if (!cookie) {
                std::printf("  knxhost %s\n",
                            journal::Escape(item.name + " is not advised: its item carries an "
                                                        "unknown cookie")
                                .c_str());
                // The item is still sent, with the address of a member of this Runner as a
                // non-null cookie, so a script can show how the plug-in takes it.
                cookie = &unknownCookie_;
            }
            // A truth value keeps its form whatever the type of the variable; only a number
            // depends on the type. Writing 5 to a bit variable sends truth 1 with kind 1, and "5
            // kind 3" sends truth 1 with kind 3. The kindGiven flag is needed because an item
            // without a kind already holds 3.
            if (item.isTruth)
                values[i].SetTruth(item.kind, item.truth);
            else if (IsBitVariable(item.name))
                // A bit variable's value travels in the truth field, as the
                // host gives it; any number but 0 is true.
                values[i].SetTruth(item.kindGiven ? item.kind : 1, item.number != 0 ? 1 : 0);
            else
                values[i].SetNumber(item.kind, item.number);
            cookies.push_back(cookie);
            codes.push_back(item.code);
            qualities.push_back(item.quality);
            pointers.push_back(&values[i]);
        }
        host_.Mgr()->OnDataChange(static_cast<int32_t>(a.items.size()), cookies.data(),
                                  codes.data(), pointers.data(), stamps.data(), qualities.data());
    }

    // A failed lookup counts as "not a bit", so a number written to a name the host does not know
    // is sent as a number.
    bool IsBitVariable(const std::string& name) {
        int32_t type = 0;
        return host_.GetVariableType(name.c_str(), &type) != 0 && type == kBitType;
    }

    // Switches one of the simulation's failures, for the interfaces created
    // from now on (component, open, advise) or for the calls to come.
    void Fail(const Action& a) {
        using falcon::testing::Step;
        // S_OK switches a failure off again. Component needs only on or off, and Reads passes its
        // error number through unchanged, so hr serves just the other three.
        const com::HRESULT hr = a.failValue ? com::E_FAIL : com::S_OK;
        switch (a.failure) {
        case knxhost::Failure::Component:
            control_.SetClassAbsent(a.failValue != 0);
            break;
        case knxhost::Failure::Open:
            control_.Fail(Step::Open, hr);
            break;
        case knxhost::Failure::Advise:
            control_.Fail(Step::Advise, hr);
            break;
        case knxhost::Failure::Unadvise:
            control_.Fail(Step::Unadvise, hr);
            break;
        case knxhost::Failure::Reads:
            control_.RefuseReads(a.failValue);
            break;
        }
    }

    // Rewrites one key and moves the file's time forward, as an editor's save would.
    void Edit(const Action& a) {
        // Taken before the write, which changes the time itself. The new time is the old one plus
        // a second, whatever the real clock says, so edits made in quick succession still get
        // different times: three of them move it three seconds. If no time can be read, the one
        // left by the write stays.
        const auto before = plat::FileModificationTime(settings_);
        plat::WritePrivateProfileString(a.section.c_str(), a.key.c_str(),
                                        a.value ? a.value->c_str() : nullptr, settings_);
        if (before)
            plat::SetFileModificationTime(settings_, *before + kOneSecond);
    }

    // Moves the clock to each due timer in turn, so that every tick runs at its time.
    void Advance(uint32_t milliseconds) {
        // The tick count wraps at 2^32, so times are compared by their signed difference: from
        // 4294967290, an advance of 10 gives target 4, and 4 - 4294967290 is again 10. This holds
        // for distances below 2^31 milliseconds.
        const uint32_t target = plat::GetTickCount() + milliseconds;
        for (;;) {
            const uint32_t now = plat::GetTickCount();
            const int64_t left = static_cast<int32_t>(target - now);
            uint32_t due = 0;
            // A timer due exactly at the target still runs. With a timer due at 400, 800 and 1200,
            // an advance of 1000 from 0 runs the first two and leaves 200 for the end.
            if (!host_.NextTimerDue(due) || static_cast<int32_t>(due - now) > left)
                break;
            // A timer that is already overdue runs at the current time, without moving the clock.
            if (static_cast<int32_t>(due - now) > 0)
                clock_.Advance(due - now);
            // The work of this tick is finished before the clock moves again, and a timer it sets
            // is seen by the next NextTimerDue.
            host_.RunDueTimers();
            host_.SettleIdle();
        }
        // The rest of the way after the last due timer, or all of it if none was due.
        const int32_t left = static_cast<int32_t>(target - plat::GetTickCount());
        if (left > 0)
            clock_.Advance(static_cast<uint32_t>(left));
    }

    // The temporary folder differs from run to run; replacing it keeps the traces comparable. The
    // folder must not be empty, since find would then match at every turn and the loop would not
    // end; main gives up earlier in that case.
    std::string Project(std::string text) const {
        for (size_t at = text.find(folder_); at != std::string::npos; at = text.find(folder_, at))
            text.replace(at, folder_.size(), "$PROJECT");
        return text;
    }

    // Prints by group: traces, telegrams, register writes, pushes. The order of the lines
    // therefore does not tell which came first across groups. Traces and telegrams are fetched as
    // whole lists and printed from the count already seen, while register writes and pushes are
    // cleared at the host once taken.
    void Drain() {
        const auto traces = host_.Traces();
        for (size_t i = tracesSeen_; i < traces.size(); ++i) {
            const auto& t = traces[i];
            std::printf("  %s %u %s\n", t.masked ? "tracemask" : "trace", t.levelOrMask,
                        journal::Escape(Project(t.text)).c_str());
        }
        tracesSeen_ = traces.size();
        const auto telegrams = control_.Telegrams();
        for (size_t i = telegramsSeen_; i < telegrams.size(); ++i) {
            const auto& t = telegrams[i];
            std::string line = std::string(TelegramKind(t)) + " " + t.gateway + " " +
                               knxhost::GroupAddressText(t.address);
            // A telegram without data, such as a read, gets no trailing blank.
            if (!t.data.empty())
                line += " " + t.data;
            std::printf("  bus %s\n", journal::Escape(line).c_str());
        }
        telegramsSeen_ = telegrams.size();
        for (const auto& w : host_.RegisterWrites())
            std::printf("  register %s %s\n", journal::Escape(w.name).c_str(),
                        NumberText(w.value).c_str());
        host_.ClearRegisterWrites();
        auto pushes = host_.Pushes();
        host_.ClearPushes();
        // Taken by non-const reference because each value is cleared after it is printed.
        for (auto& p : pushes) {
            std::printf("  push %s %d %s\n", journal::Escape(p.name).c_str(), p.state,
                        journal::Escape(ValueText(p.value)).c_str());
            com::VariantClear(&p.value);
        }
        // Plug-in code runs in this process, so flushing after each action keeps the output so far
        // if a later action crashes or hangs.
        std::fflush(stdout);
    }

    FakeMgrHost& host_;
    falcon::testing::Control& control_;
    plat::testing::ManualClock& clock_;
    // The run's temporary folder, not the PROJECT folder of the command line; an edit therefore
    // changes the copy of the settings file.
    const std::string folder_;
    const std::string settings_;
    bool initialised_ = false;
    bool running_ = false;
    // How many entries of the full trace list were already printed; this relies on the list only
    // growing during a run.
    size_t tracesSeen_ = 0;
    size_t telegramsSeen_ = 0;
    // Only its address is used, as the cookie of an item that is not advised.
    char unknownCookie_ = 0;
};

// Reports a failure on stderr itself, so that the caller only has to return the exit status.
bool ReadFile(const std::string& path, std::string& text) {
    if (!plat::ReadWholeFile(path, text)) {
        const std::string why = plat::FailureReason(path);
        std::fprintf(stderr, "knxhost: cannot read %s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

} // namespace

// The command line and both input files are checked in full before anything is loaded, so a bad
// last line of the script prevents even its first action. Then come the clock, the plug-in, the
// simulation, the temporary folder and the host's variables, and only then the actions.
int main(int argc, char** argv) {
    std::string plugin = plat::ExecutableFolder() + "/../lib/libqxmgrFalconKNX.so";
    std::string falcon;
    std::vector<std::string> positional;
    // An unknown option or a bad argument: one line naming it, then the hint.
    auto refuse = [](const std::string& line) {
        std::fprintf(stderr, "knxhost: %s\n%s", line.c_str(), kTryHelp);
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes effect when it is reached: an unknown option further left is refused first.
        if (arg == "--help") {
            std::fputs(kHelp, stdout);
            return tools::CloseOutput("knxhost") ? 0 : 1;
        }
        // The next word is taken as the path even if it begins with '-'. When an option is
        // repeated, the last one counts.
        if (arg == "--plugin" || arg == "--falcon") {
            if (i + 1 >= argc)
                return refuse("bad argument '" + arg + "': a PATH must follow");
            (arg == "--plugin" ? plugin : falcon) = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A single "-" does not come here; it counts as a positional word.
            return refuse("unknown option '" + arg + "'");
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() > 2)
        return refuse("bad argument '" + positional[2] + "': only PROJECT and SCRIPT are taken");
    if (positional.size() < 2)
        return refuse(std::string("bad argument: ") +
                      (positional.empty() ? "PROJECT and SCRIPT are" : "SCRIPT is") +
                      " missing");
    // Worked out after the loop, so that the place of --plugin on the command line does not
    // matter. "/opt/a/plug.so" gives "/opt/a/libFalconSim.so". A bare "plug.so" gives
    // "./libFalconSim.so", whose slash makes dlopen take it as a path rather than search the
    // library folders.
    if (falcon.empty()) {
        const size_t slash = plugin.rfind('/');
        falcon = (slash == std::string::npos ? std::string(".") : plugin.substr(0, slash)) +
                 "/libFalconSim.so";
    }
    const std::string project = positional[0];
    const std::string scriptPath = positional[1];

    std::string variablesText, scriptText;
    // The script is not tried once the variables could not be read, so only one message appears.
    if (!ReadFile(project + "/variables.txt", variablesText) || !ReadFile(scriptPath, scriptText))
        return 1;
    std::vector<knxhost::Variable> variables;
    std::vector<Action> script;
    knxhost::ParseError error;
    if (!knxhost::ParseVariables(variablesText, variables, error)) {
        std::fprintf(stderr, "knxhost: %s/variables.txt:%d: %s\n", project.c_str(), error.line,
                     error.why.c_str());
        return 1;
    }
    if (!knxhost::ParseScript(scriptText, script, error)) {
        std::fprintf(stderr, "knxhost: %s:%d: %s\n", scriptPath.c_str(), error.line,
                     error.why.c_str());
        return 1;
    }

    // The clock is in place before the host and the plug-in exist, and as the locals are destroyed
    // in reverse order, it also outlasts them.
    plat::testing::ManualClock clock;
    plat::testing::ScopedClock scoped(clock);
    FakeMgrHost host;
    // The plug-in first, so that a wrong --plugin is reported as the plug-in's
    // (the simulation's default path is derived from it). Both are loaded
    // before the temporary folder is made, so that a run that cannot start
    // leaves nothing behind.
    if (!host.Load(plugin)) {
        std::fprintf(stderr, "knxhost: cannot load %s: %s\n", plugin.c_str(), host.Error().c_str());
        return 1;
    }
    plat::DynamicLibrary sim;
    if (!sim.Load(falcon)) {
        std::fprintf(stderr, "knxhost: cannot load %s: %s\n", falcon.c_str(), sim.Error().c_str());
        return 1;
    }
    auto install = sim.Function<falcon::testing::InstallFunction>(falcon::testing::kInstallSymbol);
    // A missing entry and an entry that returns null both end in the message below.
    falcon::testing::Control* control = install ? install() : nullptr;
    if (!control) {
        std::fprintf(stderr, "knxhost: %s has no %s entry\n", falcon.c_str(),
                     falcon::testing::kInstallSymbol);
        return 1;
    }
    control->Reset();

    // The settings file the plug-in reads and an edit rewrites: a copy in a
    // folder of the run's own, removed on every way out, signals included.
    tools::TempFolder work("knxhost");
    if (work.Path().empty()) {
        std::fprintf(stderr, "knxhost: cannot make a temporary folder: %s\n",
                     std::strerror(errno));
        return 1;
    }
    const std::string settings = project + "/KNXInterfaces.ini";
    // A project without the file is not refused; the run then starts with no copy in the folder.
    if (plat::FileExists(settings) &&
        !plat::CopyFile(settings, work.File("KNXInterfaces.ini"), true)) {
        const std::string why = plat::FailureReason(settings);
        std::fprintf(stderr, "knxhost: cannot copy %s: %s\n", settings.c_str(), why.c_str());
        return 1;
    }
    // The path and the variables are set before the first action, because a start calls Init at
    // once.
    host.SetPath(work.Path());
    for (const knxhost::Variable& v : variables)
        host.AddVariable(Runner::HostVariableOf(v));

    Runner runner(host, *control, clock, work.Path());
    for (const Action& a : script)
        runner.Run(a);
    runner.Finish();
    // sim is declared after host and so is destroyed before it; unloading here takes the plug-in
    // out while the simulation is still present.
    host.Unload();
    // Output that could not be written gives status 1 even though the script ran to its end.
    return tools::CloseOutput("knxhost") ? 0 : 1;
}
