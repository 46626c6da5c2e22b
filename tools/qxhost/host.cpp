#include "tools/qxhost/host.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <sys/stat.h>

#include "config/model/checks/commdat_checks.h"
#include "config/model/commdat_codec/commdat_mask.h"
#include "config/model/definitions/projectlock.h"
#include "host/journal/journal.h"
#include "host/journal/testing.h"
#include "host/mx32/testing_attributes.h"
#include "host/qxkrnl2/testing.h"
#include "host/qxuiu/testing.h"
#include "host/zeqxc/zeqxc.h"
#include "platform/base/file.h"
#include "tools/qxhost/buttons.h"
#include "tools/qxhost/output.h"
#include "tools/qxhost/script.h"

namespace qxhost {

namespace {

// How paths in the temporary copy are printed.
constexpr const char* kCopyName = "<copy>";
// The objects to learn are kept in pieces of this size at most.
constexpr size_t kLearnPiece = 16 * 1024;
// The journal hands its events on in batches of some this many bytes (and
// at each Flush): one write a batch instead of one an event.
constexpr size_t kPrintBatch = 64 * 1024;

// The tool's own handler of mode-change requests.
int RecordModeRequest(int mode) {
    journal::Record("host", "ModeNotify " + std::to_string(mode));
    return 0;
}

std::string Path(const std::string& base, const std::string& path) {
    if (path.empty() || path[0] == '/' || base.empty())
        return path;
    return base + "/" + path;
}

int Dots(const std::string& name) {
    int dots = 0;
    for (char c : name)
        dots += c == '.';
    return dots;
}

} // namespace

Host::Host(const Exports& exports, std::FILE* out, std::FILE* err)
    : e_(exports), out_(out), err_(err) {
    qxuiu::testing::ResetScript();
    // The guard against a test's endless dialogs is not for a person or a
    // script here, who may open the editor's forms as often as they like.
    qxuiu::testing::SetModalRunLimit(0);
    qxuiu::testing::SetFailureSink([this](const std::string& why) { UserFailure(why); });
}

Host::~Host() {
    journal::testing::SetReader(nullptr, nullptr);
    qxuiu::testing::SetFailureSink(nullptr);
}

void Host::Lines(const char* prefix, const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        WriteLine(prefix, std::string_view(text).substr(start, end - start));
        start = end + 1;
    }
    std::fflush(out_);
}

void Host::UserFailure(const std::string& why) {
    userFault_ = true;
    Flush();
    Lines("user", why);
}

namespace {

// The start of the library's error-log entry for a COMM.DAT it does not load
// at all, as the journal quotes it.
constexpr std::string_view kProjectRefused = "COMM.DAT : projet non charg";
// The library's own error-log entries, as the journal gives them.
constexpr std::string_view kOwnEntry = "9000 60 \"";
// The causes of its entries about the project file: a line that its load
// set aside, a save or an import that failed.
constexpr std::string_view kProjectFileCauses[] = {"COMM.DAT", "Import en ligne",
                                                   "Import de configuration"};
// The lines a start's entry sets aside: one for "ligne N ..." (refused, or
// too long and skipped), N for "N autres lignes ...", "N lignes ..." and
// "N ligne(s) ..." (those set aside without a refusal of their own).
int LinesSetAsideBy(std::string_view cause) {
    constexpr std::string_view kLoad = "COMM.DAT : ";
    if (!cause.starts_with(kLoad))
        return 0;
    cause.remove_prefix(kLoad.size());
    if (cause.starts_with("ligne "))
        return 1;
    int count = 0;
    size_t digits = 0;
    while (digits < cause.size() && digits < 9 && cause[digits] >= '0' && cause[digits] <= '9')
        count = count * 10 + (cause[digits++] - '0');
    const std::string_view rest = cause.substr(digits);
    return digits > 0 && (rest.starts_with(" autres lignes") || rest.starts_with(" lignes") ||
                          rest.starts_with(" ligne(s)"))
               ? count
               : 0;
}

} // namespace

