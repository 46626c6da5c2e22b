#pragma once
// The configuration tree's elements (environment, network, equipment, frame)
// and the elements of the context's flat lists (link and memory descriptors,
// cards, protocols, zone types, raw COMM.DAT lines), with the two wrappers the
// context builds: the tree and the list pair.
#include <cstddef>
#include <cstdint>
#include <new>
#include <typeinfo>
#include <vector>

#include "config/model/tree/names.h"
#include "config/model/tree/records.h"
#include "host/qxkrnl/arbre.h"
#include "platform/base/cstring.h"

// Tree geometry: 4 levels, names of 20 characters.
constexpr int kTreeLevels = 4;
constexpr int kTreeNameWidth = 20;
// Maximum count of every context list.
constexpr size_t kMaxListCount = 1000000;

// Traffic-rate meter of an element: the rate per second of a 32-bit counter,
// over the host's millisecond clock. The rate moves at most once a second and
// then covers the whole time since the last move; the counter and the clock may
// wrap at 2^32.
class RateMeter {
public:
    virtual ~RateMeter() = default;
    // Takes the counter's reading `n` and answers the current rate. The first
    // reading only sets the baseline; a later one moves the rate when more than
    // 1000 ms have passed since the baseline, which it then becomes.
    float Update(uint32_t n);

    uint32_t lastCount = 0;
    uint32_t lastTime = 0;
    float rate = 0.0f;
    // Set by the first reading (a clock may read 0, so lastTime cannot tell).
    bool started = false;
};

// The five attributes that end the line of every level: two attribute texts,
// the level's flag and word, and the comment. Each level derives from it, so
// the members read as the level's own.
struct LevelAttributes {
    // Most elements leave both attribute texts empty.
    SpareText<41> attrText1;
    SpareText<41> attrText2;
    int32_t levelFlag = 0;
    int32_t levelWord = 0;
    // Most elements have no comment either: its 81 bytes are held out of
    // line, from its first non-empty write.
    static constexpr size_t kCommentSize = 81;
    SpareText<kCommentSize> comment;
};

// Common part of the four levels.
class Ecom : public Earbre {
public:
    Ecom();
    // Deletes the rate meters.
    ~Ecom() override;

    int32_t index = 0;
    int32_t number = 0;
    int32_t hasStateVar = 0;
    int32_t hasWord1Var = 0;
    int32_t state[5] = {-1, -1, -1, -1, -1};
    RateMeter* rateMeterA = nullptr;
    RateMeter* rateMeterB = nullptr;
};

class Eenv : public Ecom, public LevelAttributes {
public:
    DefinitionRecord cardRecord;
    uint16_t cardCode = 0;
    uint16_t boardParam[4] = {0, 0, 0, 0};
    LengthName<22> envName;
};

class Eres : public Ecom, public LevelAttributes {
public:
    DefinitionRecord protRecord;
    DefinitionRecord protDefRecord;
    uint16_t protClass = 0;
    LengthName<22> protName;
    uint16_t protocol = 0;
    uint16_t idvitesse = 0;
    uint16_t idbitdon = 0;
    uint16_t idbitstop = 0;
    uint16_t idparite = 0;
    uint16_t activeres = 0;
    uint16_t timeoutTicks = 0;
    LengthName<31> protLabel;
    uint16_t modem = 0;
    uint16_t routage = 0;
    uint16_t paraspe = 0;
    uint16_t specifiq = 0;
    uint16_t par_niv2 = 0;
    uint16_t segWord1 = 0;
    uint16_t segWord2 = 0;
    uint16_t adr_seg1 = 0;
    uint16_t adr_port1 = 0;
    uint16_t adr_cart1 = 0;
    uint16_t niv2_1 = 0, niv2_2 = 0, niv2_3 = 0, niv2_4 = 0, niv2_5 = 0;
    uint16_t origProtocol = 0;
    LengthName<9> netName;
    char textParam[261] = {};
    // The configuration folder of a protocol-298 network, kept for the session
    // only: COMM.DAT carries its first 10 bytes in niv2_1 to niv2_5.
    char configPath[201] = {};
    uint32_t netOptions[3] = {0, 0, 3};
    CString netText1;
    CString netText2;
    uint8_t netFlag = 1;
};

// One redundant connection path of an equipment.
struct RedPath {
    uint16_t pathNumber = 0;
    CString pathText;
    uint16_t pathWords[7] = {0, 0, 0, 0, 0, 0, 0};
};

