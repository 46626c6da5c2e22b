// Project paths and files, record look-ups and the new-network dialog's lists.
#include "config/model/context/hostmessages.h"
#include "config/model/definitions/definitions.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <unordered_map>

#include "config/model/context/context.h"
#include "config/model/definitions/defrecords.h"
#include "config/model/context/sharedops.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxuiu/messages.h"
#include "platform/base/file.h"

namespace {

void BuildPath(char* path, int dirId, const char* name) {
    char dir[kMaxDirPath] = {};
    qxGetDir(dirId, dir, 0);
    int n = std::snprintf(path, kPathSize, "%s%s", dir, name);
    if (n < 0 || n >= kPathSize)
        path[0] = '\0';
}

void CloseFile(plat::File*& file) {
    CloseProjectFile(file);
}

// The open definition file's bytes, read once per opening: the records are
// looked up many times per project load (zone types once or more per frame),
// and the file does not change while it is open. The codes' first records are
// indexed for FindDefinitionRecord.
struct DefinitionCache {
    const plat::File* file = nullptr;
    unsigned long long serial = 0;
    std::string bytes;
    std::unordered_map<uint16_t, uint32_t> firstOfCode; // code -> first record number

    uint32_t Records() const { return static_cast<uint32_t>(bytes.size() / kDefinitionRecordSize); }
    const uint8_t* Record(uint32_t number) const {
        return reinterpret_cast<const uint8_t*>(bytes.data()) +
               static_cast<size_t>(number) * kDefinitionRecordSize;
    }
};

// The cache of the context's definition file, filled when that file was
// opened anew since; null when no definition file is open.
const DefinitionCache* Definitions() {
    static DefinitionCache cache;
    if (comContext == nullptr || comContext->defFile == nullptr ||
        !comContext->defFile->IsOpen())
        return nullptr;
    const plat::File* file = comContext->defFile;
    if (cache.file == file && cache.serial == file->OpenSerial())
        return &cache;
    cache.file = file;
    cache.serial = file->OpenSerial();
    cache.bytes.clear();
    cache.firstOfCode.clear();
    std::FILE* f = file->Handle();
    if (std::fseek(f, 0, SEEK_SET) == 0) {
        char piece[1 << 16];
        size_t n;
        while ((n = std::fread(piece, 1, sizeof(piece), f)) > 0)
            cache.bytes.append(piece, n);
    }
    for (uint32_t number = cache.Records(); number-- > 1;)
        cache.firstOfCode[ReadWord(cache.Record(number), kDefCodeOffset)] = number;
    return &cache;
}

// Reads record `number` of the definition file into 80 bytes; false (buffer
// zeroed) when the file does not hold the whole record.
bool ReadRecord(uint32_t number, uint8_t* buffer) {
    const DefinitionCache* cache = Definitions();
    if (cache == nullptr || number >= cache->Records()) {
        std::memset(buffer, 0, kDefinitionRecordSize);
        return false;
    }
    std::memcpy(buffer, cache->Record(number), kDefinitionRecordSize);
    return true;
}

uint16_t RecordCount() {
    uint8_t head[kDefinitionRecordSize];
    if (!ReadRecord(0, head))
        return 0;
    return ReadWord(head, 0);
}

bool NameEquals(const DefinitionRecord& record, const char* name) {
    char own[kDefNameSize + 1];
    record.Name(own);
    return name != nullptr && strcasecmp(own, name) == 0;
}

// Reads the records first .. first + count - 1 into `buffer` until `match`
// accepts one (1); 0 after the range or at the file's end.
template <class Match>
int SearchRange(uint16_t first, uint16_t count, uint8_t* buffer, Match match) {
    for (uint32_t k = 0; k < count; ++k) {
        if (!ReadRecord(first + k, buffer))
            return 0;
        DefinitionRecord record;
        std::memcpy(record.bytes, buffer, kDefinitionRecordSize);
        if (match(record))
            return 1;
    }
    return 0;
}

} // namespace

void CloseProjectFile(plat::File*& file) {
    if (file != nullptr)
        aifclose(file);
    file = nullptr;
}

void SetDataFilePaths() {
    if (comContext == nullptr)
        return;
    BuildPath(comContext->paths[kPathCommDat], kDirProject, kCommDatName);
    BuildPath(comContext->paths[kPathCommDatCopy], kDirProject, kCommDatName);
    BuildPath(comContext->paths[kPathWorkDat], kDirProject, "WORK.DAT");
    BuildPath(comContext->paths[kPathPrm], kDirDefinitions, "CONFLYN.PRM");
    BuildPath(comContext->paths[kPathDefinitions], kDirDefinitions, "CONFLYN.DAT");
    BuildPath(comContext->paths[kPathRqVar], kDirProject, "RQVAR.DAT");
}

