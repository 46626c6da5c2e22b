#include "config/model/loader/commdat_loader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "config/model/checks/commdat_checks.h"
#include "config/model/commdat_codec/commdat_eqt.h"
#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/commdat_codec/commdat_frame.h"
#include "config/model/commdat_codec/commdat_lines.h"
#include "config/model/commdat_codec/commdat_network.h"
#include "config/model/commdat_codec/commdat_trace.h"
#include "config/model/context/comwindow.h"
#include "config/model/checks/config_checks.h"
#include "config/model/context/context.h"
#include "config/model/definitions/definitions.h"
#include "config/model/definitions/defrecords.h"
#include "config/model/liveops/liveops.h"
#include "config/model/context/formhooks.h"
#include "config/model/tree/initialisers.h"
#include "config/model/context/msgformat.h"
#include "config/model/context/sharedops.h"
#include "host/qxShrdCfg/qxshrdcfg.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxuiu/messages.h"
#include "host/zeqxc/zeqxc.h"

int32_t eventFrameCount = 0;

LoadRefusals& LastLoadRefusals() {
    static LoadRefusals refusals;
    return refusals;
}

namespace {

// Kernel setting that a new element's level flag takes.
constexpr int kSettingLevelFlag = 166;

// One kept line of the file: its list element (the line in the ANSI code
// page) and, when the conversion changed it, the line exactly as read (OEM):
// the shared configuration gets the line as read, so that it holds the
// file's code page only.
struct KeptLine {
    CHAINE* chaine;
    std::string asRead; // empty when the line reads the same in both code pages
    LineKind kind;
    int number; // in the file, from 1

    const char* AsRead() const { return asRead.empty() ? chaine->text : asRead.c_str(); }
};

// Where the frames of one number stand in taking their descriptors: the
// first FRAME line of that number whose link (memory) descriptor no frame has
// taken yet, or -1.
struct Claim {
    int32_t nextLink;
    int32_t nextMemory;
};

// The claims by frame number. A file the writer wrote numbers its frames by
// one running count from 0, so that a number below the count of FRAME lines
// is found by its place in a vector, in the order the lines come; any other
// number by a map.
class Claims {
public:
    void Reset(size_t frameLines) {
        dense_.assign(frameLines, Claim{kAbsent, kAbsent});
        sparse_.clear();
    }
    // The claim of `number`, and whether it is new (both its cursors -1).
    std::pair<Claim*, bool> TryEmplace(int32_t number) {
        if (number >= 0 && static_cast<size_t>(number) < dense_.size()) {
            Claim& claim = dense_[static_cast<size_t>(number)];
            const bool fresh = claim.nextLink == kAbsent;
            if (fresh)
                claim = Claim{-1, -1};
            return {&claim, fresh};
        }
        auto [it, fresh] = sparse_.try_emplace(number, Claim{-1, -1});
        return {&it->second, fresh};
    }
    Claim* Find(int32_t number) {
        if (number >= 0 && static_cast<size_t>(number) < dense_.size()) {
            Claim& claim = dense_[static_cast<size_t>(number)];
            return claim.nextLink == kAbsent ? nullptr : &claim;
        }
        auto it = sparse_.find(number);
        return it != sparse_.end() ? &it->second : nullptr;
    }

private:
    static constexpr int32_t kAbsent = -2; // no line has the number
    std::vector<Claim> dense_;
    std::unordered_map<int32_t, Claim> sparse_;
};

// What one load keeps between its steps. The lines are bucketed by their
// network number (file order kept within a bucket), the descriptors are held
// per FRAME line with a chain through the lines of each number, and the
// equipment are indexed by number, so that no step passes over a whole list
// for each element.
struct LoadState {
    std::vector<KeptLine> lines; // every kept line, in file order
    std::vector<size_t> boards, networks, eqts, frames;
    // The EQT lines (by their place in `lines`) and the FRAME lines (by their
    // place in `frames`) of each network number.
    std::unordered_map<int32_t, std::vector<size_t>> eqtsByNetwork, framesByNetwork;
    // Per FRAME line (in the order of `frames`): its descriptors (null when
    // the list refused one) and the next FRAME line of the same number (-1).
    std::vector<Elien*> links;
    std::vector<Emem*> memories;
    std::vector<int32_t> nextOfNumber;
    Claims claims;
    std::unordered_map<const Eres*, std::unordered_map<int32_t, Eeqt*>> eqtsByNumber;
    bool boardRefused = false; // a BOARD line was refused: the project is not loaded
    bool anyText = false;      // a line holds more than its line end
    int refused = 0;           // lines refused, each with an entry up to kRefusalEntries
    size_t pastMaximum = 0;    // lines refused because their list was full
    // The lines a save must write again, and those it will: every line that
    // holds text but the writer's own VERSION line, and one for each element
    // built (the environment, a network, an equipment, a frame). What lies
    // between them is set aside, whatever the reason.
    int textLines = 0;
    int builtLines = 0;
    std::vector<bool> built; // per kept line: it built an element (counted once)

