/*
 * Runs two checks over the first environment's tree and reports what they find. The first looks
 * for frames of one equipment that share a number, and shows a limited number of message boxes.
 * The second turns each frame into an inclusive address range and compares it with the frames of
 * the same station number on networks of the overlap protocol. That comparison serves both a query
 * about one proposed range and a sweep over the whole tree, through the same candidate gathering
 * and range test. The frame pointers gathered on the way are borrowed from the tree, so it must
 * not change during a check.
 */
#include "config/model/config_checks.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "config/model/commands.h"
#include "config/model/context.h"
#include "config/model/msgformat.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxuiu/messages.h"
#include "platform/base/codepage.h"
#include "platform/base/format.h"

namespace {

// Room of each piece of the reports.
constexpr size_t kNameRoom = 84;      // full names: 83 characters
constexpr size_t kFirstLineRoom = 65; // the text of 7990: 64
constexpr size_t kPieceRoom = 133;    // the texts of 7992, 7994 and 7996: 132
constexpr size_t kJoinedRoom = 513;   // the joined text: 512

// The full name of a frame, cut to 83 characters.
void FrameFullName(Eenv* env, Eres* net, Eeqt* eqt, Etrame* frame, char (&out)[kNameRoom]) {
    plat::CopyTo(out, sizeof(out), FullName(env, net, eqt, frame));
}

// A frame with both descriptors takes part in the checks; a frame without
// them has no number and no range and is left out.
bool Checkable(const Etrame& frame) {
    return frame.lienPtr != nullptr && frame.memPtr != nullptr;
}

// Zone types 61 to 63 are left out on both sides: such a frame is neither tested nor offered as a
// candidate.
bool OutOfOverlap(uint16_t zoneType) {
    return zoneType >= 61 && zoneType <= 63;
}

// `second` is the later frame in list order and gives the title and the first line; `first` is
// named in the last line. One `format` buffer serves all four messages because each is formatted
// before the next MesBox call refills it.
void ReportDuplicate(Eenv* env, Eres* net, Eeqt* eqt, Etrame* first, Etrame* second) {
    char firstName[kNameRoom];
    char secondName[kNameRoom];
    FrameFullName(env, net, eqt, first, firstName);
    FrameFullName(env, net, eqt, second, secondName);
    char format[kMesBoxSize];
    char title[kPieceRoom];
    char line1[kFirstLineRoom];
    char line2[kPieceRoom];
    char line3[kPieceRoom];
    FormatMessage(title, sizeof(title), MesBox(kMsgDuplicateTitle, format), {secondName});
    FormatMessage(line1, sizeof(line1), MesBox(kMsgDuplicateText, format), {secondName});
    FormatMessage(line2, sizeof(line2), MesBox(kMsgDuplicateNumber, format),
                  {static_cast<int>(FrameNumber(*second))});
    FormatMessage(line3, sizeof(line3), MesBox(kMsgDuplicateFirst, format), {firstName});
    char text[kJoinedRoom];
    plat::FormatTo(text, sizeof(text), "%s//%s//%s", line1, line2, line3);
    boitepb(title, text, comContext->mainWnd);
}

// Range of a frame as the overlap check sees it.
struct Range {
    int first;
    int last;
    int space;
};

Range RangeOf(int first, uint16_t dataType, uint16_t zoneType, int count) {
    return {first, ZoneEndAddress(first, dataType, zoneType, count), AddressSpaceOf(dataType)};
}

// Reads through `memPtr` without a test, so the frame must have passed Checkable first.
Range RangeOf(const Etrame& frame) {
    return RangeOf(frame.niv2_1, frame.memPtr->dataType, frame.zoneType, frame.memPtr->nbInfo);
}

bool Within(int address, const Range& r) {
    return address >= r.first && address <= r.last;
}

// Ranges in different address spaces never meet. All four end tests are made so that containment
// counts either way round: for a = 100..109 and b = 102..103, neither end of a lies in b, but both
// ends of b lie in a.
bool Overlap(const Range& a, const Range& b) {
    return a.space == b.space &&
           (Within(a.first, b) || Within(a.last, b) || Within(b.first, a) || Within(b.last, a));
}

// A frame of a protocol-211 network with its parents, in tree order.
struct Placed {
    Eres* net;
    Eeqt* eqt;
    Etrame* frame;
};

// Every checkable frame of the protocol-211 networks, in tree order, for
// which `keep` accepts its equipment.
template <class Keep> std::vector<Placed> OverlapCandidates(Eenv* env, Keep keep) {
    std::vector<Placed> out;
    EachChild<Eres>(*env, [&](Eres& net) {
        if (net.protocol != kOverlapProtocol)
            return;
        EachChild<Eeqt>(net, [&](Eeqt& eqt) {
            if (!keep(eqt))
                return;
            EachChild<Etrame>(eqt, [&](Etrame& frame) {
                if (Checkable(frame) && !OutOfOverlap(frame.zoneType))
                    out.push_back({&net, &eqt, &frame});
            });
        });
    });
    return out;
}

// The first of `candidates` other than `self` whose range overlaps `range`.
const Placed* FirstOverlap(const std::vector<Placed>& candidates, const Etrame* self,
                           const Range& range) {
    // The frame under test is left out by pointer, not by number or name; otherwise it would meet
    // its own stored range. Candidates come in tree order, so the earliest match wins.
    for (const Placed& p : candidates)
        if (p.frame != self && Overlap(range, RangeOf(*p.frame)))
            return &p;
    return nullptr;
}

// With `interactive` equal to 1 the pair is shown in a message box; with another value it goes to
// the error record as two entries, the second carrying both names converted to the OEM code page.
void ReportOverlap(int interactive, CWnd* window, const char* frameName, const char* otherName) {
    if (interactive == 1) {
        char title[kMesBoxSize];
        char format[kMesBoxSize];
        MesBox(kMsgOverlapTitle, title);
        MesBox(kMsgOverlapText, format);
        char text[kJoinedRoom];
        FormatMessage(text, sizeof(text), format, {frameName, otherName});
        boitepb(title, text, window);
        return;
    }
    SuRecordErr(5280, 2128);
    std::string frameOem = plat::AnsiToOem(std::string(frameName));
    std::string otherOem = plat::AnsiToOem(std::string(otherName));
    SuRecordErr(9000, 2128, frameOem.c_str(), otherOem.c_str());
}

} // namespace

