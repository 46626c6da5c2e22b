#pragma once
// The form kit's face: what the floors above (the editor, the equipment forms,
// the library) may include from config/editor/kit. A floor above includes this
// header or one of the headers it lists, and no other header of the kit
// (tests/config/layering checks it).
//
// The root of every form (`FormRoot`: the run of a form over its dialog, the
// level parameters) and the table-driven form base (`formkit::Field`, the
// mapping and bounds rows and their loops).
#include "config/editor/kit/formkit.h"
#include "config/editor/kit/formroot.h"
// What the network, equipment and frame forms share: the family form's apply
// and navigation (`FamilyForm`), the answers alike over a family's controller
// interface, the level-parameter record and its radix switch.
#include "config/editor/kit/familyform.h"
#include "config/editor/kit/familyops.h"
#include "config/editor/kit/levelparams.h"
// The registry's look-ups that the kit's runs use (`levelForms`), which the
// editor installs at start; the texts the project file's code page cannot
// hold; the project's own message numbers; a text a form keeps beside its
// control (`KeptText`).
#include "config/editor/kit/levelforms.h"
#include "config/editor/kit/lostcharacters.h"
#include "config/editor/kit/keptext.h"
#include "config/editor/kit/projectmessages.h"
