#include "config/model/checks/config_checks.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/model/declarations/commands.h"
#include "config/model/context/context.h"
#include "config/model/context/msgformat.h"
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

bool OutOfOverlap(uint16_t zoneType) {
    return zoneType >= 61 && zoneType <= 63;
}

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

Range RangeOf(const Etrame& frame) {
    return RangeOf(frame.niv2_1, frame.memPtr->dataType, frame.zoneType, frame.memPtr->nbInfo);
}

bool Within(int address, const Range& r) {
    return address >= r.first && address <= r.last;
}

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
    for (const Placed& p : candidates)
        if (p.frame != self && Overlap(range, RangeOf(*p.frame)))
            return &p;
    return nullptr;
}

// An interval of addresses of one candidate (its position in its group).
struct Piece {
    int lo;
    int hi;
    uint32_t owner;
};

constexpr uint32_t kNone = UINT32_MAX;

// The two smallest distinct owners seen, so that a query can pass over itself.
struct TwoLeast {
    uint32_t a = kNone;
    uint32_t b = kNone;

    void Add(uint32_t v) {
        if (v == a || v == b)
            return;
        if (v < a) {
            b = a;
            a = v;
        } else if (v < b) {
            b = v;
        }
    }
    void Add(const TwoLeast& o) {
        Add(o.a);
        Add(o.b);
    }
    uint32_t Other(uint32_t self) const { return a != self ? a : b; }
};

// For each query piece, the least owner other than the query's own among the
// pieces that share an address with it, lowered into `first`. The pieces are
// swept by their low end with the query pieces by their high end, kept in a
// tree over the pieces' high ends: n log n for n pieces and queries.
void LeastIntersecting(std::vector<Piece> pieces, std::vector<Piece> queries,
                       std::vector<uint32_t>& first) {
    if (pieces.empty() || queries.empty())
        return;
    std::vector<int> highs;
    highs.reserve(pieces.size());
    for (const Piece& p : pieces)
        highs.push_back(p.hi);
    std::sort(highs.begin(), highs.end());
    highs.erase(std::unique(highs.begin(), highs.end()), highs.end());
    size_t size = 1;
    while (size < highs.size())
        size *= 2;
    std::vector<TwoLeast> tree(2 * size);
    std::sort(pieces.begin(), pieces.end(),
              [](const Piece& x, const Piece& y) { return x.lo < y.lo; });
    std::sort(queries.begin(), queries.end(),
              [](const Piece& x, const Piece& y) { return x.hi < y.hi; });
    size_t next = 0;
    for (const Piece& q : queries) {
        for (; next < pieces.size() && pieces[next].lo <= q.hi; ++next) {
            size_t at = static_cast<size_t>(
                            std::lower_bound(highs.begin(), highs.end(), pieces[next].hi) -
                            highs.begin()) +
                        size;
            for (; at >= 1; at /= 2)
                tree[at].Add(pieces[next].owner);
        }
        // The pieces inserted so far start at or before the query's end; of
        // those, the ones ending at or after its start meet it.
        size_t lo = static_cast<size_t>(std::lower_bound(highs.begin(), highs.end(), q.lo) -
                                        highs.begin()) +
                    size;
        size_t hi = highs.size() + size; // exclusive
        TwoLeast found;
        for (; lo < hi; lo /= 2, hi /= 2) {
            if (lo & 1)
                found.Add(tree[lo++]);
            if (hi & 1)
                found.Add(tree[--hi]);
        }
        uint32_t other = found.Other(q.owner);
        if (other < first[q.owner])
            first[q.owner] = other;
    }
}

// For each frame of one station and address space, in tree order, the
// position of the first frame (in tree order, other than itself) that
// Overlap accepts, or kNone. A range holds its addresses first .. last; an
// empty range (last below first) holds none of its own, and meets a range
// that holds its first or its last address: it is taken as those two points,
// matched against the ranges that hold addresses only.
std::vector<uint32_t> FirstOverlaps(const std::vector<Range>& ranges) {
    std::vector<Piece> full;
    std::vector<Piece> empty;
    for (uint32_t k = 0; k < ranges.size(); ++k) {
        const Range& r = ranges[k];
        if (r.first <= r.last) {
            full.push_back({r.first, r.last, k});
        } else {
            empty.push_back({r.first, r.first, k});
            empty.push_back({r.last, r.last, k});
        }
    }
    std::vector<uint32_t> first(ranges.size(), kNone);
    LeastIntersecting(full, full, first);
    LeastIntersecting(full, empty, first);
    LeastIntersecting(empty, full, first);
    return first;
}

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

