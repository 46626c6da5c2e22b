#pragma once
// The lean load of a COMM.DAT, the floor the project loader is measured by:
// what any loader of the file must do and nothing more. It maps the file
// (its bytes are the page cache's, never copied), keeps every column of every
// line as an offset into them, one small element a line (its kind, its
// columns, its parent and its full name "NET.EQT.FRAME" in one arena) and an
// open-addressing index of the full names.
//
// It reads BOARD, NETWORK, EQT and FRAME lines (the network, equipment and
// frame numbers in columns 2 to 4, the names after them); any other line keeps
// its columns and has no name. A column in double quotes runs to its closing
// quote, commas included.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace leanfloor {

enum class Kind : uint8_t { Other, Board, Network, Eqt, Frame };

struct Element {
    const Element* parent;
    const char* name; // the full name, in the arena
    uint32_t nameSize;
    uint32_t firstColumn; // into Project::starts
    uint16_t columnCount;
    Kind kind;
};

// Fixed-size blocks handed out in order and freed together.
class Arena {
public:
    void* Take(size_t size) {
        size = (size + 7) & ~size_t{7};
        if (size > room_) {
            size_t block = size > kBlock ? size : kBlock;
            blocks_.push_back(std::make_unique<char[]>(block));
            next_ = blocks_.back().get();
            room_ = block;
        }
        void* at = next_;
        next_ += size;
        room_ -= size;
        return at;
    }

private:
    static constexpr size_t kBlock = 1 << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    size_t room_ = 0;
};

inline uint64_t Hash(std::string_view s) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// Full names to elements, linear probing, at most half full.
class Index {
public:
    void Reserve(size_t names) {
        size_t size = 16;
        while (size < 2 * names)
            size *= 2;
        slots_.assign(size, nullptr);
        used_ = 0;
    }
    // False when the name is there already.
    bool Insert(const Element* e) {
        if (2 * (used_ + 1) > slots_.size())
            Grow();
        if (!Place(slots_, e))
            return false;
        ++used_;
        return true;
    }
    const Element* Find(std::string_view name) const {
        size_t mask = slots_.size() - 1;
        for (size_t i = Hash(name) & mask;; i = (i + 1) & mask) {
            const Element* e = slots_[i];
            if (e == nullptr)
                return nullptr;
            if (std::string_view(e->name, e->nameSize) == name)
                return e;
        }
    }
    size_t Size() const { return used_; }

private:
    static bool Place(std::vector<const Element*>& slots, const Element* e) {
        size_t mask = slots.size() - 1;
        std::string_view name(e->name, e->nameSize);
        for (size_t i = Hash(name) & mask;; i = (i + 1) & mask) {
            if (slots[i] == nullptr) {
                slots[i] = e;
                return true;
            }
            if (std::string_view(slots[i]->name, slots[i]->nameSize) == name)
                return false;
        }
    }
    void Grow() {
        std::vector<const Element*> bigger(slots_.empty() ? 16 : 2 * slots_.size(), nullptr);
        for (const Element* e : slots_)
            if (e != nullptr)
                Place(bigger, e);
        slots_.swap(bigger);
    }
    std::vector<const Element*> slots_;
    size_t used_ = 0;
};

// The file mapped read-only, unmapped with its owner.
class Mapping {
public:
    Mapping() = default;
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping() { Reset(); }
    // False when the file cannot be opened, read or mapped.
    bool Map(const char* path) {
        Reset();
        const int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat st {};
        bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < (1l << 32) - 1;
        if (ok && st.st_size > 0) {
            void* at = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            ok = at != MAP_FAILED;
            if (ok) {
                data_ = static_cast<const char*>(at);
                size_ = static_cast<size_t>(st.st_size);
            }
        }
        close(fd);
        return ok;
    }
    const char* Data() const { return data_ != nullptr ? data_ : ""; }
    size_t Size() const { return size_; }

private:
    void Reset() {
        if (data_ != nullptr)
            munmap(const_cast<char*>(data_), size_);
        data_ = nullptr;
        size_ = 0;
    }
    const char* data_ = nullptr;
    size_t size_ = 0;
};

struct Project {
    Mapping file;
    // Each line's column starts, then the offset one past its last column's
    // end: column i of a line runs from starts[i] to starts[i + 1] - 1 (its
    // comma), the last one to the line's end offset.
    std::vector<uint32_t> starts;
    std::vector<const Element*> elements;
    Index index;
    Arena arena;