class Eeqt : public Ecom, public LevelAttributes {
public:
    ~Eeqt() override;
    // Empties the path list and sets the count to 0.
    void ReleasePaths();

    // Only equipment of protocols 10 and 13 carries a text parameter.
    SpareText<261> textParam;
    DefinitionRecord eqtDefRecord;
    uint16_t adresse = 0;
    uint16_t genericType = 0;
    uint16_t eqtType = 0;
    uint16_t timeoutTicks = 0;
    uint16_t todrTicks = 0;
    LengthName<22> eqtTypeName;
    uint16_t activeqt = 0;
    uint16_t eqt_virtuel = 0;
    uint16_t paraspe = 0;
    uint16_t specifiq = 0;
    uint16_t routage = 0;
    uint16_t niv1_1 = 0, niv1_2 = 0, niv1_3 = 0, niv1_4 = 0, niv1_5 = 0;
    uint16_t niv2_1 = 0, niv2_2 = 0, niv2_3 = 0, niv2_4 = 0, niv2_5 = 0;
    uint16_t deltaTS = 0;
    LengthName<13> eqtName;
    uint16_t hasConnOptions = 0;
    uint16_t eqtFlags = 0;
    uint16_t extraFlags = 0;
    uint16_t wReconnectPeriod = 0;
    uint16_t wSharingGroup = 0;
    uint16_t wSharingSiteMinCnx = 0;
    uint16_t wSharingSiteNumber = 0;
    // The path list: empty until paths are loaded or first stored; its first
    // nbRedPaths entries are in use, the others spare. It grows as paths are
    // stored.
    std::vector<RedPath> redPaths;
    int16_t nbRedPaths = 0;
    uint16_t extraWord = 0;
    CString phoneNumber;
    CString countryCode;
    CString areaCode;
    uint32_t withCountryCode = 0;
    CString eqtText1;
    uint16_t eqtParam1 = 0, eqtParam2 = 0, eqtParam3 = 0, eqtParam4 = 0, eqtParam5 = 0,
             eqtParam6 = 0;
    uint32_t eqtLong1 = 0;
    uint16_t eqtParam7 = 0, eqtParam8 = 0, eqtParam9 = 0;
    uint32_t eqtLong2 = 0;
    uint16_t eqtParam10 = 0, eqtParam11 = 0, eqtParam12 = 0;
    CString eqtText2, eqtText3, eqtText4, eqtText5, eqtText6, eqtText7;
    // Words that only the equipment forms' defaults of a new element set (5,
    // 1, 0, 0, 1, 0, 5, 2); no COMM.DAT column carries them.
    uint16_t presetWord1 = 0, presetWord2 = 0, presetWord3 = 0, presetWord4 = 0;
    uint16_t presetWord5 = 0, presetWord6 = 0, presetWord7 = 0, presetWord8 = 0;
};

// The blocks of the elements a project holds by the hundred thousand (the
// frames and their link and memory descriptors): carved out of one pool of
// large pages, without the allocator's header and rounding on each. The pool
// gives its pages back when its last block is freed. Those classes allocate
// through it; their constructors throw nothing.
struct ElementBlocks {
    static void* Allocate(size_t size); // std::bad_alloc when out of memory
    static void* Allocate(size_t size, const std::nothrow_t&) noexcept; // null then
    static void Free(void* block, size_t size) noexcept;
};

// The allocation of a class whose objects are such blocks; a class takes it
// by deriving from it (it adds no bytes). The deleting destructor passes the
// size of the object's own class, so that a block goes back to its own list.
struct InElementBlocks {
    static void* operator new(size_t size) { return ElementBlocks::Allocate(size); }
    static void* operator new(size_t size, const std::nothrow_t& tag) noexcept {
        return ElementBlocks::Allocate(size, tag);
    }
    static void operator delete(void* block, size_t size) noexcept {
        ElementBlocks::Free(block, size);
    }
};

class Elien;
class Emem;