    // Counts the kept line `index` as built, once however many elements it
    // builds (a network number two networks share builds their equipment
    // twice).
    void MarkBuilt(size_t index) {
        if (built.size() < lines.size())
            built.resize(lines.size(), false);
        if (index < built.size() && !built[index]) {
            built[index] = true;
            ++builtLines;
        }
    }

    void Clear() { *this = LoadState(); }
    const char* Text(size_t index) const { return lines[index].chaine->text; }
};

LoadState& State() {
    static LoadState state;
    return state;
}

int16_t LineCount(size_t count) {
    return static_cast<int16_t>(std::min<size_t>(count, INT16_MAX));
}

// Hands one line to the shared configuration under its own writer access.
template <class Set> void HandOver(Set set) {
    CMoxlineConfigurationAccess access(kConfigWriteAccess);
    if (access.mode == kConfigWriteAccess)
        set(access);
}

// Longest line kept: far beyond any line the writer forms, so that only a
// damaged file reaches it.
constexpr size_t kMaxKeptLine = 1 << 20;

// The bytes of the file being loaded: the open commFile, read in blocks, or
// a text in memory.
class LineSource {
public:
    explicit LineSource(std::FILE* file) : file_(file) {}
    LineSource(const char* data, size_t size) : data_(data), end_(data + size) {}