    std::string_view Column(const Element& e, unsigned i) const {
        if (i >= e.columnCount)
            return {};
        const uint32_t* at = starts.data() + e.firstColumn + i;
        uint32_t end = i + 1 == e.columnCount ? at[1] : at[1] - 1;
        return std::string_view(file.Data() + at[0], end - at[0]);
    }
};

inline long Number(std::string_view s) {
    long n = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return s.empty() ? -1 : n;
}

// Loads `path` into `p`; false when it cannot be read.
inline bool Load(const char* path, Project& p) {
    if (!p.file.Map(path))
        return false;
    const char* data = p.file.Data();
    const size_t size = p.file.Size();
    // The commas and line ends bound the columns and lines, so that nothing
    // grows as the file is read.
    size_t commas = 0, ends = 0;
    for (size_t i = 0; i < size; ++i) {
        commas += data[i] == ',';
        ends += data[i] == '\n';
    }
    p.elements.reserve(ends + 1);
    p.starts.reserve(commas + 2 * (ends + 1));
    p.index.Reserve(ends + 1);
    std::vector<const Element*> networks, eqts; // by number
    auto byNumber = [](std::vector<const Element*>& v, long n) -> const Element*& {
        if (static_cast<size_t>(n) >= v.size())
            v.resize(static_cast<size_t>(n) + 1, nullptr);
        return v[static_cast<size_t>(n)];
    };
    size_t at = 0;
    while (at < size) {
        uint32_t first = static_cast<uint32_t>(p.starts.size());
        // The columns up to the line's end.
        for (;;) {
            size_t start = at;
            if (at < size && data[at] == '"') {
                const void* close = std::memchr(data + at + 1, '"', size - at - 1);
                at = close ? static_cast<const char*>(close) - data + 1 : size;
            }
            while (at < size && data[at] != ',' && data[at] != '\n' && data[at] != '\r')
                ++at;
            p.starts.push_back(static_cast<uint32_t>(start));
            if (at >= size || data[at] != ',')
                break;
            ++at;
        }
        p.starts.push_back(static_cast<uint32_t>(at));
        while (at < size && (data[at] == '\r' || data[at] == '\n'))
            ++at;
        uint32_t count = static_cast<uint32_t>(p.starts.size()) - first - 1;
        const uint32_t* line = p.starts.data() + first;
        auto column = [&](unsigned i) {
            if (i >= count)
                return std::string_view();
            uint32_t end = i + 1 == count ? line[i + 1] : line[i + 1] - 1;
            return std::string_view(data + line[i], end - line[i]);
        };
        std::string_view tag = column(0);
        Kind kind = tag == "FRAME"     ? Kind::Frame
                    : tag == "EQT"     ? Kind::Eqt
                    : tag == "NETWORK" ? Kind::Network
                    : tag == "BOARD"   ? Kind::Board
                                       : Kind::Other;
        const Element* parent = nullptr;
        std::string_view own;
        long number = -1;
        if (kind == Kind::Network) {
            number = Number(column(2));
            own = column(3);
        } else if (kind == Kind::Eqt) {
            long net = Number(column(2));
            parent = net >= 0 && static_cast<size_t>(net) < networks.size() ? networks[net] : nullptr;
            number = Number(column(3));
            own = column(4);
        } else if (kind == Kind::Frame) {
            long eqt = Number(column(3));
            parent = eqt >= 0 && static_cast<size_t>(eqt) < eqts.size() ? eqts[eqt] : nullptr;
            own = column(5);
        }
        size_t parentSize = parent ? parent->nameSize + 1 : 0;
        size_t nameSize = own.empty() ? 0 : parentSize + own.size();
        auto* e = static_cast<Element*>(p.arena.Take(sizeof(Element) + nameSize));
        char* name = reinterpret_cast<char*>(e + 1);
        if (nameSize != 0) {
            if (parent) {
                std::memcpy(name, parent->name, parent->nameSize);
                name[parent->nameSize] = '.';
            }
            std::memcpy(name + parentSize, own.data(), own.size());
        }
        *e = Element{parent, name, static_cast<uint32_t>(nameSize), first,
                     static_cast<uint16_t>(count), kind};
        p.elements.push_back(e);
        if (nameSize != 0)
            p.index.Insert(e);
        if (number >= 0 && kind == Kind::Network)
            byNumber(networks, number) = e;
        else if (number >= 0 && kind == Kind::Eqt)
            byNumber(eqts, number) = e;
    }
    return true;
}

} // namespace leanfloor