bool Host::Start() {
    // The library names the project folder in an error-log entry of its own
    // when it cannot create its files there; Print watches for it as it
    // prints the start's events.
    char folder[kMaxDirPath] = {};
    qxGetDir(kDirProject, folder, 0);
    folderEntry_ = " " + journal::Quote(folder);
    folderRefused_ = false;
    folderInUse_ = false;
    projectRefused_ = false;
    linesSetAside_ = 0;
    // From here the events are printed as they are recorded, a batch at a
    // time, so that the journal never holds a large project's start; each
    // Flush prints what waits for its batch.
    journal::testing::SetReader(
        [](const journal::testing::Lines& events, void* host) {
            static_cast<Host*>(host)->Print(events);
        },
        this, kPrintBatch);
    e_.vekStaticInit();
    e_.vekStartProject();
    Flush();
    folderEntry_.clear();
    return !folderRefused_;
}

void Host::Stop() {
    if (inBlock_) {
        std::fprintf(err_, "%s %d: dialog %s has no end\n", lineWord_, blockLine_,
                     blockDialog_.c_str());
        skipped_ = true;
        inBlock_ = false;
        blockActions_.clear();
    }
    VerifyUser();
    e_.vekStopProject();
    e_.vekStaticEnd();
    Flush();
}

void Host::Result(const std::string& name, const std::string& value) {
    Flush();
    WriteLine("result", name + " " + value);
}

bool Host::Shown(std::string_view channel) const {
    if (channels_.empty())
        return true;
    for (const std::string& shown : channels_)
        if (shown == channel)
            return true;
    return false;
}

void Host::WriteLine(std::string_view channel, std::string_view text) {
    if (!Shown(channel))
        return;
    if (decoded_) {
        decodedLine_.clear();
        // The error log's entries are in the OEM code page.
        AppendDecoded(decodedLine_, text, channel == "errlog" ? CodePage::Oem : CodePage::Ansi);
        text = decodedLine_;
    }
    std::fwrite(channel.data(), 1, channel.size(), out_);
    std::fputc(' ', out_);
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fputc('\n', out_);
}

// Passwords that the shared configuration receives are shown masked, as the
// library's traces show them: column 19 of a protocol-302 network line, and
// column 19 after its seventh sub-field for equipment of a protocol-300
// network. The copy folder is shown as "<copy>", and a save's temporary
// without the six characters that make its name unique. True when the event is shown
// otherwise than it stands: `text` then holds what is shown.
bool Host::Masked(std::string_view channel, std::string_view event, std::string& text) {
    bool changed = false;
    if (!copyFolder_.empty() && event.find(copyFolder_) != std::string_view::npos) {
        text.assign(event);
        for (size_t at = text.find(copyFolder_); at != std::string::npos;
             at = text.find(copyFolder_, at))
            text.replace(at, copyFolder_.size(), kCopyName);
        event = text;
        changed = true;
    }
    if (channel != "shrdcfg")
        return changed;
    size_t blank = event.find(' ');
    if (blank == std::string_view::npos)
        return changed;
    const std::string_view operation = event.substr(0, blank);
    // A save goes to a temporary whose name ends in six characters that
    // make it unique; they are left out, so that runs compare.
    constexpr std::string_view kTempMark = ".new";
    constexpr size_t kUnique = 6;
    if (operation == "Save" && event.size() > kTempMark.size() + kUnique &&
        event.substr(event.size() - kUnique - kTempMark.size(), kTempMark.size()) == kTempMark) {
        text = std::string(event.substr(0, event.size() - kUnique));
        return true;
    }
    if (operation != "SetNetwork" && operation != "SetEquipment")
        return changed;
    std::string& line = unescaped_;
    if (!Unescape(event.substr(blank + 1), line))
        return changed;
    if (operation == "SetNetwork") {
        unsigned protocol = AdGetU(line.c_str(), 4);
        networkProtocols_[AdGetI(line.c_str(), 2)] = protocol;
        if (protocol != 302 || !MaskNetworkPassword(line))
            return changed;
    } else {
        auto network = networkProtocols_.find(AdGetI(line.c_str(), 2));
        if (network == networkProtocols_.end() || network->second != 300 || !MaskEqtPassword(line))
            return changed;
    }
    // `event` may be `text` itself: the masked text is built beside it.
    std::string masked(operation);
    masked += ' ';
    journal::AppendEscaped(masked, line);
    text = std::move(masked);
    return true;
}

