/*
 * Builds and tears down the one context object the model works through, and defines the global
 * pointer to it with the shared text buffers. The constructor fills the reference tables, then
 * creates the tree and lists, lets the form hooks add their objects, and last makes the error
 * reporter and line lists. The destructor releases what the constructor allocated. Code needing
 * the configuration tree starts from the first environment, which can be null.
 */
#include "config/model/context/context.h"

#include <cstring>

#include "config/model/context/formhooks.h"
#include "config/model/context/hostmessages.h"
#include "config/model/tree/names.h"
#include "config/model/context/sharedops.h"
#include "host/qxuiu/messages.h"

ComContext* comContext = nullptr;
char lineBuffer[kLineBufferSize];
char titleBuffer[kTextBufferSize];
char formatBuffer[kTextBufferSize];
char textBuffer[kTextBufferSize];

void ErrorReporter::Show(const char* text) {
    char title[kMesBoxSize];
    MesBox(kMsgDefinitionFilesTitle, title);
    boitepb(title, text, mainWnd_);
}

namespace {

// N is deduced from both arguments, so a list with more or fewer texts than the table has rows
// does not compile.
template <size_t N, size_t M> void FillTexts(char (&table)[N][M], const char* const (&values)[N]) {
    for (size_t i = 0; i < N; ++i)
        SetField(table[i], values[i]);
}

} // namespace

ComContext::ComContext() {
    // 1. Every field starts zeroed (member initialisers); the main window.
    mainWnd = uiuGetMainWnd();
    // 2. Reference tables.
    static const int32_t kBauds[12] = {0,    50,   75,   150,  300,   600,
                                       1200, 2400, 4800, 9600, 19200, 38400};
    // The byte count is that of the member, so the local table must be no smaller than it.
    std::memcpy(baudRates, kBauds, sizeof(baudRates));
    FillTexts(stopBits, {"0", "1", "1.5", "2"});
    FillTexts(cardAddresses, {"A000", "A400", "A800", "AC00", "B400", "B800", "C000", "C400",
                              "C800", "CC00", "D000", "D400", "D800"});
    static const int32_t kInterrupts[4] = {3, 4, 5, 7};
    std::memcpy(interrupts, kInterrupts, sizeof(interrupts));
    FillTexts(ioPorts, {"200h", "210h", "220h", "230h", "240h", "250h", "260h", "270h", "280h",
                        "290h", "2A0h", "2E0h", "300h", "330h", "340h", "350h", "360h"});
    // 3. Card names: entry k is message 12000 + 2(k - 1), cut to 30.
    for (int k = 1; k < kCardNameCount; ++k) {
        char text[kMesBoxSize];
        MesBox(kMsgCardNameBase + 2 * (k - 1), text);
        SetField(cardNames[k], text);
    }
    // 4. Options block, item widths, number bases.
    prmOptions = new PrmOptions{};
    static const uint32_t kItemBits[6] = {1, 8, 16, 32, 32, 0};
    std::memcpy(itemBits, kItemBits, sizeof(itemBits));
    radixBase[1] = 10;
    radixBase[2] = 16;
    // 5. Tree, list pair, protocol, card and zone-type lists.
    arbre = new ComTree;
    lienMemLists = new LienMemLists;
    protList = new LinkList(kMaxListCount);
    cardList = new LinkList(kMaxListCount);
    zoneTypeList = new LinkList(kMaxListCount);
    // 6. Controllers and forms.
    if (formHooks.createForms != nullptr)
        formHooks.createForms(*this);
    // 7. Error reporter, then the four line lists.
    errorReporter = new ErrorReporter(mainWnd);
    // The error reporter and these four lists are made after the createForms hook has run, so the
    // hook must not use them; the tree and the lists of step 5 already exist for it.
    boardLines = new LinkList(kMaxListCount);
    networkLines = new LinkList(kMaxListCount);
    eqtLines = new LinkList(kMaxListCount);
    frameLines = new LinkList(kMaxListCount);
}

ComContext::~ComContext() {
    delete prmOptions;
    prmOptions = nullptr;
    // The forms go while the tree and the lists still exist, but the options block is already gone
    // and its pointer null.
    if (formHooks.deleteForms != nullptr)
        formHooks.deleteForms(*this);
    delete errorReporter;
    errorReporter = nullptr;
    // Looping over the addresses of the members lets the pointers themselves be cleared, not
    // copies of them.
    for (LinkList** list : {&protList, &cardList, &zoneTypeList}) {
        delete *list;
        *list = nullptr;
    }
    delete lienMemLists;
    lienMemLists = nullptr;
    delete arbre;
    arbre = nullptr;
    for (LinkList** list : {&boardLines, &networkLines, &eqtLines, &frameLines}) {
        delete *list;
        *list = nullptr;
    }
}

// Returns a copy of the bytes, so the caller's record stays as it was when `curProtRecord` is
// filled again.
DefinitionRecord ComContext::CurProtRecord() const {
    DefinitionRecord record;
    std::memcpy(record.bytes, curProtRecord, kDefinitionRecordSize);
    return record;
}

Eenv* FirstEnvironment() {
    if (comContext == nullptr || comContext->arbre == nullptr)
        return nullptr;
    // The cast gives null both for an empty root and for a first child that is not an Eenv, so
    // callers have a single null test to make.
    return dynamic_cast<Eenv*>(comContext->arbre->arbre.GetRoot().GetFirst());
}
