/*
 * Builds and frees what the elements own on the heap, clearing each pointer after deletion.
 */
#include "config/model/elements.h"

#include <cstring>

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

// The count is zeroed with the array, so a second call, as from the destructor, deletes only null.
void Eeqt::ReleasePaths() {
    delete[] redPaths;
    redPaths = nullptr;
    nbRedPaths = 0;
}

CHAINE::CHAINE(const char* line) {
    // A null line gives an empty text: n is 0 and one byte is allocated.
    size_t n = line ? std::strlen(line) : 0;
    text = new char[n + 1];
    std::memcpy(text, line ? line : "", n);
    text[n] = '\0';
}

CHAINE::~CHAINE() {
    delete[] text;
    text = nullptr;
}

LienMemLists::LienMemLists()
    : lienList(new LinkList(kMaxListCount)), memList(new LinkList(kMaxListCount)) {}

LienMemLists::~LienMemLists() {
    // Purge dereferences both lists, so it runs before either is deleted.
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