// The manager knows each network, equipment and frame it is told about. The
// object a text sent to it names is kept until it is learnt, as its level's
// digit, the count of leading bytes its name shares with the name kept before
// it, the rest of its name and a zero: a large project's names, sent in tree
// order, mostly differ from the one before only in their last part.
void Host::KeepToLearn(std::string_view escaped) {
    // The keyword and the name, its first two columns. A text sent to the
    // manager is most often plain up to the escaped CR LF that ends it: its
    // columns are then read straight from the journal's text. Any other is
    // unescaped and read by the field reader (the keyword one character past
    // the longest, so that a longer one never matches).
    std::string_view keyword, kept;
    std::string_view plain = escaped;
    bool direct = plain.ends_with("\\r\\n");
    if (direct) {
        plain.remove_suffix(4);
        const size_t comma = plain.find(',');
        keyword = plain.substr(0, comma);
        const std::string_view rest =
            comma == std::string_view::npos ? std::string_view() : plain.substr(comma + 1);
        kept = rest.substr(0, std::min(rest.find(','), size_t{255}));
        // A quoted column or an escape before the end is read the long way.
        direct = plain.find('\\') == std::string_view::npos && !keyword.starts_with('"') &&
                 !kept.starts_with('"');
    }
    char keywordText[7];
    char name[256];
    if (!direct) {
        std::string& line = unescaped_;
        if (!Unescape(escaped, line))
            return;
        const char* next = line.c_str();
        AdGetPS(line.c_str(), 0, sizeof(keywordText) - 1, keywordText, &next);
        AdGetPS(next, 0, sizeof(name) - 1, name);
        keyword = keywordText;
        kept = name;
    }
    const int level = keyword == "RES" ? 1 : keyword == "EQT" ? 2 : keyword == "FRAME" ? 3 : 0;
    if (level == 0)
        return;
    size_t shared = 0;
    // Kept plus one, in one byte that is never 0: at most 254 are shared.
    while (shared < 254 && shared < kept.size() && shared < lastKept_.size() &&
           kept[shared] == lastKept_[shared])
        ++shared;
    const std::string_view rest = kept.substr(shared);
    if (toLearn_.empty() || toLearn_.back().size() + rest.size() + 3 > kLearnPiece) {
        // The first piece grows as needed (a script line sends few texts);
        // the next ones take their whole size at once.
        toLearn_.emplace_back();
        if (toLearn_.size() > 1)
            toLearn_.back().reserve(kLearnPiece);
    }
    std::string& piece = toLearn_.back();
    piece += static_cast<char>('0' + level);
    piece += static_cast<char>(shared + 1);
    piece.append(rest);
    piece += '\0';
    lastKept_.assign(kept);
    ++keptCount_;
    keptBytes_ += kept.size();
}

void Host::Learn(int level, const std::string& name) {
    // An element the script gave no attributes has none: looked up, never
    // added, so that a large project's names are not all copied here.
    static const Attributes kNone;
    auto a = attributes_.find(name);
    const Attributes& attributes = a != attributes_.end() ? a->second : kNone;
    mx32::testing::RegisterObject(level, name, attributes.all, attributes.single);
}

