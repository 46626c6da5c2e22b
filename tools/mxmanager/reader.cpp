#include "tools/mxmanager/reader.h"

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <sstream>

#include "host/fipengine/fipengine.h"

namespace mxmanager {

namespace {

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
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::vector<std::string> words = Words(line);
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        std::string why = each(words, line, number);
        if (!why.empty()) {
            error = std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

const FrameDesc* FindFrame(const Description& d, const std::string& label) {
    for (const auto& f : d.frames) {
        if (f.label == label) {
            return &f;
        }
    }
    return nullptr;
}

bool HasEqt(const Description& d, const std::string& label) {
    for (const auto& e : d.eqts) {
        if (e.label == label) {
            return true;
        }
    }
    return false;
}

} // namespace

int EngineEntry(const std::string& name) {
    static const char* const names[] = {"start", "stop", "download", "communication",
                                        "find",  "read", "write"};
    static_assert(std::size(names) == kFipEntries);
    for (int i = 0; i < static_cast<int>(std::size(names)); ++i) {
        if (name == names[i]) {
            return i;
        }
    }
    return -1;
}

bool ParseInt(const std::string& word, long min, long max, long& out) {
    if (word.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 0);
    if (errno != 0 || end == word.c_str() || *end != '\0' || v < min || v > max) {
        return false;
    }
    out = v;
    return true;
}

bool ReadDescription(const std::string& text, Description& out, std::string& error) {
    out = Description{};
    return EachLine(
        text, error,
        [&](const std::vector<std::string>& w, const std::string& line, int) -> std::string {
            long v = 0;
            if (w[0] == "network" && w.size() == 2) {
                out.network = w[1];
            } else if (w[0] == "card" && w.size() == 2) {
                if (!ParseInt(w[1], 0, 255, v)) {
                    return "card number 0 to 255 expected";
                }
                out.card = static_cast<int32_t>(v);
            } else if (w[0] == "file" && w.size() <= 2) {
                out.hasFile = true;
                out.file = w.size() == 2 ? w[1] : "";
            } else if (w[0] == "variable" && w.size() >= 2) {
                // The rest of the line as the engine's file holds it.
                size_t at = line.find("variable") + 8;
                out.variables.push_back(line.substr(at));
            } else if (w[0] == "frame" && w.size() == 4) {
                if (!ParseInt(w[2], 0, 65535, v)) {
                    return "frame type 0 to 65535 expected";
                }
                if (FindFrame(out, w[1]) != nullptr) {
                    return "frame " + w[1] + " given twice";
                }
                FrameDesc f;
                f.label = w[1];
                f.type = static_cast<uint16_t>(v);
                f.variable = w[3];
                out.frames.push_back(std::move(f));
            } else if (w[0] == "eqt" && w.size() >= 3 && w.size() <= 7) {
                EqtDesc e{w[1], {}};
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
            } else if (w[0] == "mbframe" && w.size() == 5) {
                long address = 0, words = 0;
                if (!HasEqt(out, w[2])) {
                    return "no equipment " + w[2];
                }
                if (!ParseInt(w[3], 0, 65535, address) || !ParseInt(w[4], 1, 125, words)) {
                    return "address and word count 1 to 125 expected";
                }
                if (FindFrame(out, w[1]) != nullptr) {
                    return "frame " + w[1] + " given twice";
                }
                FrameDesc f;
                f.label = w[1];
                f.eqt = w[2];
                f.address = static_cast<uint16_t>(address);
                f.words = static_cast<uint16_t>(words);
                out.frames.push_back(std::move(f));
            } else if (w[0] == "holding" && w.size() >= 4) {
                if (!HasEqt(out, w[1])) {
                    return "no equipment " + w[1];
                }
                HoldingDesc h{w[1], 0, {}};
                if (!ParseInt(w[2], 0, 999, v)) {
                    return "register 0 to 999 expected";
                }
                h.start = static_cast<uint16_t>(v);
                for (size_t i = 3; i < w.size(); ++i) {
                    if (!ParseInt(w[i], 0, 65535, v) || h.start + (i - 3) >= 1000) {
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

bool ReadScript(const std::string& text, const Description& description, std::vector<Step>& out,
                std::string& error) {
    out.clear();
    return EachLine(
        text, error,
        [&](const std::vector<std::string>& w, const std::string&, int number) -> std::string {
            long v = 0;
            Step step{w[0], std::vector<std::string>(w.begin() + 1, w.end()), number};
            const std::string& verb = w[0];
            if ((verb == "start" || verb == "stop") && w.size() == 1) {
            } else if ((verb == "attach" && (w.size() == 2 || w.size() == 3)) ||
                       (verb == "read" && w.size() == 2) ||
                       (verb == "write" && w.size() >= 2 && w.size() <= 13)) {
                if (FindFrame(description, w[1]) == nullptr) {
                    return "no frame " + w[1];
                }
                for (size_t i = 2; i < w.size(); ++i) {
                    if (!ParseInt(w[i], -32768, 65535, v)) {
                        return "16-bit value expected";
                    }
                }
            } else if ((verb == "eqtstart" || verb == "eqtstop") && w.size() == 2) {
                if (!HasEqt(description, w[1])) {
                    return "no equipment " + w[1];
                }
            } else if (verb == "tick" && w.size() == 2) {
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
            out.push_back(std::move(step));
            return "";
        });
}

} // namespace mxmanager
