/*
 * Gives each test a new ComContext in the global comContext and lets it hang named elements in
 * that context's tree with Add and AddFrame. The kernel and journal doubles are global too, so the
 * kernel is reset before and after a test and the journal is cleared in setup.
 */
#pragma once
// A context with a hand-built tree, for the declaration and state tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "host/journal/testing.h"
#include "host/qxkrnl/testing.h"

class TreeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        kernel::testing::Reset();
        kernel::testing::SetGblStr(43, "Etat");
        kernel::testing::SetGblStr(44, "EtatComp");
        comContext = new ComContext;
        // Cleared last, so nothing journaled while the context was built can reach a test's
        // expectations.
        journal::testing::Clear();
    }
    void TearDown() override {
        delete comContext;
        comContext = nullptr;
        kernel::testing::Reset();
    }
    Arbre& Tree() { return comContext->arbre->arbre; }
    template <class T> T* Add(BaseLinkList* list, const char* name) {
        auto* e = new T;
        e->eaName = name;
        Tree().LinkEltEnd(e, list);
        return e;
    }
    Etrame* AddFrame(Eeqt* eqt, const char* name, uint16_t lien, uint16_t cyclic,
                     uint16_t cyclicMode, uint16_t read, uint16_t write) {
        auto* f = Add<Etrame>(&eqt->GetChildren(), name);
        f->lienPtr = new Elien;
        f->lienPtr->lienNumber = lien;
        f->memPtr = new Emem;
        // The same Elien and Emem are reached through the frame and through the context's two
        // lists, so a change made by one way shows by the other.
        comContext->lienMemLists->lienList->LinkEnd(f->lienPtr);
        comContext->lienMemLists->memList->LinkEnd(f->memPtr);
        f->cyclic = cyclic;
        f->cyclicMode = cyclicMode;
        f->readAccess = read;
        f->writeAccess = write;
        return f;
    }
    static std::vector<std::string> JournalLines() {
        std::vector<std::string> lines;
        for (const auto& e : journal::testing::Events())
            lines.push_back(e.Line());
        return lines;
    }
};