    // The bytes not yet taken, at least one, or false at the end; a file is
    // never read past kMaxCommDatBytes, so that one that grows or turns out
    // to be a device does not hold the load for ever.
    bool Peek(const char*& data, size_t& size) {
        if (data_ == end_ && file_ != nullptr && read_ < kMaxCommDatBytes) {
            if (buffer_.empty())
                buffer_.resize(kBlock);
            size_t want = static_cast<size_t>(
                std::min<unsigned long long>(kBlock, kMaxCommDatBytes - read_));
            size_t got = std::fread(buffer_.data(), 1, want, file_);
            read_ += got;
            data_ = buffer_.data();
            end_ = data_ + got;
        }
        data = data_;
        size = static_cast<size_t>(end_ - data_);
        return size > 0;
    }
    void Take(size_t size) { data_ += size; }

private:
    static constexpr size_t kBlock = 64 * 1024;
    std::FILE* file_ = nullptr;
    unsigned long long read_ = 0;
    std::vector<char> buffer_;
    const char* data_ = nullptr;
    const char* end_ = nullptr;
};

// What one line read holds besides its text.
struct LineRead {
    bool tooLong = false;
    bool nul = false;      // a NUL byte inside it
    bool strayCr = false;  // a CR that does not end it
};

// Adds the bytes of one line (or of its part in one block) to `line`, a byte
// at a time, with the rules of ReadWholeLine.
void AppendLineBytes(const char* p, size_t size, std::string& line, LineRead& read,
                     bool& afterCr) {
    for (const char* end = p + size; p < end; ++p) {
        const char ch = *p;
        if (afterCr && ch != '\n')
            read.strayCr = true;
        afterCr = ch == '\r';
        if (ch == '\0') {
            read.nul = true;
            continue;
        }
        if (!read.tooLong && line.size() >= kMaxKeptLine) {
            read.tooLong = true;
            line.clear();
            line.shrink_to_fit();
        }
        if (!read.tooLong)
            line.push_back(ch);
    }
}

// Reads one whole line, its line end included: a line is never cut, so that
// every field the writer wrote comes back. A line longer than kMaxKeptLine is
// read to its end and comes back empty, with `tooLong` set. A NUL byte is
// kept out of the text and noted, so that the columns after it are neither
// lost nor glued to the next line's.
bool ReadWholeLine(LineSource& source, std::string& line, LineRead& read) {
    line.clear();
    read = LineRead();
    bool any = false;
    bool afterCr = false;
    const char* data = nullptr;
    size_t size = 0;
    while (source.Peek(data, size)) {
        any = true;
        const auto* lf = static_cast<const char*>(std::memchr(data, '\n', size));
        const size_t take = lf != nullptr ? static_cast<size_t>(lf - data) + 1 : size;
        // The common line: no NUL, no CR but the one before its LF, and room
        // for it whole, taken in one piece.
        const auto* cr = static_cast<const char*>(std::memchr(data, '\r', take));
        const bool plain = !afterCr && !read.tooLong &&
                           (cr == nullptr || (lf != nullptr && cr + 1 == lf)) &&
                           std::memchr(data, '\0', take) == nullptr &&
                           line.size() + take <= kMaxKeptLine;
        if (plain) {
            line.append(data, take);
            afterCr = data[take - 1] == '\r';
        } else {
            AppendLineBytes(data, take, line, read, afterCr);
        }
        source.Take(take);
        if (lf != nullptr)
            return true;
    }
    return any;
}

// Refused lines that get an entry each; those after them are told by one
// entry with their count, so that a damaged file does not flood the log.
constexpr int kRefusalEntries = 100;

// Counts a refused line; true while it still gets an entry of its own.
bool CountRefusal() {
    LoadState& s = State();
    ++s.refused;
    return s.refused <= kRefusalEntries;
}

// Whether a line read is one a save must write again: it holds more than its
// line end, and it is not the VERSION line the writer puts in the second copy.
bool MustBeWrittenAgain(const std::string& line) {
    const size_t end = line.find_last_not_of("\r\n");
    if (end == std::string::npos)
        return false;
    const std::string_view version(kVersionLine);
    return std::string_view(line).substr(0, end + 1) !=
           version.substr(0, version.find_last_not_of("\r\n") + 1);
}

// An error-log entry for a line of the file that is not loaded; the rest of
// the file loads.
void RefuseLine(int number, const char* fault) {
    if (!CountRefusal())
        return;
    RecordOwnError(FormatText("COMM.DAT : ligne %d refus\xE9"
                              "e (%s)",
                              number, fault)
                       .c_str(),
                   comContext->paths[kPathCommDat]);
}

// The entries of the refusals that got none of their own, once the load is
// over.
void ReportRefusalCounts() {
    LoadState& s = State();
    const char* path = comContext->paths[kPathCommDat];
    if (s.refused > kRefusalEntries)
        RecordOwnError(FormatText("COMM.DAT : %d autres lignes refus\xE9"
                                  "es",
                                  s.refused - kRefusalEntries)
                           .c_str(),
                       path);
    if (s.pastMaximum > 0)
        RecordOwnError(FormatText("COMM.DAT : %zu lignes refus\xE9"
                                  "es au-del\xE0 de %zu lignes d'un type",
                                  s.pastMaximum, kMaxListCount)
                           .c_str(),
                       path);
}

// An element whose name another of its list already has is not built: no
// live operation could tell the two apart.
bool NameTaken(Earbre& element, BaseLinkList* list, int number) {
    if (list == nullptr || comContext->arbre->arbre.Get(element.eaName.c_str(), list) == nullptr)
        return false;
    RefuseLine(number, FormatText("nom %s en double", element.eaName.c_str()).c_str());
    return true;
}

// Links a built network or equipment at the end of `list` under its name:
// false, the element deleted and the selection's `current` cleared, when the
// name is taken in the list or the list refuses it. Once linked, `parent`
// names its next child after it.
template <class Element, class Parent>
bool LinkBuilt(Element* element, Element*& current, BaseLinkList* list, int lineNumber,
               Parent& parent) {
    if (NameTaken(*element, list, lineNumber) ||
        !comContext->arbre->arbre.LinkEltEnd(element, list)) {
        delete element;
        current = nullptr;
        return false;
    }
    parent.eaNameNext = element->eaName;
    return true;
}

LinkList* ListOf(LineKind kind) {
    ComContext& c = *comContext;
    switch (kind) {
    case LineKind::Board:
        return c.boardLines;
    case LineKind::Network:
        return c.networkLines;
    case LineKind::Eqt:
        return c.eqtLines;
    case LineKind::Frame:
        return c.frameLines;
    default:
        return nullptr;
    }
}

// A problem box over the main window: title 7060, a host text used as a
// format with one number.
void ShowNumberBox(int message, int value) {
    MesBox(kMsgDefinitionFilesTitle, titleBuffer);
    MesBox(message, formatBuffer);
    FormatMessage(textBuffer, sizeof(textBuffer), formatBuffer, {value});
    boitepb(titleBuffer, textBuffer, comContext->mainWnd);
}

// A problem box for a frame whose descriptor is missing; the text is the
// library's own.
void ShowMissingDescriptor(const char* format, int number) {
    MesBox(kMsgDefinitionFilesTitle, titleBuffer);
    FormatMessage(textBuffer, sizeof(textBuffer), format, {number});
    boitepb(titleBuffer, textBuffer, comContext->mainWnd);
}

// The descriptor of the line at `cursor` or of a later line of its number,
// taken: the cursor moves past it.
template <class T>
T* TakeNext(const std::vector<T*>& perLine, const std::vector<int32_t>& next, int32_t& cursor) {
    while (cursor >= 0) {
        T* d = perLine[static_cast<size_t>(cursor)];
        cursor = next[static_cast<size_t>(cursor)];
        if (d != nullptr)
            return d;
    }
    return nullptr;
}

// Whether the two texts are the same once their blanks are removed.
bool SameWithoutBlanks(const char* a, const char* b) {
    for (;; ++a, ++b) {
        while (*a == ' ')
            ++a;
        while (*b == ' ')
            ++b;
        if (*a != *b)
            return false;
        if (*a == '\0')
            return true;
    }
}

// The record's prefix equals the frame's kind name once blanks are removed,
// or begins it.
bool PrefixMatches(const char* prefix, const char* kindName) {
    if (SameWithoutBlanks(prefix, kindName))
        return true;
    return std::strncmp(kindName, prefix, std::strlen(prefix)) == 0;
}

// The frame's zone offset lies within the record's offsets. The upper bound
// is computed in floating point and kept to 16 bits, as the record's users do.
bool OffsetMatches(const ZoneTypeFields& z, uint16_t zoneOffset) {
    double bound = static_cast<double>(z.baseOffset) +
                   static_cast<double>(z.offsetStep) *
                       (static_cast<double>(z.lastAddress) - static_cast<double>(z.firstAddress));
    auto upper = static_cast<uint16_t>(static_cast<long long>(bound) & 0xFFFF);
    return zoneOffset >= z.baseOffset && zoneOffset <= upper;
}

void ShowNoZoneType(const Eres& net, const Eeqt& eqt, const Etrame& frame) {
    char head[kMesBoxSize];
    char tail[kMesBoxSize];
    std::string format = MesBox(kMsgNoZoneTypeHead, head);
    format += MesBox(kMsgNoZoneTypeTail, tail);
    char text[512];
    FormatMessage(text, sizeof(text), format.c_str(),
                  {net.eaName.c_str(), eqt.eaName.c_str(), frame.eaName.c_str()});
    ShowErrorText(text, comContext->interactive, comContext->mainWnd);
}

// Runs `f` on each network of the selection's list (made curNet) that has
// lines in `buckets`, with those lines in file order.
template <class F>
void EachNetworkWithLines(const std::unordered_map<int32_t, std::vector<size_t>>& buckets, F f) {
    ComWindow& sel = *comContext->cfgcom;
    BaseLinkList& nets = *sel.netList;
    for (EltList* e = nets.GetFirst(); e; e = nets.GetNext(e)) {
        auto* net = dynamic_cast<Eres*>(e);
        if (net == nullptr)
            continue;
        sel.curNet = net;
        auto bucket = buckets.find(net->number);
        if (bucket != buckets.end())
            f(*net, bucket->second);
    }
}

} // namespace