namespace {

void ResetOptions(PrmOptions& o) {
    o.cardListCount = 0;
    o.dValue1 = o.dValue4 = o.dValue5 = o.dValue6 = 0;
    for (int t = 0; t < 5; ++t) {
        o.typeSeen[t] = o.typeParam2[t] = o.typeParam3[t] = o.typeParam4[t] = o.typeParam5[t] = 0;
        o.frameSizeLimit[t] = 0x7FFF;
    }
    o.sOption9Flag = o.sOption6Flag = o.sOption8Flag = o.sOption7Flag = 1;
    std::memset(o.fOptions, 0, 20); // presence flags of TA, TN, RA, RN
}

// Opens the definition and parameter files; a problem box over the main
// window for each that is missing. True when both are open.
bool OpenDefinitionFiles() {
    ComContext& c = *comContext;
    char title[kMesBoxSize];
    char text[kMesBoxSize];
    MesBox(kMsgDefinitionFilesTitle, title);
    c.defFile = aifopen(c.paths[kPathDefinitions], "rb");
    if (c.defFile == nullptr)
        boitepb(title, MesBox(kMsgNoDefinitionFile, text), c.mainWnd);
    c.prmFile = aifopen(c.paths[kPathPrm], "rb");
    if (c.prmFile == nullptr)
        boitepb(title, MesBox(kMsgNoParameterFile, text), c.mainWnd);
    return c.defFile != nullptr && c.prmFile != nullptr;
}

} // namespace

bool OpenDefinitions() {
    ComContext& c = *comContext;
    ResetOptions(*c.prmOptions);
    if (!OpenDefinitionFiles())
        return false;
    ReadParameterFile();
    BuildCardList();
    BuildProtocolList();
    return true;
}

void CloseProjectFiles() {
    if (comContext == nullptr)
        return;
    ComContext& c = *comContext;
    SetDataFilePaths();
    CloseFile(c.prmFile);
    CloseFile(c.defFile);
    CloseFile(c.commFile);
    CloseFile(c.commCopyFile);
    CloseFile(c.workFile);
    if (c.workDatCreated[0] != '\0')
        plat::RemoveFile(c.workDatCreated);
    c.workDatCreated[0] = '\0';
}

void ReadDefinitionRecord(uint16_t number, uint8_t* buffer) {
    if (buffer != nullptr)
        ReadRecord(number, buffer);
}

void ReadDefinitionRecord(uint16_t number, DefinitionRecord& record) {
    ReadRecord(number, record.bytes);
}

int FindDefinitionRecord(uint16_t code, DefinitionRecord& record) {
    uint16_t count = RecordCount();
    if (count == 0)
        return -1;
    // As a scan of records 1 .. count would: the first record of the code
    // within the count; when there is none, the buffer holds the last record
    // scanned, or zeroes when the file ends before the count.
    const DefinitionCache* cache = Definitions();
    auto found = cache->firstOfCode.find(code);
    if (found != cache->firstOfCode.end() && found->second <= count) {
        ReadRecord(found->second, record.bytes);
        return static_cast<int>(found->second);
    }
    ReadRecord(count, record.bytes);
    return -1;
}

namespace {

enum class Filtered { Offered, LeftOut, Missing };

// Reads protocol record `number` into the protocol buffer and applies the
// protocol filter; Missing when the file does not hold the record.
Filtered FilterProtocol(uint16_t number) {
    ComContext& c = *comContext;
    bool read = ReadRecord(number, c.curProtRecord);
    DefinitionRecord record = c.CurProtRecord();
    const PrmOptions& o = *c.prmOptions;
    ProtocolPart p = DecodeProtocol(record);
    if (o.protFilterNumber != 0 && p.protFilterWord != 0 && p.protFilterWord != o.protFilterNumber)
        return Filtered::LeftOut;
    if (o.protFilterKind != 0 && p.protKindWord != o.protFilterKind)
        return Filtered::LeftOut;
    return read ? Filtered::Offered : Filtered::Missing;
}

} // namespace

int CheckProtocolFilter(uint16_t number) {
    return FilterProtocol(number) == Filtered::LeftOut ? -1 : 0;
}