class Etrame : public Ecom, public LevelAttributes, public InElementBlocks {
public:
    // Only frames of protocols 10 and 13 carry a text parameter.
    SpareText<261> textParam;
    SharedZoneTypeRecord trameDefRecord;
    // The zone type's name, held twice; a project's frames have a few zone
    // types, whose names they share.
    SharedLengthName<22> kindName;
    SharedLengthName<22> kindName2;
    uint16_t zoneType = 0;
    uint16_t coding = 0;
    uint16_t readAccess = 0;
    uint16_t writeAccess = 0;
    uint16_t cyclic = 0;
    uint16_t cyclicMode = 0;
    uint16_t prioritaire = 0;
    uint16_t zoneOffset = 0;
    uint16_t periodTicks = 0;
    uint16_t paraspe = 0;
    uint16_t specifiq = 0;
    uint16_t niv2_1 = 0, niv2_2 = 0, niv2_3 = 0, niv2_4 = 0, niv2_5 = 0;
    uint16_t netProtocol = 0;
    uint16_t eqtTypeCode = 0;
    // The byte-wide members sit together, where the pointers' alignment
    // would otherwise leave bytes unused.
    uint8_t ucPointType = 0;
    uint8_t ucPointOffset = 0;
    uint8_t ucDirection = 0;
    uint8_t ucSlotNumber = 0;
    uint16_t usChannelNumber = 0;
    uint16_t usNumberOfChannel = 0;
    uint16_t usDepth = 0;
    uint8_t ucBlockNumber = 0;
    Elien* lienPtr = nullptr; // not owned: belongs to the context's link list
    Emem* memPtr = nullptr;   // not owned: belongs to the context's memory list
    // Only some protocols' frames carry a text.
    SpareCString trameText;
};

// Link descriptor of a frame.
class Elien : public EltList, public InElementBlocks {
public:
    int32_t number = 0;
    uint16_t cyclicLink = 0;
    uint16_t cyclicPriority = 0;
    uint16_t lienNumber = 0;
    uint16_t linkKind = 0;
    uint16_t eventFlag = 0;
    uint16_t eventNumber = 0;
    LengthName<21> lienName;
};

// Memory descriptor of a frame.
class Emem : public EltList, public InElementBlocks {
public:
    int32_t number = 0;
    uint16_t nbInfo = 0;
    uint16_t nbWords = 0;
    uint16_t padBits = 0;
    uint16_t dataType = 0;
    uint16_t memLienNumber = 0;
};

// A card offered by the new-network dialog.
class Ecarte : public EltList {
public:
    char cardName[32] = {};
    int32_t cardId = 0;
    uint16_t recIndex = 0;
};

// A protocol offered by the new-network dialog.
class Eprot : public EltList {
public:
    char protoName[16] = {};
    uint32_t cardIds[30] = {};
};

// A zone type of the open address-zone form.
class Eadr : public EltList {
public:
    DefinitionRecord zoneRecord;
};

// One raw COMM.DAT line: an owned copy allocated to the line's exact length.
class CHAINE : public EltList {
public:
    explicit CHAINE(const char* line);
    // A line whose copy is allocated in one block with the element itself:
    // one allocation a line instead of two. Deleted as any other.
    static CHAINE* Make(const char* line);
    ~CHAINE() override;
    CHAINE(const CHAINE&) = delete;
    CHAINE& operator=(const CHAINE&) = delete;
    // Both forms are allocated by the global operator new.
    static void operator delete(void* block) { ::operator delete(block); }

    char* text = nullptr;

private:
    struct InBlock {};
    CHAINE(InBlock, const char* line, size_t length);
    bool TextInBlock() const { return text == reinterpret_cast<const char*>(this + 1); }
};

// Runs `f` on each child of `parent` that is a T, in list order. A child of
// exactly that type (nearly every one) is told by its type alone, without the
// cast's walk through the classes' bases.
template <class T, class F> void EachChild(Earbre& parent, F&& f) {
    BaseLinkList& list = parent.GetChildren();
    for (EltList* e = list.GetFirst(); e; e = list.GetNext(e)) {
        if (typeid(*e) == typeid(T))
            f(*static_cast<T*>(e));
        else if (auto* node = dynamic_cast<T*>(e))
            f(*node);
    }
}

// The context's tree: 4 levels, 20-character names. Destruction deletes every
// element (DelAll), then the tree.
class ComTree {
public:
    ComTree() : arbre(kTreeLevels, kTreeNameWidth) {}
    ~ComTree() { arbre.DelAll(); }
    ComTree(const ComTree&) = delete;
    ComTree& operator=(const ComTree&) = delete;

    Arbre arbre;
};

// The link descriptors (first list) and the memory descriptors (second list).
class LienMemLists {
public:
    LienMemLists();
    // Purges, then destroys the second list and the first.
    ~LienMemLists();
    LienMemLists(const LienMemLists&) = delete;
    LienMemLists& operator=(const LienMemLists&) = delete;

    // Deletes every element of the first list, then of the second. Returns 1.
    int Purge();

    LinkList* lienList;
    LinkList* memList;
};