namespace {

bool StartsWithUtf8Mark(const std::string& line) {
    return line.compare(0, sizeof(kUtf8Mark) - 1, kUtf8Mark) == 0;
}

// Reads every line of `source` into the four line lists.
void ReadLinesFrom(LineSource& source) {
    ComContext& c = *comContext;
    LoadState& s = State();
    std::string line;
    std::string ansi; // the line in the ANSI code page, its room kept from line to line
    LineRead read;
    int number = 0;
    while (ReadWholeLine(source, line, read)) {
        ++number;
        if (read.tooLong) {
            s.anyText = true;
            ++s.textLines;
            if (CountRefusal())
                RecordOwnError(FormatText("COMM.DAT : ligne %d trop longue ignor\xE9"
                                          "e",
                                          number)
                                   .c_str(),
                               c.paths[kPathCommDat]);
            continue;
        }
        // A file saved by an editor that marks its UTF-8: the mark is not
        // part of the first line's keyword. Before a later line it is no
        // editor's: that line is refused, not dropped as one of no kind.
        if (StartsWithUtf8Mark(line)) {
            if (number != 1) {
                s.anyText = true;
                ++s.textLines;
                RefuseLine(number, kUtf8MarkBeforeLine);
                continue;
            }
            line.erase(0, sizeof(kUtf8Mark) - 1);
            RecordOwnError("COMM.DAT : marque UTF-8 en t\xEAte du fichier ignor\xE9"
                           "e",
                           c.paths[kPathCommDat]);
        }
        if (!s.anyText && line.find_first_not_of("\r\n") != std::string::npos)
            s.anyText = true;
        if (MustBeWrittenAgain(line) || read.nul)
            ++s.textLines;
        // A line all in ASCII (nearly every line) reads the same in both
        // code pages: it is neither converted nor copied.
        const bool ascii = IsAsciiText(line.c_str());
        if (!ascii) {
            ansi.assign(line);
            ASCIItoANSI(ansi.data());
        }
        const std::string& text = ascii ? line : ansi;
        LineKind kind = ClassifyLine(text.c_str());
        LinkList* list = ListOf(kind);
        if (list == nullptr)
            continue;
        std::string fault;
        if (read.nul)
            fault = kNulInLine;
        else if (read.strayCr)
            fault = kStrayCrInLine;
        else if (!ascii)
            CheckOemBytes(line.c_str(), fault);
        if (!fault.empty() || !CheckCommDatLine(text.c_str(), kind, fault)) {
            RefuseLine(number, fault.c_str());
            if (kind == LineKind::Board)
                s.boardRefused = true;
            continue;
        }
        auto* chaine = CHAINE::Make(text.c_str());
        if (!list->LinkEnd(chaine)) {
            // A list past its maximum count: refused, and told by one entry
            // with the count of such lines at the end of the load.
            delete chaine;
            ++s.pastMaximum;
            continue;
        }
        size_t index = s.lines.size();
        s.lines.push_back({chaine, ascii || line == ansi ? std::string() : line, kind, number});
        switch (kind) {
        case LineKind::Board:
            s.boards.push_back(index);
            break;
        case LineKind::Network:
            s.networks.push_back(index);
            break;
        case LineKind::Eqt:
            s.eqts.push_back(index);
            s.eqtsByNetwork[AdGetI(chaine->text, 2)].push_back(index);
            break;
        default:
            s.frames.push_back(index);
            s.framesByNetwork[AdGetI(chaine->text, 2)].push_back(s.frames.size() - 1);
            break;
        }
    }
    // The traces, in file order, once every line is read: an EQT line's
    // password is masked by its network's protocol.
    std::unordered_map<int32_t, uint16_t> protocolOf;
    for (size_t index : s.networks)
        protocolOf.emplace(AdGetI(s.Text(index), 2),
                           static_cast<uint16_t>(AdGetI(s.Text(index), 4)));
    for (const KeptLine& kept : s.lines) {
        uint16_t protocol = 0;
        if (kept.kind == LineKind::Eqt) {
            auto it = protocolOf.find(AdGetI(kept.chaine->text, 2));
            if (it != protocolOf.end())
                protocol = it->second;
        }
        // Most lines are traced as they stand, without a copy.
        const char* text = kept.chaine->text;
        if (TraceMasksLine(text, kept.kind, protocol))
            Trace(kCommDatTraceMask, "Read COMM.DAT %s",
                  TraceFormOfLine(text, kept.kind, protocol).c_str());
        else
            Trace(kCommDatTraceMask, "Read COMM.DAT %s", text);
    }
}

// The project is not loaded at all: the host learns it from its error log,
// and the trace says it too.
void ReportProjectRefused(const char* reason) {
    const char* path = comContext->paths[kPathCommDat];
    RecordOwnError(FormatText("COMM.DAT : projet non charg\xE9 (%s)", reason).c_str(), path);
    Trace(kCommDatTraceMask, "COMM.DAT : projet non charg\xE9 (%s) : %s", reason, path);
}

// What the load set aside, for the next save to keep: every line that holds
// text and built no element, whatever the reason (refused, skipped with a box
// or without a word, a second BOARD line, the children of a line set aside).
// A file whose lines built nothing is refused whole: a save would write none
// of it.
void CountSetAside() {
    const LoadState& s = State();
    LoadRefusals& refusals = LastLoadRefusals();
    refusals.lines = std::max(0, s.textLines - s.builtLines);
    if (s.textLines > 0 && s.builtLines == 0)
        refusals.project = true;
}

// The lines set aside that no entry of their own told (a line whose parent is
// missing or set aside, a protocol the card lacks, a second BOARD line): one
// entry gives their count, so that the host's error log holds every line the
// next save will not write.
void ReportUntoldLines() {
    const LoadState& s = State();
    const long long untold = static_cast<long long>(LastLoadRefusals().lines) - s.refused -
                             static_cast<long long>(s.pastMaximum);
    if (untold > 0)
        RecordOwnError(FormatText("COMM.DAT : %lld ligne(s) mise(s) de c\xF4t\xE9 sans refus", untold)
                           .c_str(),
                       comContext->paths[kPathCommDat]);
}

void LoadFrom(LineSource& source) {
    LoadState& s = State();
    s.Clear();
    LastLoadRefusals() = LoadRefusals();
    ReadLinesFrom(source);
    // A refused BOARD line would leave the environment to a later one, or to
    // none; a file with text but no BOARD line (CR-only line ends among
    // them) would load nothing without a word. An empty file is a new
    // project's.
    if (s.boardRefused || (s.boards.empty() && s.anyText)) {
        ReportRefusalCounts();
        LastLoadRefusals().project = true;
        ReportProjectRefused(s.boardRefused ? "ligne BOARD refus\xE9"
                                              "e"
                                            : "aucune ligne BOARD");
        CountSetAside();
        s.Clear();
        return;
    }
    if (s.boards.empty() || s.networks.empty()) {
        ReportRefusalCounts();
        CountSetAside();
        ReportUntoldLines();
        s.Clear();
        return;
    }
    LoadEnvironment();
    if (comContext->boardLoaded == 1) {
        LoadNetworks();
        LoadLinks();
        LoadMemories();
        LoadEquipments();
        LoadFrames();
    }
    ReportRefusalCounts();
    CheckAddressOverlap(0, nullptr);
    CountSetAside();
    ReportUntoldLines();
    s.Clear();
}

} // namespace

