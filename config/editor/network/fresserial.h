#pragma once
// The serial network forms beside the default one: FRES12 (protocol 13, whose
// real protocol number the user types, with the choice of the built-in serial
// port) and FRES13 (the computer's address and the number of addresses).
#include "config/editor/network/fres.h"
#include "config/model/context/hostmessages.h"

class FRES12 : public FRES {
public:
    const char* ClassName() const override { return "FRES12"; }
    void CreateBox(CWnd* parent) override;
    void LoadFromNode() override;
    void SetDefaults() override;
    int Validate(int interactive) override;
    void StoreToNode() override;
};

class FRES13 : public FRES {
public:
    const char* ClassName() const override { return "FRES13"; }
    void CreateBox(CWnd* parent) override;
    void LoadFromNode() override;
    void SetDefaults() override;
    // The base's validation, and the two address words within 16 bits (90700).
    int Validate(int interactive) override;
    void StoreToNode() override;
};