void Host::Print(const journal::testing::Lines& events) {
    // The events are printed as the journal hands them on, a batch at a
    // time, from its own text of them, and they are not kept. Unless some
    // channels are left out or the texts are decoded, the lines shown as they
    // stand are written in runs, straight from that text.
    const bool asRecorded = channels_.empty() && !decoded_;
    size_t run = 0; // the first event of the run not written yet
    auto write = [this](std::string_view text) {
        if (!text.empty())
            std::fwrite(text.data(), 1, text.size(), out_);
    };
    for (size_t i = 0; i < events.Size(); ++i) {
        const std::string_view channel = events.Channel(i);
        const std::string_view text = events.Text(i);
        if (channel == "manager") {
            // Learnt when the call that sent it returns, as the manager
            // learns what it is sent.
            KeepToLearn(text);
        }
        if (channel == "errlog" && text.starts_with(kOwnEntry)) {
            const std::string_view cause = text.substr(kOwnEntry.size());
            bool projectFile = false;
            for (std::string_view c : kProjectFileCauses)
                projectFile = projectFile || cause.starts_with(c);
            // While the project starts, its entries tell of the load; after,
            // of a save or an import that the script asked for (the reload
            // of an import tells of its load too, which is not the fault).
            if (projectFile && !folderEntry_.empty())
                linesSetAside_ += LinesSetAsideBy(cause);
            else if (projectFile && projectFileFault_.empty() && LinesSetAsideBy(cause) == 0)
                projectFileFault_.assign(cause.data() - 1, cause.size() + 1);
        }
        if (!folderEntry_.empty() && channel == "errlog") {
            projectRefused_ = projectRefused_ || text.find(kProjectRefused) != std::string::npos;
            if (text.ends_with(folderEntry_)) {
                folderRefused_ = true;
                folderInUse_ =
                    folderInUse_ || text.find(kProjectInUseEntry) != std::string_view::npos;
            }
        }
        const bool changed = Masked(channel, text, masked_);
        if (!asRecorded) {
            WriteLine(channel, changed ? std::string_view(masked_) : text);
            continue;
        }
        if (!changed)
            continue;
        write(events.Range(run, i));
        write(channel);
        std::fputc(' ', out_);
        write(masked_);
        std::fputc('\n', out_);
        run = i + 1;
    }
    if (asRecorded)
        write(events.Range(run, events.Size()));
}

void Host::Flush() {
    // Whatever the calls so far recorded is printed, and its objects kept to
    // be learnt, before anything else is written or learnt.
    journal::testing::Deliver();
    // The manager's registry takes the room for them all at once: grown
    // step by step, it would hold its old and new room together.
    if (keptCount_ > 0)
        mx32::testing::ReserveObjects(keptCount_, keptBytes_);
    keptCount_ = 0;
    keptBytes_ = 0;
    // Each object kept: its level's digit, the count (plus one) of bytes
    // taken from the name before it, the rest of its name and a zero. Each
    // piece is given back once learnt, so that a large project's names are
    // not held twice, here and in the manager's registry.
    std::string name;
    for (std::string& piece : toLearn_) {
        for (size_t start = 0; start < piece.size();) {
            size_t end = piece.find('\0', start);
            name.resize(static_cast<unsigned char>(piece[start + 1]) - 1u);
            name.append(piece, start + 2, end - start - 2);
            Learn(piece[start] - '0', name);
            start = end + 1;
        }
        std::string().swap(piece);
    }
    toLearn_.clear();
    lastKept_.clear();
    std::fflush(out_);
}

Earbre* Host::Frame(const std::string& fullName) {
    Arbre* tree = e_.vekGetArbreCom();
    return tree != nullptr ? tree->Get(fullName.c_str()) : nullptr;
}

bool Host::RunLine(const std::string& text, int number, const std::string& base) {
    Words words;
    std::string error;
    bool ok = SplitWords(text, words, error);
    if (ok && words.empty())
        return true;
    if (ok) {
        bool handled = false;
        ok = BlockLine(words, number, error, handled);
        if (ok && !handled)
            ok = HostAction(words, base, error, handled);
        if (ok && !handled)
            ok = Call(words, base, error);
    }
    Flush();
    if (!ok) {
        skipped_ = true;
        std::fprintf(err_, "%s %d: %s\n", lineWord_, number, error.c_str());
    }
    if (!note_.empty()) {
        std::fprintf(err_, "%s %d: %s\n", lineWord_, number, note_.c_str());
        note_.clear();
    }
    if (!projectFileFault_.empty()) {
        // The entry's cause and file, as the error log has them.
        std::string entry;
        AppendDecoded(entry, projectFileFault_, CodePage::Oem);
        std::fprintf(err_, "%s %d: save or import failed: %s\n", lineWord_, number,
                     entry.c_str());
        projectFileFault_.clear();
        projectFileFailed_ = true;
    }
    return ok;
}