bool CheckCommDatText(const std::string& text, int& number, std::string& fault) {
    LineSource source(text.data(), text.size());
    std::string line;
    LineRead read;
    bool board = false;
    number = 0;
    fault.clear();
    while (ReadWholeLine(source, line, read)) {
        ++number;
        if (read.tooLong) {
            fault = "ligne trop longue";
            return false;
        }
        if (StartsWithUtf8Mark(line)) {
            if (number != 1) {
                fault = kUtf8MarkBeforeLine;
                return false;
            }
            line.erase(0, sizeof(kUtf8Mark) - 1); // skipped by the load as well
        }
        std::string ansi = line;
        ASCIItoANSI(ansi.data());
        LineKind kind = ClassifyLine(ansi.c_str());
        if (ListOf(kind) == nullptr)
            continue;
        if (read.nul)
            fault = kNulInLine;
        else if (read.strayCr)
            fault = kStrayCrInLine;
        else
            CheckOemBytes(line.c_str(), fault);
        if (!fault.empty() || !CheckCommDatLine(ansi.c_str(), kind, fault))
            return false;
        board = board || kind == LineKind::Board;
    }
    if (!board) {
        number = 0;
        fault = "aucune ligne BOARD";
        return false;
    }
    return true;
}

void ReadCommDatLines() {
    ComContext& c = *comContext;
    if (c.commFile == nullptr || !c.commFile->IsOpen())
        return;
    LineSource source(c.commFile->Handle());
    ReadLinesFrom(source);
}

