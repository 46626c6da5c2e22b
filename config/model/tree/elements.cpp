#include "config/model/tree/elements.h"

#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include "host/qxpapi/qxpapi.h"

namespace {

struct RecordBytesLess {
    bool operator()(const ZoneTypeRecord& a, const ZoneTypeRecord& b) const {
        return std::memcmp(a.bytes, b.bytes, sizeof(a.bytes)) < 0;
    }
};

} // namespace

const ZoneTypeRecord& SharedZoneTypeRecord::Zero() {
    static const ZoneTypeRecord zero;
    return zero;
}

const ZoneTypeRecord& SharedZoneTypeRecord::Shared(const ZoneTypeRecord& record) {
    // A set's elements stay where they are as it grows.
    static std::mutex mutex;
    static std::set<ZoneTypeRecord, RecordBytesLess> records;
    // A load gives the frames of an equipment the same record in a row.
    static const ZoneTypeRecord* last = nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    if (last == nullptr || std::memcmp(last->bytes, record.bytes, sizeof(record.bytes)) != 0)
        last = &*records.insert(record).first;
    return *last;
}

float RateMeter::Update(uint32_t n) {
    uint32_t now = sysGetAccurateTime();
    if (!started) {
        started = true;
        lastTime = now;
        lastCount = n;
        return rate;
    }
    uint32_t elapsed = now - lastTime;
    if (elapsed > 1000) {
        rate = static_cast<float>(n - lastCount) * 1000.0f / static_cast<float>(elapsed);
        lastTime = now;
        lastCount = n;
    }
    return rate;
}

Ecom::Ecom() : Earbre(kTreeNameWidth) {}

Ecom::~Ecom() {
    delete rateMeterA;
    rateMeterA = nullptr;
    delete rateMeterB;
    rateMeterB = nullptr;
}

Eeqt::~Eeqt() {
    ReleasePaths();
}

void Eeqt::ReleasePaths() {
    redPaths.clear();
    redPaths.shrink_to_fit();
    nbRedPaths = 0;
}

CHAINE::CHAINE(const char* line) {
    size_t n = line ? std::strlen(line) : 0;
    text = new char[n + 1];
    std::memcpy(text, line ? line : "", n);
    text[n] = '\0';
}

CHAINE* CHAINE::Make(const char* line) {
    size_t n = line ? std::strlen(line) : 0;
    void* block = ::operator new(sizeof(CHAINE) + n + 1);
    return new (block) CHAINE(InBlock{}, line ? line : "", n);
}

CHAINE::CHAINE(InBlock, const char* line, size_t length) : text(reinterpret_cast<char*>(this + 1)) {
    std::memcpy(text, line, length);
    text[length] = '\0';
}

CHAINE::~CHAINE() {
    if (!TextInBlock())
        delete[] text;
    text = nullptr;
}

LienMemLists::LienMemLists()
    : lienList(new LinkList(kMaxListCount)), memList(new LinkList(kMaxListCount)) {}

LienMemLists::~LienMemLists() {
    Purge();
    delete memList;
    memList = nullptr;
    delete lienList;
    lienList = nullptr;
}

int LienMemLists::Purge() {
    lienList->Purge();
    memList->Purge();
    return 1;
}