bool Host::BlockLine(const Words& w, int number, std::string& error, bool& handled) {
    handled = true;
    if (!inBlock_) {
        if (w[0] == "end") {
            error = "end with no dialog block open";
            return false;
        }
        if (w[0] != "dialog") {
            handled = false;
            return true;
        }
        if (w.size() != 2 || w[1].empty()) {
            error = "dialog takes a short name";
            return false;
        }
        inBlock_ = true;
        blockDialog_ = w[1];
        blockActions_.clear();
        blockLine_ = number;
        return true;
    }
    if (w[0] == "end") {
        if (w.size() != 1) {
            error = "wrong arguments for end";
            return false;
        }
        // The block answers the next modal run of its dialog.
        std::vector<UserAction> actions = std::move(blockActions_);
        blockActions_.clear();
        inBlock_ = false;
        qxuiu::testing::expect(blockDialog_, [this, actions](qxuiu::testing::User& user) {
            // A refused action ends the block: the dialog is then ended for
            // the user, and both faults are printed.
            for (const UserAction& action : actions)
                if (!Act(user, action))
                    return;
        });
        return true;
    }
    if (w[0] == "dialog") {
        error = "dialog inside the block of dialog " + blockDialog_;
        return false;
    }
    UserAction action;
    if (!ParseUserAction(w, action, error))
        return false;
    blockActions_.push_back(std::move(action));
    return true;
}

bool Host::Act(qxuiu::testing::User& u, const UserAction& a) {
    using Kind = UserAction::Kind;
    const qxuiu::testing::Ctl control = a.name.empty() ? qxuiu::testing::Ctl(a.id)
                                                       : qxuiu::testing::Ctl(a.name);
    bool done = true;
    switch (a.kind) {
    case Kind::Type:
        done = u.type(control, a.text);
        break;
    case Kind::Pick:
        done = a.index >= 0 ? u.pick(control, a.index) : u.pick(control, a.text);
        break;
    case Kind::Open:
        done = a.index >= 0 ? u.open(control, a.index) : u.open(control, a.text);
        break;
    case Kind::Tick:
        done = u.tick(control);
        break;
    case Kind::Untick:
        done = u.untick(control);
        break;
    case Kind::Choose:
        done = u.choose(a.id);
        break;
    case Kind::Press:
        // A name is first the operation the dump shows beside a button.
        if (const int id = a.name.empty() ? -1 : ButtonDoing(u.Box(), a.name); id >= 0)
            done = u.press(id);
        else
            done = u.press(control);
        break;
    case Kind::Activate:
        done = u.activate(control);
        break;
    case Kind::Enter:
        done = u.enter();
        break;
    case Kind::Close:
        done = u.close();
        break;
    case Kind::Dump:
        Flush();
        Lines("dump", u.dump());
        break;
    }
    // What the action sent out is printed as it happens.
    Flush();
    return done;
}

void Host::VerifyUser() {
    qxuiu::testing::VerifyScript();
    // Blocks and answers left over are dropped once reported, so that they
    // do not answer a later run.
    qxuiu::testing::ResetScript();
}

void Host::ConfigureEqt(bool byHandle) {
    if (byHandle)
        e_.vekConfigureEQTHandle(window_.GetSafeHwnd());
    else
        e_.vekConfigureEQTWindow(&window_);
    Flush();
    VerifyUser();
}