void LoadEnvironment() {
    ComContext& c = *comContext;
    LoadState& s = State();
    ComWindow& sel = *c.cfgcom;
    auto* env = new Eenv;
    sel.curEnv = env;
    env->levelFlag = GetGblInt(kSettingLevelFlag);
    env->cardCode = 0;
    if (!s.boards.empty())
        ParseBoardLine(s.Text(s.boards.front()), *env); // only the first BOARD line counts
    eventFrameCount = 0;
    auto drop = [&] {
        c.boardLoaded = 0;
        delete env;
        sel.curEnv = nullptr;
        sel.netList = nullptr;
    };
    if (env->cardCode == 0) {
        drop();
        return;
    }
    c.boardLoaded = 1;
    ReadDefinitionRecord(0, c.headerRecord);
    if (FindDefinitionRecord(env->cardCode, c.scanRecord) < 0) {
        ShowNumberBox(kMsgUnknownCard, env->cardCode);
        drop();
        return;
    }
    env->cardRecord = c.scanRecord;
    env->eaName = env->envName.text;
    if (!c.arbre->arbre.LinkEltEnd(env, &c.arbre->arbre.GetRoot())) {
        drop();
        return;
    }
    sel.netList = &env->GetChildren();
    s.MarkBuilt(s.boards.front());
    // The host's live operations name objects without their environment and
    // the library puts "1." in front: an environment named otherwise loads,
    // but no live operation finds its objects. The host learns it here.
    if (std::strcmp(env->envName.text, kHostEnvironment) != 0)
        RecordOwnError("COMM.DAT : environnement autre que 1, les op\xE9rations de l'h\xF4te "
                       "ne trouvent pas ses objets",
                       env->envName.text);
}

void LoadNetworks() {
    ComContext& c = *comContext;
    LoadState& s = State();
    ComWindow& sel = *c.cfgcom;
    Eenv* env = sel.curEnv;
    if (env == nullptr || sel.netList == nullptr)
        return;
    for (size_t index : s.networks) {
        const char* line = s.Text(index);
        auto* net = new Eres;
        sel.curNet = net;
        ReadNetworkFlags(line, *net);
        ReadNetworkIdentity(line, *net);
        if (!FindProtocolRecordByCode(env->cardRecord, net->protocol)) {
            ShowNumberBox(kMsgUnknownProtocol, net->protocol);
            delete net;
            sel.curNet = nullptr;
            continue;
        }
        DefinitionRecord protocol = c.CurProtRecord();
        net->protRecord = protocol;
        if (formHooks.networkLoaded != nullptr)
            formHooks.networkLoaded(c);
        InitNetworkElement(*net, protocol);
        ReadNetworkProtName(line, *net);
        FindNetworkTypeRecord(env->cardRecord, net->protName.text);
        net->protClass = c.curTypeRecord.Code();
        net->protDefRecord = c.curTypeRecord;
        ReadNetworkSerial(line, *net);
        ParseNetworkLine(line, *net);
        net->eaName = net->netName.text;
        if (!LinkBuilt(net, sel.curNet, sel.netList, s.lines[index].number, *env))
            continue;
        s.MarkBuilt(index);
        HandOver([&](CMoxlineConfigurationAccess& a) { a.SetNetwork(s.lines[index].AsRead()); });
    }
}

namespace {

// The frame number (column 4) of FRAME line k: its link descriptor's, read
// from the line when the list refused the descriptor.
int32_t FrameNumberOfLine(const LoadState& s, size_t k) {
    return s.links[k] != nullptr ? s.links[k]->number : AdGetI(s.Text(s.frames[k]), 4);
}

} // namespace