int AddressSpaceOf(uint16_t dataType) {
    return dataType == 0 ? 0 : 2;
}

int ZoneEndAddress(int first, uint16_t dataType, uint16_t /*zoneType*/, int count) {
    long long size = count;
    if (dataType == 1)
        size = (static_cast<long long>(count) + 1) / 2;
    else if (dataType == 3 || dataType == 4)
        size = 2 * static_cast<long long>(count);
    long long last = static_cast<long long>(first) + size - 1;
    if (last > INT32_MAX)
        return INT32_MAX;
    if (last < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(last);
}

uint8_t CheckFrameNumbers() {
    Eenv* env = FirstEnvironment();
    if (env == nullptr)
        return 1;
    uint8_t result = 1;
    int duplicates = 0;
    bool stopped = false;
    // Kept from one equipment to the next, so that an equipment costs no
    // allocation of its own.
    std::vector<Etrame*> frames;
    std::vector<std::pair<uint16_t, uint32_t>> byNumber; // (number, place in frames)
    std::vector<uint32_t> at;                            // frame's place in byNumber
    EachChild<Eres>(*env, [&](Eres& net) {
        EachChild<Eeqt>(net, [&](Eeqt& eqt) {
            if (stopped)
                return;
            frames.clear();
            EachChild<Etrame>(eqt, [&](Etrame& frame) {
                if (frame.lienPtr != nullptr)
                    frames.push_back(&frame);
            });
            // The frames sorted by number, each number's in list order, so
            // that each frame meets only the later frames of its number.
            byNumber.clear();
            for (size_t i = 0; i < frames.size(); ++i)
                byNumber.emplace_back(FrameNumber(*frames[i]), static_cast<uint32_t>(i));
            std::sort(byNumber.begin(), byNumber.end());
            at.resize(frames.size());
            for (size_t p = 0; p < byNumber.size(); ++p)
                at[byNumber[p].second] = static_cast<uint32_t>(p);
            for (size_t i = 0; i < frames.size() && !stopped; ++i) {
                const size_t p = at[i];
                for (size_t q = p + 1; q < byNumber.size() && byNumber[q].first == byNumber[p].first;
                     ++q) {
                    if (++duplicates > kMaxDuplicateReports) {
                        stopped = true;
                        break;
                    }
                    ReportDuplicate(env, &net, &eqt, frames[i], frames[byNumber[q].second]);
                    result = 0;
                }
            }
        });
    });
    return stopped ? 0 : result;
}

int FindOverlappingFrame(Eeqt* equipment, Etrame* frame, uint16_t dataType, uint16_t zoneType,
                         int first, int count, char* name) {
    Eenv* env = FirstEnvironment();
    if (OutOfOverlap(zoneType) || env == nullptr || equipment == nullptr)
        return 0;
    uint16_t station = equipment->niv2_1;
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
    // The candidates in tree order, grouped by station and address space:
    // only frames of one group can overlap. Each frame's first partner is
    // found within its group, then the frames are reported in tree order.
    std::vector<Placed> candidates = OverlapCandidates(env, [](const Eeqt&) { return true; });
    struct Group {
        std::vector<uint32_t> members; // positions in `candidates`
        std::vector<Range> ranges;
    };
    std::unordered_map<uint32_t, Group> groups;
    for (uint32_t k = 0; k < candidates.size(); ++k) {
        Range range = RangeOf(*candidates[k].frame);
        Group& g = groups[static_cast<uint32_t>(candidates[k].eqt->niv2_1) << 2 |
                          static_cast<uint32_t>(range.space)];
        g.members.push_back(k);
        g.ranges.push_back(range);
    }
    std::vector<uint32_t> partner(candidates.size(), kNone);
    for (auto& [key, g] : groups) {
        std::vector<uint32_t> first = FirstOverlaps(g.ranges);
        for (size_t k = 0; k < first.size(); ++k)
            if (first[k] != kNone)
                partner[g.members[k]] = g.members[first[k]];
    }
    for (uint32_t k = 0; k < candidates.size(); ++k) {
        if (partner[k] == kNone)
            continue;
        const Placed& self = candidates[k];
        const Placed& other = candidates[partner[k]];
        char otherName[kNameRoom];
        char frameName[kNameRoom];
        FrameFullName(env, other.net, other.eqt, other.frame, otherName);
        FrameFullName(env, self.net, self.eqt, self.frame, frameName);
        ReportOverlap(interactive, window, frameName, otherName);
    }
}