bool Host::HostAction(const Words& w, const std::string& base, std::string& error, bool& handled) {
    handled = true;
    const std::string& verb = w[0];
    if (verb == "answer") {
        std::deque<bool> answers;
        for (size_t i = 1; i < w.size(); ++i) {
            if (w[i] != "yes" && w[i] != "no") {
                error = "answer takes yes or no";
                return false;
            }
            answers.push_back(w[i] == "yes");
        }
        qxuiu::testing::QueueAnswers(answers);
        return true;
    }
    if (verb == "state") {
        if (w.size() != 2 || !qxkrnl2::testing::SetGceDumpAnswer(w[1])) {
            error = "state takes one answer line";
            return false;
        }
        return true;
    }
    if (verb == "ack") {
        if (w.size() != 8) {
            error = "ack takes a name, a kind and five words";
            return false;
        }
        // The kind and the five words, each an int, named as the help names them.
        static const char* const kWords[] = {"KIND", "W0", "W1", "W2", "W3", "W4"};
        int values[6] = {};
        for (int i = 0; i < 6; ++i) {
            auto value = ParseInt(w[2 + i]);
            if (!value) {
                error = NumberFault(std::string("ack ") + kWords[i], w[2 + i]);
                return false;
            }
            values[i] = *value;
        }
        ObjStateAck record;
        record.name = ("1." + w[1]).c_str();
        record.kind = values[0];
        for (int i = 0; i < 5; ++i)
            record.words[i] = values[1 + i];
        e_.vekRcvAckWatchState(&record);
        return true;
    }
    if (verb == "online") {
        if (w.size() != 2) {
            error = "online takes a file";
            return false;
        }
        std::string content;
        // Only a regular file within the library's bound for COMM.DAT is read:
        // a device or a FIFO would be read without end, or block.
        const plat::ReadFault fault = plat::ReadRegularFile(Path(base, w[1]), kMaxCommDatBytes, content);
        if (fault != plat::ReadFault::kNone) {
            error = "cannot read " + Path(base, w[1]) + ": " + plat::ReadFaultText(fault);
            return false;
        }
        Message message;
        message.text = content;
        int result = e_.DoVEKCommand(&message);
        Result("DoVEKCommand",
               std::to_string(result) +
                   (message.answered ? " " + journal::Escape(message.answer.str()) : ""));
        return true;
    }
    if (verb == "attributes") {
        if (w.size() < 3) {
            error = "attributes takes a name and the whole text";
            return false;
        }
        const std::string full = "1." + w[1];
        Attributes& a = attributes_[full];
        a.all = w[2];
        a.single.assign(w.begin() + 3, w.end());
        mx32::testing::RegisterObject(Dots(full), full, a.all, a.single);
        return true;
    }
    handled = false;
    return true;
}

namespace {

// A call's arguments, read by position and checked as they are read.
class CallArgs {
public:
    explicit CallArgs(const std::vector<std::string>& w) : w_(w) {}

    const std::string& Name() const { return w_[0]; }
    bool More() const { return next_ < w_.size(); }
    std::string Text() {
        if (next_ >= w_.size()) {
            bad_ = true;
            return "";
        }
        return w_[next_++];
    }
    long Integer(const char* what) {
        auto v = More() ? ParseInteger(w_[next_]) : std::nullopt;
        if (!v)
            Refuse(what, true);
        ++next_;
        return v.value_or(0);
    }
    // An int argument: a number outside the range of an int is refused, not cut.
    int Integer32(const char* what) {
        auto v = More() ? ParseInt(w_[next_]) : std::nullopt;
        if (!v)
            Refuse(what, false);
        ++next_;
        return v.value_or(0);
    }
    double Real() {
        auto v = More() ? ParseReal(w_[next_]) : std::nullopt;
        ++next_;
        bad_ = bad_ || !v;
        return v.value_or(0);
    }
    // Whether every argument was read and was right; else the error names the
    // word out of range when the count of words is right.
    bool Done(std::string& error) const {
        if (bad_ || next_ != w_.size()) {
            error = next_ == w_.size() && !outOfRange_.empty() ? outOfRange_
                                                               : "wrong arguments for " + Name();
            return false;
        }
        return true;
    }

private:
    // A whole number out of its argument's range is named with that range;
    // the first one found is the error.
    void Refuse(const char* what, bool isLong) {
        if (!bad_ && More() && WholeNumber(w_[next_]))
            outOfRange_ = NumberFault(Name() + " " + what, w_[next_], isLong);
        bad_ = true;
    }

    const std::vector<std::string>& w_;
    size_t next_ = 1;
    bool bad_ = false;
    std::string outOfRange_;
};

std::string Number(long v) {
    return std::to_string(v);
}

} // namespace

// What a call's handler is given: the host, the call's arguments, its name,
// the folder relative paths start from and the error to fill.
struct CallRequest {
    Host& host;
    CallArgs args;
    const std::string& name;
    const std::string& base;
    std::string& error;