void LoadLinks() {
    ComContext& c = *comContext;
    LoadState& s = State();
    s.links.assign(s.frames.size(), nullptr);
    s.nextOfNumber.assign(s.frames.size(), -1);
    for (size_t k = 0; k < s.frames.size(); ++k) {
        const LineColumns line(s.Text(s.frames[k]));
        auto* link = new Elien;
        c.curLien = link;
        link->number = line.I(4);
        char name[21];
        ReadFrameLinkName(line, name);
        link->lienName.Set(name);
        if (!c.lienMemLists->lienList->LinkEnd(link)) {
            delete link;
            c.curLien = nullptr;
            continue;
        }
        s.links[k] = link;
    }
    // The chain of each number, built from the end so that it runs in file order.
    s.claims.Reset(s.frames.size());
    for (size_t k = s.frames.size(); k-- > 0;) {
        const int32_t number = FrameNumberOfLine(s, k);
        auto [claim, fresh] = s.claims.TryEmplace(number);
        s.nextOfNumber[k] = fresh ? -1 : claim->nextLink;
        claim->nextLink = claim->nextMemory = static_cast<int32_t>(k);
    }
}

void LoadMemories() {
    ComContext& c = *comContext;
    LoadState& s = State();
    s.memories.assign(s.frames.size(), nullptr);
    for (size_t k = 0; k < s.frames.size(); ++k) {
        auto* memory = new Emem;
        c.curMem = memory;
        memory->number = FrameNumberOfLine(s, k);
        if (!c.lienMemLists->memList->LinkEnd(memory)) {
            delete memory;
            c.curMem = nullptr;
            continue;
        }
        s.memories[k] = memory;
    }
}

void LoadEquipments() {
    ComContext& c = *comContext;
    LoadState& s = State();
    ComWindow& sel = *c.cfgcom;
    c.nbEqtLines = LineCount(s.eqts.size());
    if (s.eqts.empty() || sel.netList == nullptr || sel.curEnv == nullptr)
        return;
    Eenv* env = sel.curEnv;
    EachNetworkWithLines(s.eqtsByNetwork, [&](Eres& netRef, const std::vector<size_t>& lines) {
        Eres* net = &netRef;
        std::unordered_map<int32_t, Eeqt*>& byNumber = s.eqtsByNumber[net];
        ProtocolPart protocol = DecodeProtocol(net->protRecord);
        for (size_t index : lines) {
            const char* line = s.Text(index);
            auto* eqt = new Eeqt;
            sel.curEqt = eqt;
            ReadEqtLevelFlag(line, *eqt);
            SetNodeDefaults(*eqt);
            ReadEqtColumns(line, *eqt);
            // The equipment type by name, ignoring case; when none matches
            // the record holds the last one read.
            for (uint32_t k = 0; k < protocol.eqtTypeRecordCount; ++k) {
                ReadDefinitionRecord(static_cast<uint16_t>(protocol.firstEqtTypeRecord + k),
                                     eqt->eqtDefRecord);
                char name[kDefNameSize + 1];
                eqt->eqtDefRecord.Name(name);
                if (strcasecmp(name, eqt->eqtTypeName.text) == 0)
                    break;
            }
            ParseEqtLine(line, env->cardCode, *net, *eqt);
            sel.eqtList = &net->GetChildren();
            eqt->eaName = eqt->eqtName.text;
            if (!LinkBuilt(eqt, sel.curEqt, sel.eqtList, s.lines[index].number, *net))
                continue;
            s.MarkBuilt(index);
            byNumber.emplace(eqt->number, eqt); // the first of a number is the one found
            HandOver(
                [&](CMoxlineConfigurationAccess& a) { a.SetEquipment(s.lines[index].AsRead()); });
        }
    });
}