int FindProtocolRecordByCode(const DefinitionRecord& cardRecord, uint16_t code) {
    CardPart card = DecodeCard(cardRecord);
    return SearchRange(
        card.firstProtRecord, card.protRecordCount, comContext->curProtRecord,
        [code](const DefinitionRecord& r) { return r.Word(kProtKeyWordsOffset) == code; });
}

int FindProtocolRecord(const DefinitionRecord& cardRecord, const char* name) {
    CardPart card = DecodeCard(cardRecord);
    return SearchRange(card.firstProtRecord, card.protRecordCount, comContext->curProtRecord,
                       [name](const DefinitionRecord& r) { return NameEquals(r, name); });
}

int FindNetworkTypeRecord(const DefinitionRecord& cardRecord, const char* name) {
    CardPart card = DecodeCard(cardRecord);
    return SearchRange(card.firstTypeRecord, card.typeRecordCount, comContext->curTypeRecord.bytes,
                       [name](const DefinitionRecord& r) { return NameEquals(r, name); });
}

int SearchDefinitionRange(uint16_t first, uint16_t count, uint8_t* buffer,
                          const std::function<bool(const DefinitionRecord&)>& match) {
    int found = -1;
    for (uint32_t k = 0; k < count; ++k) {
        DefinitionRecord record;
        if (!ReadRecord(first + k, record.bytes))
            break;
        std::memcpy(buffer, record.bytes, kDefinitionRecordSize);
        found = 0;
        if (match(record))
            return 1;
    }
    return found;
}

void BuildCardList() {
    ComContext& c = *comContext;
    const PrmOptions& o = *c.prmOptions;
    for (int i = 0; i < o.cardListCount && i < 30; ++i) {
        uint16_t id = o.cardIdList[i];
        int recordNumber = FindDefinitionRecord(id, c.scanRecord);
        if (recordNumber < 0)
            continue;
        CardPart card = DecodeCard(c.scanRecord);
        // A first protocol record beyond the file's end offers nothing.
        if (card.protRecordCount < 1 || FilterProtocol(card.firstProtRecord) != Filtered::Offered)
            continue;
        const char* name = id < kCardNameCount ? c.cardNames[id] : "";
        bool known = false;
        for (EltList* e = c.cardList->GetFirst(); e && !known; e = c.cardList->GetNext(e))
            known = std::strcmp(static_cast<Ecarte*>(e)->cardName, name) == 0;
        if (known)
            continue;
        auto* entry = new Ecarte;
        std::snprintf(entry->cardName, sizeof(entry->cardName), "%s", name);
        entry->cardId = id;
        entry->recIndex = static_cast<uint16_t>(recordNumber);
        if (!c.cardList->LinkEnd(entry))
            delete entry;
    }
}

void BuildProtocolList() {
    ComContext& c = *comContext;
    const PrmOptions& o = *c.prmOptions;
    for (int i = 0; i < o.cardListCount && i < 30; ++i) {
        DefinitionRecord cardRecord;
        if (FindDefinitionRecord(o.cardIdList[i], cardRecord) < 0)
            continue;
        CardPart card = DecodeCard(cardRecord);
        for (uint32_t k = 0; k < card.protRecordCount; ++k) {
            Filtered filtered = FilterProtocol(static_cast<uint16_t>(card.firstProtRecord + k));
            if (filtered == Filtered::Missing)
                break; // the records end where the file ends
            if (filtered == Filtered::LeftOut)
                continue;
            char name[kDefNameSize + 1];
            c.CurProtRecord().Name(name);
            name[kProtNameMax] = '\0';
            Eprot* found = nullptr;
            EltList* after = nullptr;
            for (EltList* e = c.protList->GetFirst(); e; e = c.protList->GetNext(e)) {
                int order = std::strcmp(static_cast<Eprot*>(e)->protoName, name);
                if (order == 0) {
                    found = static_cast<Eprot*>(e);
                    break;
                }
                if (order > 0 && after == nullptr)
                    after = e;
            }
            if (found == nullptr) {
                found = new Eprot;
                std::memcpy(found->protoName, name, std::strlen(name) + 1);
                if (!c.protList->LinkBefore(found, after)) {
                    delete found;
                    continue;
                }
            }
            found->cardIds[i] = o.cardIdList[i];
        }
    }
}

namespace {
char mesTextBuffer[kMesBoxSize];
}

const char* MesText10000(int n) {
    return MesBox(kMsgAccessRead + 2 * n, mesTextBuffer);
}
const char* MesText10080(int n) {
    return MesBox(kMsgParityNone + 2 * n, mesTextBuffer);
}