    bool Done() const { return args.Done(error); }
    Exports& Library() const { return host.e_; }
    void Result(const std::string& value) const { host.Result(name, value); }
    void ConfigureEqt(bool byHandle) const { host.ConfigureEqt(byHandle); }
    // The element of a full name, or null. A full name that the tree does
    // not know and that lacks the environment is noted: that is the likely
    // slip. The call is still made.
    Earbre* Resolve(const std::string& fullName) const {
        Earbre* found = host.Frame(fullName);
        if (found == nullptr && !InEnvironment(fullName))
            host.note_ = fullName + " names nothing: full names begin with the environment "
                                    "(1.NET.EQT.FRAME)";
        return found;
    }
    // Resolve's note alone: a name that begins with the environment is not
    // looked up here (the library looks it up itself).
    void CheckFullName(const std::string& fullName) const {
        if (!InEnvironment(fullName))
            Resolve(fullName);
    }
    static bool InEnvironment(const std::string& fullName) { return fullName.starts_with("1."); }
};

namespace {

// The handlers that serve several calls, each given the export it makes.

// An object's name; answers the export's number.
template <auto kCall> bool OnObject(CallRequest& r) {
    std::string object = r.args.Text();
    if (!r.Done())
        return false;
    r.Result(Number((r.Library().*kCall)(object.data())));
    return true;
}

// An object's name; answers the name the export translates it to.
template <auto kCall> bool TranslateName(CallRequest& r) {
    std::string object = r.args.Text();
    if (!r.Done())
        return false;
    CString out;
    (r.Library().*kCall)(out, object.c_str());
    r.Result(journal::Escape(out.str()));
    return true;
}

// A mode, handed to the export.
template <auto kCall> bool SetMode(CallRequest& r) {
    int mode = r.args.Integer32("MODE");
    if (!r.Done())
        return false;
    (r.Library().*kCall)(mode);
    return true;
}

// A frame's full name; answers the export's number for that frame.
template <auto kCall> bool OnFrame(CallRequest& r) {
    std::string frame = r.args.Text();
    if (!r.Done())
        return false;
    r.Result(Number((r.Library().*kCall)(r.Resolve(frame))));
    return true;
}

// No argument, no answer.
template <auto kCall> bool ProjectStep(CallRequest& r) {
    if (!r.Done())
        return false;
    (r.Library().*kCall)();
    return true;
}

// No argument; answers the export's number.
template <auto kCall> bool Answer(CallRequest& r) {
    if (!r.Done())
        return false;
    r.Result(Number((r.Library().*kCall)()));
    return true;
}

// The handlers of one call each.

bool ModifyParameter(CallRequest& r) {
    std::string object = r.args.Text();
    int parameter = r.args.Integer32("PARAM");
    std::string value = r.args.Text();
    int extra = r.args.Integer32("EXTRA");
    long channel = r.args.Integer("CHANNEL");
    if (!r.Done())
        return false;
    r.Result(
        Number(r.Library().ObjComModifPrm(object.data(), parameter, value.data(), extra, channel)));
    return true;
}

bool SendMessage(CallRequest& r) {
    std::string object = r.args.Text(), message = r.args.Text();
    long channel = r.args.Integer("CHANNEL");
    if (!r.Done())
        return false;
    r.Result(Number(r.Library().ObjComSendMessage(object.c_str(), message.c_str(), channel)));
    return true;
}

bool GetConfiguration(CallRequest& r) {
    std::string object = r.args.Text();
    int kind = r.args.Integer32("KIND"), index = r.args.Integer32("INDEX");
    long size = r.args.Integer("SIZE");
    if (!r.Done())
        return false;
    if (size < 0 || size > 65536) {
        r.error = "size out of range";
        return false;
    }
    std::vector<char> out(static_cast<size_t>(size) + 1, '\0');
    int result = r.Library().ObjComGetConfiguration(object.c_str(), kind, index, out.data(),
                                                    static_cast<int>(size));
    r.Result(Number(result) + (out[0] ? " " + journal::Escape(out.data()) : ""));
    return true;
}

bool GetErrorCount(CallRequest& r) {
    std::string object = r.args.Text();
    if (!r.Done())
        return false;
    int notFound = 0;
    long result = r.Library().ObjComGetCpterrech(object.data(), notFound);
    r.Result(Number(result) + " " + Number(notFound));
    return true;
}

bool ReadAfterWrite(CallRequest& r) {
    std::string object = r.args.Text();
    int value = r.args.Integer32("VALUE");
    if (!r.Done())
        return false;
    r.Result(Number(r.Library().ObjFrameReadAfterWrite(object.c_str(), value)));
    return true;
}

bool ScanPeriod(CallRequest& r) {
    std::string object = r.args.Text();
    double seconds = r.args.Real();
    if (!r.Done())
        return false;
    r.Result(Number(r.Library().ObjFrameScanMdf(object.data(), seconds)));
    return true;
}

bool ObjectType(CallRequest& r) {
    std::string object = r.args.Text();
    if (!r.Done())
        return false;
    r.CheckFullName(object);
    r.Result(Number(r.Library().vekGetObjComType(object.c_str())));
    return true;
}

bool ModeCallback(CallRequest& r) {
    std::string which = r.args.Text();
    if (!r.Done() || (which != "host" && which != "none")) {
        r.error = "vekSetMoxlineModeNotifyCallback takes host or none";
        return false;
    }
    r.Library().vekSetMoxlineModeNotifyCallback(which == "host" ? RecordModeRequest : nullptr);
    return true;
}

bool ImportConfiguration(CallRequest& r) {
    std::string path = r.args.Text();
    if (!r.Done())
        return false;
    r.Result(Number(r.Library().vekImportNewConfiguration(Path(r.base, path).c_str())));
    return true;
}

bool ConfigureEquipment(CallRequest& r) {
    std::string how = r.args.More() ? r.args.Text() : "";
    if (!r.Done() || (how != "" && how != "hwnd")) {
        r.error = "wrong arguments for " + r.name;
        return false;
    }
    r.ConfigureEqt(how == "hwnd");
    return true;
}

// The export calls a script may make, each with its handler.
struct CallRow {
    const char* name;
    bool (*run)(CallRequest& r);
};

const CallRow kCalls[] = {
    {"ObjComModifPrm", ModifyParameter},
    {"ObjComSendMessage", SendMessage},
    {"ObjComGetConfiguration", GetConfiguration},
    {"ObjComStart", OnObject<&Exports::ObjComStart>},
    {"ObjComStop", OnObject<&Exports::ObjComStop>},
    {"ObjComGetState", OnObject<&Exports::ObjComGetState>},
    {"ObjComGetCpterrech", GetErrorCount},
    {"ObjComGetStateMoxline", Answer<&Exports::ObjComGetStateMoxline>},
    {"ObjFrameReadAfterWrite", ReadAfterWrite},
    {"ObjFrameScanMdf", ScanPeriod},
    {"ObjFrameTranslateName", TranslateName<&Exports::ObjFrameTranslateName>},
    {"ObjComTranslateName", TranslateName<&Exports::ObjComTranslateName>},
    {"vekGetObjComType", ObjectType},
    {"NotifyToChangeMoxlineMode", SetMode<&Exports::NotifyToChangeMoxlineMode>},
    {"vekSetMoxlineMode", SetMode<&Exports::vekSetMoxlineMode>},
    {"vekSetMoxlineModeNotifyCallback", ModeCallback},
    {"vekImportNewConfiguration", ImportConfiguration},
    {"vekApplyNewConfiguration", Answer<&Exports::vekApplyNewConfiguration>},
    {"vekGetFrameDataType", OnFrame<&Exports::vekGetFrameDataType>},
    {"vekGetFrameDataSize", OnFrame<&Exports::vekGetFrameDataSize>},
    {"vekGetNbFrameFormat", Answer<&Exports::vekGetNbFrameFormat>},
    {"vekUpdateFlowTuning", ProjectStep<&Exports::vekUpdateFlowTuning>},
    {"vekStartProject", ProjectStep<&Exports::vekStartProject>},
    {"vekStopProject", ProjectStep<&Exports::vekStopProject>},
    {"vekConfigureEQT", ConfigureEquipment},
};

} // namespace

bool Host::Call(const Words& w, const std::string& base, std::string& error) {
    const std::string& name = w[0];
    for (const CallRow& row : kCalls)
        if (name == row.name) {
            CallRequest request{*this, CallArgs(w), name, base, error};
            return row.run(request);
        }
    error = "unknown call or action " + name;
    return false;
}

} // namespace qxhost