void LoadFrames() {
    ComContext& c = *comContext;
    LoadState& s = State();
    ComWindow& sel = *c.cfgcom;
    c.nbFrameLines = LineCount(s.frames.size());
    if (s.frames.empty() || sel.netList == nullptr)
        return;
    Etrame* lastBuilt = nullptr;
    auto drop = [&](Etrame* frame) {
        delete frame;
        sel.curFrame = lastBuilt; // never left on the deleted frame
    };
    EachNetworkWithLines(s.framesByNetwork, [&](Eres& netRef, const std::vector<size_t>& frames) {
        Eres* net = &netRef;
        std::unordered_map<int32_t, Eeqt*>& eqtsByNumber = s.eqtsByNumber[net];
        for (size_t k : frames) {
            const size_t index = s.frames[k];
            const LineColumns line(s.Text(index));
            auto* frame = new Etrame;
            sel.curFrame = frame;
            int32_t eqtNumber = 0;
            // The level flag (column 24) is read with the level attributes,
            // the last columns read (ParseFrameLine): nothing before reads
            // it.
            // The frame number (column 4) is the one its line's link
            // descriptor read.
            eqtNumber = line.I(3);
            frame->number = FrameNumberOfLine(s, k);
            frame->netProtocol = net->protocol;
            // Each frame takes the first descriptors of its number that no
            // frame has taken yet: two frames never share one.
            Claim* claim = s.claims.Find(frame->number);
            Elien* link = claim ? TakeNext(s.links, s.nextOfNumber, claim->nextLink) : nullptr;
            if (link == nullptr) {
                ShowMissingDescriptor("Le deslien no %d associe au despag n'existe pas",
                                      frame->number);
                drop(frame);
                continue;
            }
            c.curLien = link;
            frame->eaName = link->lienName.text;
            frame->lienPtr = link;
            Emem* memory = TakeNext(s.memories, s.nextOfNumber, claim->nextMemory);
            if (memory == nullptr) {
                ShowMissingDescriptor("Le desmem no %d associe au despag n'existe pas",
                                      frame->number);
                drop(frame);
                continue;
            }
            c.curMem = memory;
            frame->memPtr = memory;
            // The frame's name is column 5, which its line's link descriptor
            // holds when the frame took that one.
            char frameName[21];
            if (link == s.links[k])
                std::memcpy(frameName, link->lienName.text, sizeof(frameName));
            else
                ReadFrameLinkName(line, frameName);
            const uint16_t idtype =
                formHooks.frameLoaded != nullptr ? formHooks.frameLoaded(c, frameName) : 0;
            InitFrameElement(*frame, *link, *memory, frameName, idtype, c.lastLienNumber);
            auto owner = eqtsByNumber.find(eqtNumber);
            if (owner == eqtsByNumber.end()) {
                drop(frame);
                continue;
            }
            Eeqt* eqt = owner->second;
            sel.curEqt = eqt;
            sel.eqtList = &net->GetChildren();
            frame->eqtTypeCode = eqt->eqtType;
            sel.frameList = &eqt->GetChildren();
            if (NameTaken(*frame, sel.frameList, s.lines[index].number) ||
                !c.arbre->arbre.LinkEltEnd(frame, sel.frameList)) {
                drop(frame);
                continue;
            }
            eqt->eaNameNext = frame->eaName;
            ReadFrameColumns(line, *frame, *link, *memory);
            SelectFrameZoneRecord();
            uint16_t lienNumber =
                ParseFrameLine(line, *net, FrameLayoutContext{eqt->eqtType, &eventFrameCount},
                               *frame, *link, *memory);
            if (lienNumber != 0)
                c.lastLienNumber = static_cast<int16_t>(
                    std::max<int>(c.lastLienNumber - 1, static_cast<int>(lienNumber)));
            lastBuilt = frame;
            s.MarkBuilt(index);
            HandOver([&](CMoxlineConfigurationAccess& a) { a.SetFrame(s.lines[index].AsRead()); });
        }
    });
    CheckFrameNumbers();
}

void SelectFrameZoneRecord() {
    ComContext& c = *comContext;
    ComWindow& sel = *c.cfgcom;
    Etrame* frame = sel.curFrame;
    if (frame == nullptr || frame->memPtr == nullptr || sel.curEqt == nullptr)
        return;
    const Emem& memory = *frame->memPtr;
    EqtTypePart type = DecodeEqtType(sel.curEqt->eqtDefRecord);
    const ZoneTriple* triple = nullptr;
    for (int k = 0; k < type.zoneTripleCount && triple == nullptr; ++k)
        if (type.zoneTriples[k].frameKind == memory.dataType)
            triple = &type.zoneTriples[k];
    if (triple == nullptr) {
        if (sel.curNet != nullptr)
            ShowNoZoneType(*sel.curNet, *sel.curEqt, *frame);
        return;
    }
    uint16_t mask = 0xFFFF;
    if (frame->readAccess == 1 && frame->writeAccess == 1)
        mask = 3;
    else if (frame->readAccess == 1)
        mask = 1;
    else if (frame->writeAccess == 1)
        mask = 2;
    for (uint32_t k = 0; k < triple->zoneRecordCount; ++k) {
        ZoneTypeRecord record;
        ReadDefinitionRecord(static_cast<uint16_t>(triple->firstZoneRecord + k), record.bytes);
        // Every record read is kept, so that when none is taken the frame
        // holds the last one read.
        frame->trameDefRecord = record;
        ZoneTypeFields z = DecodeZoneType(record);
        if (z.zoneCode != frame->zoneType || (z.direction & mask) != mask)
            continue;
        if (!PrefixMatches(z.prefix, frame->kindName.text))
            continue;
        if (z.anyOffset == 0 && !OffsetMatches(z, frame->zoneOffset))
            continue;
        break;
    }
}

void LoadCommDat() {
    if (comContext == nullptr || comContext->cfgcom == nullptr)
        return;
    ComContext& c = *comContext;
    if (c.commFile == nullptr || !c.commFile->IsOpen()) {
        State().Clear();
        return;
    }
    LineSource source(c.commFile->Handle());
    LoadFrom(source);
}

void LoadCommDatText(const char* data, size_t size) {
    if (comContext == nullptr || comContext->cfgcom == nullptr || data == nullptr)
        return;
    LineSource source(data, size);
    LoadFrom(source);
}
