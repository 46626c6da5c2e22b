#pragma once
// The unit that assembles the library out of its layers: it alone knows every
// form class of every family, fills the context's form slots with them and
// hands the model and the views their hooks into the editor when the library
// is loaded.
class ComContext;

// Fills the form slots (the form registry, with the form classes).
void CreateForms(ComContext& context);
// Deletes the controllers and every form instance, nulling their slots.
void DeleteForms(ComContext& context);
