/*
 * Turns the text of a network description and of a request script into checked records, refusing a
 * whole text at its first unreadable line. One shared line walker splits each text into words and
 * hands them to a reader, which chooses a form by the first word and the word count and answers
 * with an empty string or a reason. The description has to be read first, because script lines are
 * checked against its frame and equipment labels. Whether it declares any equipment also decides
 * which form of read and write a script may use. Each line's first word is also mapped to a
 * driver, so that lines meant for the other driver can be found.
 */
#include "tools/mxmanager/reader.h"

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <sstream>

#include "host/fipengine/fipengine.h"
#include "host/mx32/testing.h"

namespace mxmanager {

namespace {

// Splits at any run of whitespace, so a line of blanks alone gives an empty vector, which EachLine
// takes as a line to skip.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

// Calls `each` with the words of every line that is not blank or a comment.
template <typename F> bool EachLine(const std::string& text, std::string& error, F each) {
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before any line is skipped, so the number in an error is the line's place in the
        // whole text, blank and comment lines included.
        ++number;
        // Words would drop the CR as whitespace, but the callback also receives the raw line, and
        // a "variable" line copies its tail from it; a CR left here would end up in that copy.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::vector<std::string> words = Words(line);
        // The empty test has to come first, since words[0] exists only when there is a word. A #
        // counts only at the start of the first word; further along the line it is ordinary text.
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        // An empty answer means the line was accepted. The first reason ends the walk, and
        // whatever the callback stored for earlier lines stays in its output, so a caller must go
        // by the returned bool.
        std::string why = each(words, line, number);
        if (!why.empty()) {
            error = std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

// The result points into d.frames, so it holds only until a frame is added to that vector; null
// when no label matches exactly.
const FrameDesc* FindFrame(const Description& d, const std::string& label) {
    for (const auto& f : d.frames) {
        if (f.label == label) {
            return &f;
        }
    }
    return nullptr;
}

// Both "eqt" and "global" lines store their records in eqts, so this finds either kind and the two
// share one set of labels.
bool HasEqt(const Description& d, const std::string& label) {
    for (const auto& e : d.eqts) {
        if (e.label == label) {
            return true;
        }
    }
    return false;
}

// The driver a description line is written for, by its first word.
Driver DescriptionDriver(const std::string& word) {
    // "card" marks a WorldFIP line here but a Modbus Plus one in StepDriver: in a description it
    // gives the card number, in a script it sets how the card behaves.
    for (const char* fip : {"network", "card", "file", "variable", "frame"})
        if (word == fip)
            return Driver::WorldFip;
    for (const char* mbp : {"eqt", "relief", "global", "mbframe", "holding", "coils"})
        if (word == mbp)
            return Driver::ModbusPlus;
    // Every word that ReadDescription can read is in one of the two lists, so a line that gets
    // here is refused there.
    return Driver::Either;
}

} // namespace

const char* DriverName(Driver driver) {
    return driver == Driver::WorldFip ? "WorldFIP" : "Modbus Plus";
}

Driver StepDriver(const std::string& verb) {
    for (const char* fip : {"attach", "engine"})
        if (verb == fip)
            return Driver::WorldFip;
    for (const char* mbp : {"text", "image", "event", "publish", "card", "eqtstart", "eqtstop",
                            "test", "reset"})
        if (verb == mbp)
            return Driver::ModbusPlus;
    // Verbs such as read, write, start, stop and tick are in neither list, so they never count as
    // a sign of the wrong driver.
    return Driver::Either;
}

// The description is searched before the script, so a mismatch in both is reported from the
// description. When nothing is found, line.line is 0 and inScript is left true, so both mean
// something only if the result is true.
bool OtherDriverLine(const Description& description, const std::vector<Step>& steps,
                     Driver driver, DriverLine& line, bool& inScript) {
    const Driver other = driver == Driver::WorldFip ? Driver::ModbusPlus : Driver::WorldFip;
    inScript = false;
    line = other == Driver::WorldFip ? description.worldFip : description.modbusPlus;
    // Lines are numbered from 1, which leaves 0 free to mean that the description has no line for
    // that driver.
    if (line.line != 0)
        return true;
    inScript = true;
    for (const Step& s : steps)
        if (StepDriver(s.verb) == other) {
            line = {s.line, s.verb};
            return true;
        }
    return false;
}

// The position in the table is the number returned, so "download" gives 2 and the order of the
// names must not change.
int EngineEntry(const std::string& name) {
    static const char* const names[] = {"start", "stop", "download", "communication",
                                        "find",  "read", "write"};
    // Stops the build if the engine's entry count and this table differ in length; it cannot
    // notice a changed order.
    static_assert(std::size(names) == kFipEntries);
    for (int i = 0; i < static_cast<int>(std::size(names)); ++i) {
        if (name == names[i]) {
            return i;
        }
    }
    return -1;
}

// Accepts a word only if all of it is a number within the range, and leaves `out` untouched
// otherwise. Base 0 lets the prefix choose the base: "0x10" is 16, "010" is octal and gives 8, and
// "08" is refused because parsing stops at the 8.
bool ParseInt(const std::string& word, long min, long max, long& out) {
    if (word.empty()) {
        return false;
    }
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number look bad.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 0);
    if (errno != 0 || end == word.c_str() || *end != '\0' || v < min || v > max) {
        return false;
    }
    out = v;
    return true;
}

// Expects the verb in w[0] and the frame label in w[1]; whether that frame exists is left to the
// caller. "write F words offset=2 5 6" gives type 3, offset 2 and the values 5 and 6. An option
// given twice keeps its last value.
bool ReadRequest(const std::vector<std::string>& w, RequestDesc& out, std::string& error) {
    out = RequestDesc{};
    if (w.size() < 2) {
        error = "frame expected";
        return false;
    }
    out.frame = w[1];
    long v = 0;
    bool inValues = false;
    for (size_t i = 2; i < w.size(); ++i) {
        const std::string& o = w[i];
        // `prefix` is the length of the option's name with its equals sign, 4 for "sub=", so only
        // the digits after it are parsed.
        auto number = [&](size_t prefix, long max, long& into) {
            if (!ParseInt(o.substr(prefix), 0, max, into)) {
                error = "bad option " + o;
                return false;
            }
            return true;
        };
        if (!inValues && (o == "bits" || o == "bytes" || o == "words" || o == "dwords")) {
            out.type = o == "bits" ? 1 : o == "bytes" ? 2 : o == "words" ? 3 : 4;
        } else if (!inValues && o == "nowait") {
            out.blocking = false;
        } else if (!inValues && o.rfind("sub=", 0) == 0) {
            // Goes through `v` because sub is an int, while offset and count are long and can be
            // filled directly.
            if (!number(4, 32767, v)) {
                return false;
            }
            out.sub = static_cast<int>(v);
        } else if (!inValues && o.rfind("offset=", 0) == 0) {
            if (!number(7, 65535, out.offset)) {
                return false;
            }
        } else if (!inValues && o.rfind("count=", 0) == 0) {
            if (!number(6, 65535, out.count)) {
                return false;
            }
        } else if (ParseInt(o, -2147483648L, 4294967295L, v)) {
            // From the first value on, the option branches are closed, so an option written after
            // a value fails as a number and is refused. The range takes in both signed and
            // unsigned 32-bit values.
            inValues = true;
            out.values.push_back(v);
        } else {
            error = "bad option or value " + o;
            return false;
        }
    }
    if (out.values.size() > 256) {
        error = "at most 256 values";
        return false;
    }
    return true;
}

// Each item is settled on its own: what the line gives wins, otherwise the frame's kind decides.
// Kinds "words", "bloc" and "global" all fall to type 3.
RequestItems ItemsOf(const RequestDesc& r, const std::string& kind, uint16_t words, bool write) {
    RequestItems items;
    items.type = r.type != 0        ? r.type
                 : kind == "bits"   ? 1
                 : kind == "bytes"  ? 2
                 : kind == "dwords" ? 4
                                    : 3;
    items.sub = r.sub >= 0 ? r.sub : kind == "bloc" ? 20 : kind == "global" ? 4 : 1;
    items.count = r.count;
    // A write without count= sends as many items as it has values, so with no values the count is
    // 0.
    if (items.count < 0 && write) {
        items.count = static_cast<long>(r.values.size());
    } else if (items.count < 0) {
        // Turns the frame's size in words into items of the chosen type: 3 words are 48 bits or 6
        // bytes, and 5 words are 2 double words, the odd word being left out. A bloc is tested
        // first because its `words` counts events, whatever the type.
        items.count = kind == "bloc"    ? words
                      : items.type == 1 ? 16L * words
                      : items.type == 2 ? 2L * words
                      : items.type == 4 ? words / 2
                                        : words;
    }
    return items;
}

namespace {

// Why a Modbus Plus read or write of `f` is refused: its items reach past the frame's
// end (the driver refuses such a request, and a write's values past it would land in
// no frame); empty when they lie within it. Parameter texts and the diagnostic
// counters carry no items of the frame.
std::string PastFrame(const RequestDesc& r, const FrameDesc& f, bool write) {
    RequestItems items = ItemsOf(r, f.kind, f.words, write);
    if (items.sub == 5 || items.sub == 12 || items.sub == 13) {
        return "";
    }
    // A bloc occupies one word and then eight for each event, so 3 events make 25 words.
    long frameWords = f.kind == "bloc" ? 1L + 8L * f.words : f.words;
    long itemBits = mx32::ItemBits(static_cast<uint16_t>(items.type));
    if (itemBits == 0) {
        return ""; // a type of no size: the driver's own refusal is what is asked
    }
    // Rounds down to whole items: 10 words hold 5 items of 32 bits, so offset 4 with count 1 just
    // fits and offset 4 with count 2 is refused.
    long holds = 16L * frameWords / itemBits;
    if (r.offset + items.count <= holds) {
        return "";
    }
    return std::string(write ? "write" : "read") + " past the end of frame " + f.label +
           ": offset " + std::to_string(r.offset) + " count " + std::to_string(items.count) +
           ", the frame holds " + std::to_string(holds);
}

} // namespace

// Lines are read in one pass, so an equipment must be declared above the relief, mbframe, holding
// and coils lines that name it. A known first word with the wrong number of words matches no
// branch and is refused like an unknown one.
bool ReadDescription(const std::string& text, Description& out, std::string& error) {
    out = Description{};
    return EachLine(
        text, error,
        [&](const std::vector<std::string>& w, const std::string& line, int number) -> std::string {
            const Driver driver = DescriptionDriver(w[0]);
            DriverLine& first = driver == Driver::WorldFip ? out.worldFip : out.modbusPlus;
            // Only the first line for each driver is kept, and it is noted before the rest of the
            // line is checked. For Driver::Either, `first` refers to the modbusPlus entry, so the
            // test is what keeps that entry unchanged.
            if (driver != Driver::Either && first.line == 0)
                first = {number, w[0]};
            long v = 0;
            if (w[0] == "network" && w.size() == 2) {
                out.network = w[1];
            } else if (w[0] == "card" && w.size() == 2) {
                if (!ParseInt(w[1], 0, 255, v)) {
                    return "card number 0 to 255 expected";
                }
                out.card = static_cast<int32_t>(v);
            } else if (w[0] == "file" && w.size() <= 2) {
                // Tells a "file" line without a name from a description with no such line, since
                // `file` is empty in both cases.
                out.hasFile = true;
                out.file = w.size() == 2 ? w[1] : "";
            } else if (w[0] == "variable" && w.size() >= 2) {
                // The rest of the line as the engine's file holds it.
                size_t at = line.find("variable") + 8;
                // The tail is cut from the raw line rather than joined from the words, so its
                // inner spacing survives, including the blank right after "variable".
                out.variables.push_back(line.substr(at));
            } else if (w[0] == "frame" && w.size() == 4) {
                if (!ParseInt(w[2], 0, 65535, v)) {
                    return "frame type 0 to 65535 expected";
                }
                // "frame" and "mbframe" records share one vector, so a label must be unique across
                // both.
                if (FindFrame(out, w[1]) != nullptr) {
                    return "frame " + w[1] + " given twice";
                }
                FrameDesc f;
                f.label = w[1];
                f.type = static_cast<uint16_t>(v);
                f.variable = w[3];
                out.frames.push_back(std::move(f));
            } else if ((w[0] == "eqt" || w[0] == "global" || w[0] == "mbframe") &&
                       (w[0] == "mbframe" ? out.frames.size() >= mx32::testing::kMostFrames
                                          : out.eqts.size() >= mx32::testing::kMostEqts)) {
                // The manager's tables hold no more: a network has at most 256
                // equipment records, and the frame records fill one window.
                return w[0] == "mbframe"
                           ? "at most " + std::to_string(mx32::testing::kMostFrames) + " frames"
                           : "at most " + std::to_string(mx32::testing::kMostEqts) + " equipment";
            } else if (w[0] == "eqt" && w.size() >= 3 && w.size() <= 7) {
                // Three to seven words leave one to five route bytes. The table limit was tested
                // in the branch above, so there is room for this record.
                EqtDesc e{w[1], {}, {}, false};
                for (size_t i = 2; i < w.size(); ++i) {
                    if (!ParseInt(w[i], 0, 255, v)) {
                        return "route bytes 0 to 255 expected";
                    }
                    e.route.push_back(static_cast<uint8_t>(v));
                }
                if (HasEqt(out, w[1])) {
                    return "equipment " + w[1] + " given twice";
                }
                out.eqts.push_back(std::move(e));
            } else if ((w[0] == "relief" && w.size() >= 3 && w.size() <= 7) ||
                       (w[0] == "global" && w.size() == 3)) {
                // The two line kinds need opposite things: "relief" adds to an equipment already
                // declared, while "global" must bring a new label.
                EqtDesc* e = nullptr;
                for (auto& q : out.eqts) {
                    e = q.label == w[1] ? &q : e;
                }
                if (w[0] == "global") {
                    if (e != nullptr) {
                        return "equipment " + w[1] + " given twice";
                    }
                    out.eqts.push_back(EqtDesc{w[1], {}, {}, true});
                    // Taken after push_back, which may move the vector's elements; nothing more is
                    // added to eqts while `e` is in use.
                    e = &out.eqts.back();
                } else if (e == nullptr) {
                    return "no equipment " + w[1];
                }
                std::vector<uint8_t>& route = w[0] == "global" ? e->route : e->relief;
                for (size_t i = 2; i < w.size(); ++i) {
                    if (!ParseInt(w[i], 0, 255, v)) {
                        return "route bytes 0 to 255 expected";
                    }
                    route.push_back(static_cast<uint8_t>(v));
                }
            } else if (w[0] == "mbframe" && (w.size() == 5 || w.size() == 6)) {
                long address = 0, words = 0;
                if (!HasEqt(out, w[2])) {
                    return "no equipment " + w[2];
                }
                std::string kind = w.size() == 6 ? w[5] : "words";
                if (kind != "bits" && kind != "bytes" && kind != "words" && kind != "dwords" &&
                    kind != "bloc" && kind != "global") {
                    return "kind bits, bytes, words, dwords, bloc or global expected";
                }
                // For a bloc the number counts events. By the layout in PastFrame, 15 events take
                // 1 + 8 * 15 = 121 words, within the 125 allowed to the other kinds, where 16
                // would take 129.
                long most = kind == "bloc" ? 15 : 125;
                if (!ParseInt(w[3], 0, 65535, address) || !ParseInt(w[4], 1, most, words)) {
                    return "address and word count 1 to 125 (events 1 to 15) expected";
                }
                if (FindFrame(out, w[1]) != nullptr) {
                    return "frame " + w[1] + " given twice";
                }
                FrameDesc f;
                f.label = w[1];
                f.eqt = w[2];
                f.address = static_cast<uint16_t>(address);
                f.words = static_cast<uint16_t>(words);
                f.kind = kind;
                out.frames.push_back(std::move(f));
            } else if ((w[0] == "holding" || w[0] == "coils") && w.size() >= 4) {
                if (!HasEqt(out, w[1])) {
                    return "no equipment " + w[1];
                }
                HoldingDesc h{w[1], 0, {}, w[0] == "coils"};
                if (!ParseInt(w[2], 0, 999, v)) {
                    return "register 0 to 999 expected";
                }
                h.start = static_cast<uint16_t>(v);
                for (size_t i = 3; i < w.size(); ++i) {
                    // Value i goes to register start + (i - 3), which must stay below 1000: from
                    // start 998 two values fit, and a third would be register 1000.
                    if (!ParseInt(w[i], 0, h.coils ? 1 : 65535, v) || h.start + (i - 3) >= 1000) {
                        return "16-bit register values within 1000 expected";
                    }
                    h.values.push_back(static_cast<uint16_t>(v));
                }
                out.holdings.push_back(std::move(h));
            } else {
                return "cannot read \"" + w[0] + "\" line";
            }
            return "";
        });
}

// Numbers are parsed here only to check them; a step keeps its words as text. The order of the
// branches matters, since read and write appear in two of them.
bool ReadScript(const std::string& text, const Description& description, std::vector<Step>& out,
                std::string& error) {
    out.clear();
    return EachLine(
        text, error,
        [&](const std::vector<std::string>& w, const std::string&, int number) -> std::string {
            long v = 0;
            // The verb is left out of Step::words, so w[1] in the checks below is words[0] in the
            // stored step.
            Step step{w[0], std::vector<std::string>(w.begin() + 1, w.end()), number};
            const std::string& verb = w[0];
            if ((verb == "start" || verb == "stop") && w.size() == 1) {
            } else if (!description.eqts.empty() && (verb == "read" || verb == "write")) {
                // With equipment declared, read and write take options and values. The parsed
                // request serves only for the checks and is then dropped.
                RequestDesc r;
                std::string why;
                if (!ReadRequest(w, r, why)) {
                    return why;
                }
                // ReadRequest has already refused a line without a frame, so w[1] exists.
                const FrameDesc* f = FindFrame(description, w[1]);
                if (f == nullptr) {
                    return "no frame " + w[1];
                }
                if (std::string past = PastFrame(r, *f, verb == "write"); !past.empty()) {
                    return past;
                }
            } else if (!description.eqts.empty() &&
                       ((verb == "text" && w.size() >= 3) || (verb == "image" && w.size() >= 2) ||
                        (verb == "event" && w.size() >= 5 && w.size() <= 11))) {
                if (FindFrame(description, w[1]) == nullptr) {
                    return "no frame " + w[1];
                }
                // The words after the frame of a "text" line are free text and are not parsed; an
                // image takes bytes and an event takes three to nine 16-bit numbers.
                for (size_t i = 2; verb != "text" && i < w.size(); ++i) {
                    if (!ParseInt(w[i], 0, verb == "image" ? 255 : 65535, v)) {
                        return verb == "image" ? "bytes expected" : "numbers expected";
                    }
                }
            } else if (verb == "publish" && w.size() >= 2 && w.size() <= 66) {
                // The first number is the station, and up to 64 bytes follow it: 66 words less the
                // verb and the station.
                for (size_t i = 1; i < w.size(); ++i) {
                    if (!ParseInt(w[i], 0, 255, v)) {
                        return "station and bytes expected";
                    }
                }
            } else if (verb == "card" && w.size() >= 3) {
                // The second word is looked up as an equipment label first, and that decides where
                // the action stands: "card E1 error 5" has it in w[2] if E1 is declared, "card
                // init 1 0" in w[1].
                bool eqtLine = HasEqt(description, w[1]);
                const std::string& what = w[eqtLine ? 2 : 1];
                // Each word count is tested before the words that depend on it are parsed, so w[3]
                // is touched only when the line has four words.
                bool known = eqtLine ? ((what == "answer" || what == "silent" ||
                                         what == "nolistener" || what == "refuseopen") &&
                                        w.size() == 3) ||
                                           ((what == "error" || what == "after") &&
                                            w.size() == 4 && ParseInt(w[3], 0, 65535, v))
                                     : (what == "init" && w.size() == 4 &&
                                        ParseInt(w[2], 0, 1, v) && ParseInt(w[3], 0, 65535, v)) ||
                                           (what == "globalwrite" && w.size() == 3 &&
                                            ParseInt(w[2], 0, 65535, v));
                if (!known) {
                    return "cannot read card line";
                }
            } else if ((verb == "attach" && (w.size() == 2 || w.size() == 3)) ||
                       (verb == "read" && w.size() == 2) ||
                       (verb == "write" && w.size() >= 2 && w.size() <= 13)) {
                // A read or write gets here only when the description has no equipment, as the
                // earlier branch takes the others. The loop does nothing for a plain read;
                // elsewhere it accepts signed and unsigned 16-bit values, so both -1 and 65535
                // pass.
                if (FindFrame(description, w[1]) == nullptr) {
                    return "no frame " + w[1];
                }
                for (size_t i = 2; i < w.size(); ++i) {
                    if (!ParseInt(w[i], -32768, 65535, v)) {
                        return "16-bit value expected";
                    }
                }
            } else if ((verb == "eqtstart" || verb == "eqtstop" || verb == "test" ||
                        verb == "reset") &&
                       w.size() == 2) {
                if (!HasEqt(description, w[1])) {
                    return "no equipment " + w[1];
                }
            } else if (verb == "tick" && w.size() == 2) {
                // The upper bound is one day: 24 * 60 * 60 * 1000 milliseconds.
                if (!ParseInt(w[1], 0, 86400000, v)) {
                    return "milliseconds expected";
                }
            } else if (verb == "engine" && w.size() >= 3) {
                if (w[1] == "refuse" && w.size() == 4) {
                    if (EngineEntry(w[2]) < 0 || !ParseInt(w[3], 0, 0x7FFFFFFF, v)) {
                        return "engine refuse <entry> <code> expected";
                    }
                } else if ((w[1] == "promptness" || w[1] == "size") && w.size() == 4) {
                    if (!ParseInt(w[3], -1, 255, v)) {
                        return "value expected";
                    }
                } else {
                    return "cannot read engine line";
                }
            } else {
                return "cannot read \"" + verb + "\" line";
            }
            // Reached only when the line has passed its checks, so a refused line adds no step,
            // though the steps before it remain in `out`.
            out.push_back(std::move(step));
            return "";
        });
}

} // namespace mxmanager
