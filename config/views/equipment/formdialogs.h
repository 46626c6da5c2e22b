#pragma once
// The builders of the equipment dialogs that have a file of their own, one
// file for the dialogs of each equipment form file. The family's list in
// eqtdialogs.cpp defines their classes from these.
#include "config/views/viewdecl.h"

namespace views {

// optiondialogs.cpp
DialogDecl BuildB303D();
DialogDecl BuildB303M();
// addressdialogs.cpp
DialogDecl BuildB303C();
DialogDecl BuildB303G();
// address5dialogs.cpp
DialogDecl BuildB303N();
DialogDecl BuildB303P();
DialogDecl BuildB303Q();
// ipaddressdialogs.cpp
DialogDecl BuildB303H();
// datatabledialogs.cpp
DialogDecl BuildB303J();
// phonedialogs.cpp
DialogDecl BuildB303K();
DialogDecl BuildB303O();
// timestampdialogs.cpp
DialogDecl BuildB303R();
DialogDecl BuildB303V();
// cardsdialogs.cpp
DialogDecl BuildB303F();
// bridgedialogs.cpp
DialogDecl BuildB303T();
// typeddialogs.cpp
DialogDecl BuildB303W();
// redundantdialogs.cpp
DialogDecl BuildB303I();
DialogDecl BuildB311();
DialogDecl BuildB312();

} // namespace views
