#pragma once
// The facts each dialog's template fixes, typed from the templates' tables
// apart from the declarations: one list per family of dialogs.
#include <string>
#include <utility>
#include <vector>

#include "config/views/validator.h"

// Builder counts: check box, edit, -, list, -, group box, fixed text, push
// button, radio group, combo, -, -, -, bound text.

std::vector<views::DialogFacts> NetworkFacts();
std::vector<views::DialogFacts> EquipmentFacts();
std::vector<views::DialogFacts> FrameFacts();
std::vector<views::DialogFacts> ZoneFacts();
// The main window, the new-network dialog and the level-parameter dialog.
std::vector<views::DialogFacts> WindowFacts();

// A network dialog's facts: every network dialog has the enable pass, one
// default button and Escape on its close button.
views::DialogFacts NetFacts(const char* className, int templateNumber, int lastId,
                            const std::vector<int>& counts, int lastCallback, int closeButton,
                            std::vector<std::pair<std::string, int>> labels);
// The facts of the network dialog that the validator's refusals start from.
views::DialogFacts FactsB302B();