// Data type 0 has a space of its own and all other types share one, so a type 0 frame at address
// 100 does not clash with a type 1 frame at 100.
int AddressSpaceOf(uint16_t dataType) {
    return dataType == 0 ? 0 : 2;
}

// The result is the last address used, not the one after it. Type 1 puts two items in an address,
// rounded up; types 3 and 4 take two addresses per item; the rest take one. From 100 with 5 items,
// type 1 ends at 102, type 3 at 109 and type 0 at 104.
int ZoneEndAddress(int first, uint16_t dataType, uint16_t /*zoneType*/, int count) {
    long long size = count;
    if (dataType == 1)
        size = (static_cast<long long>(count) + 1) / 2;
    else if (dataType == 3 || dataType == 4)
        size = 2 * static_cast<long long>(count);
    // The sum is made in 64 bits and then clamped, since a high start with a large count could
    // pass the range of int.
    long long last = static_cast<long long>(first) + size - 1;
    if (last > INT32_MAX)
        return INT32_MAX;
    if (last < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(last);
}

// Gives 1 when no duplicate was found, also when there is no environment, and 0 otherwise.
uint8_t CheckFrameNumbers() {
    Eenv* env = FirstEnvironment();
    if (env == nullptr)
        return 1;
    uint8_t result = 1;
    int duplicates = 0;
    bool stopped = false;
    EachChild<Eres>(*env, [&](Eres& net) {
        EachChild<Eeqt>(net, [&](Eeqt& eqt) {
            // The flag makes the remaining equipments return at once after the report limit has
            // been reached in an earlier one.
            if (stopped)
                return;
            // The frames of the equipment by number, each group in list order,
            // so that each frame meets only the later frames of its number.
            std::vector<Etrame*> frames;
            EachChild<Etrame>(eqt, [&](Etrame& frame) {
                if (frame.lienPtr != nullptr)
                    frames.push_back(&frame);
            });
            struct Group {
                std::vector<size_t> members;
                size_t passed = 0;
            };
            std::unordered_map<uint16_t, Group> byNumber;
            for (size_t i = 0; i < frames.size(); ++i)
                byNumber[FrameNumber(*frames[i])].members.push_back(i);
            for (size_t i = 0; i < frames.size() && !stopped; ++i) {
                Group& group = byNumber[FrameNumber(*frames[i])];
                // With numbers 5, 7, 5, 5 the group of 5 holds indexes 0, 2, 3: frame 0 meets 2
                // and 3, frame 2 meets 3, and frame 3 meets none. Each pair is thus reported once.
                ++group.passed; // members[passed - 1] is frame i
                for (size_t k = group.passed; k < group.members.size(); ++k) {
                    // The count runs across all equipments and rises before the report, so exactly
                    // the limit is shown and the next duplicate ends the check.
                    if (++duplicates > kMaxDuplicateReports) {
                        stopped = true;
                        break;
                    }
                    ReportDuplicate(env, &net, &eqt, frames[i], frames[group.members[k]]);
                    result = 0;
                }
            }
        });
    });
    return stopped ? 0 : result;
}

// Tests the range passed in, not the one stored in `frame`, so values can be tried before they are
// stored. Returns 1 on an overlap; `name` may be null, else it needs room for 84 characters.
int FindOverlappingFrame(Eeqt* equipment, Etrame* frame, uint16_t dataType, uint16_t zoneType,
                         int first, int count, char* name) {
    Eenv* env = FirstEnvironment();
    if (OutOfOverlap(zoneType) || env == nullptr || equipment == nullptr)
        return 0;
    uint16_t station = equipment->niv2_1;
    // Equipments are matched by station number alone, so one on another network of the overlap
    // protocol takes part as well.
    auto candidates =
        OverlapCandidates(env, [station](const Eeqt& e) { return e.niv2_1 == station; });
    const Placed* other =
        FirstOverlap(candidates, frame, RangeOf(first, dataType, zoneType, count));
    if (other == nullptr)
        return 0;
    if (name != nullptr) {
        char full[kNameRoom];
        FrameFullName(env, other->net, other->eqt, other->frame, full);
        plat::CopyTo(name, kNameRoom, full);
    }
    return 1;
}

void CheckAddressOverlap(int interactive, CWnd* window) {
    Eenv* env = FirstEnvironment();
    if (env == nullptr)
        return;
    // The candidates of every station, gathered once in tree order: each frame
    // is then compared only with the frames of its own station.
    std::unordered_map<uint16_t, std::vector<Placed>> byStation;
    // Grouping keeps tree order within each station, so the first overlap found is also the first
    // in the tree.
    for (const Placed& p : OverlapCandidates(env, [](const Eeqt&) { return true; }))
        byStation[p.eqt->niv2_1].push_back(p);
    EachChild<Eres>(*env, [&](Eres& net) {
        if (net.protocol != kOverlapProtocol)
            return;
        EachChild<Eeqt>(net, [&](Eeqt& eqt) {
            const std::vector<Placed>& station = byStation[eqt.niv2_1];
            EachChild<Etrame>(eqt, [&](Etrame& frame) {
                if (!Checkable(frame) || OutOfOverlap(frame.zoneType))
                    return;
                // Each frame names at most one other, and a pair is seen from both sides: if A, B
                // and C all overlap, A names B, B names A and C names A.
                const Placed* other = FirstOverlap(station, &frame, RangeOf(frame));
                if (other == nullptr)
                    return;
                char otherName[kNameRoom];
                char frameName[kNameRoom];
                FrameFullName(env, other->net, other->eqt, other->frame, otherName);
                FrameFullName(env, &net, &eqt, &frame, frameName);
                ReportOverlap(interactive, window, frameName, otherName);
            });
        });
    });
}
