#pragma once
// The zone form of protocol 211 with equipment of types 2 and 9, over B305F:
// the plain zone dialog with the address coding of double-word and float
// frames, kept in the frame form's coding word.
#include "config/editor/zone/fbase_adr.h"

class FADR10 : public FBASE_ADR {
public:
    const char* ClassName() const override { return "FADR10"; }
    void CreateBox(CWnd* parent) override;
    // The base; the coding and its inversion from the frame form's word.
    void InitRecord() override;
    // The base; the coding group hidden for the kinds without one.
    void SetCodingTexts() override;
    // The base store, then the coding word.
    int ApplyZone() override;

    // Whether the frame's kind has an address coding (double words, floats).
    bool HasCoding() const;
};
