/*
 * Holds the storage and ownership behind the configuration tree. Equal zone-type records and names
 * are kept once for the process, found first through an atomic pointer to the last one used, then
 * in a set under a lock. Element blocks come from one pool, counted under its own mutex. The rest
 * works out traffic rates and frees what the elements and lists own.
 */
#include "config/model/tree/elements.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include "host/qxpapi/qxpapi.h"
#include "platform/base/blockpool.h"

namespace {

// One copy of each value given, kept for the process: a set's elements stay
// where they are as it grows. The values are compared byte for byte. The
// last value given is found without the lock: a load gives the frames of
// an equipment the same values in a row.
template <class T> class Interned {
public:
    const T& Get(const T& value) {
        const T* last = last_.load(std::memory_order_acquire);
        if (last != nullptr && std::memcmp(last, &value, sizeof(T)) == 0)
            return *last;
        std::lock_guard<std::mutex> lock(mutex_);
        const T* held = &*values_.insert(value).first;
        // No entry is ever erased, so a pointer published here stays good while the set lives.
        // Release pairs with the acquire load above: a thread that sees the pointer also sees the
        // finished value.
        last_.store(held, std::memory_order_release);
        return *held;
    }

private:
    struct BytesLess {
        bool operator()(const T& a, const T& b) const { return std::memcmp(&a, &b, sizeof(T)) < 0; }
    };
    std::mutex mutex_;
    std::set<T, BytesLess> values_;
    std::atomic<const T*> last_{nullptr};
};

} // namespace

const ZoneTypeRecord& SharedZoneTypeRecord::Zero() {
    static const ZoneTypeRecord zero;
    return zero;
}

const ZoneTypeRecord& SharedZoneTypeRecord::Shared(const ZoneTypeRecord& record) {
    static Interned<ZoneTypeRecord> records;
    return records.Get(record);
}

// The n bytes must fit in the name's text array; value needs no terminator, as n alone bounds the
// compare and the copy.
template <size_t Size> const char* SharedLengthName<Size>::Shared(const char* value, size_t n) {
    static Interned<LengthName<Size>> names;
    // The frames of an equipment are given the same name in a row.
    static std::atomic<const LengthName<Size>*> last{nullptr};
    const LengthName<Size>* held = last.load(std::memory_order_acquire);
    if (held != nullptr && held->length == n && std::memcmp(held->text, value, n) == 0)
        return held->text;
    LengthName<Size> name;
    std::memcpy(name.text, value, n);
    name.length = static_cast<uint16_t>(n);
    held = &names.Get(name);
    last.store(held, std::memory_order_release);
    return held->text;
}

// The template's body is visible only in this source, so another size used elsewhere needs its own
// line here to link.
template const char* SharedLengthName<22>::Shared(const char*, size_t);

namespace {

struct Blocks {
    std::mutex mutex;
    plat::BlockPool pool;
    size_t live = 0; // blocks given out and not had back
};

// Never destroyed: an element may be deleted while statics are.
Blocks& TheBlocks() {
    static Blocks* blocks = new Blocks;
    return *blocks;
}

} // namespace

void* ElementBlocks::Allocate(size_t size) {
    Blocks& blocks = TheBlocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    void* block = blocks.pool.Allocate(size);
    ++blocks.live;
    return block;
}

void* ElementBlocks::Allocate(size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void ElementBlocks::Free(void* block, size_t size) noexcept {
    if (block == nullptr)
        return;
    Blocks& blocks = TheBlocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    blocks.pool.Free(block, size);
    // The count changes under the same lock as the pool, so pages are given back only when no
    // element still lies in them.
    if (--blocks.live == 0)
        blocks.pool.Release();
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
        // Unsigned subtraction carries both differences over a wrap: a count going from 4294967290
        // to 14 gives 20, which over 2000 ms is 10 per second.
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
    // Room for the element, the n characters and the terminator: a line of 5 characters adds 6
    // bytes after the object.
    void* block = ::operator new(sizeof(CHAINE) + n + 1);
    return new (block) CHAINE(InBlock{}, line ? line : "", n);
}

CHAINE::CHAINE(InBlock, const char* line, size_t length) : text(reinterpret_cast<char*>(this + 1)) {
    std::memcpy(text, line, length);
    text[length] = '\0';
}

CHAINE::~CHAINE() {
    // Text made by Make lies inside the element's own block and goes with it; only the public
    // constructor's array is a separate allocation.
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
    // Frames hold unowned pointers to these descriptors, so their lienPtr and memPtr must not be
    // followed after a purge. The two lists themselves remain usable.
    lienList->Purge();
    memList->Purge();
    return 1;
}
