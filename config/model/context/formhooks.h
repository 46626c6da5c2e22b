#pragma once
// What the model hands to the editor's forms while it works: hooks that the
// editor installs at start. A hook left null is not called, and the model goes
// on without the forms.
#include <cstdint>

class ComContext;

struct FormHooks {
    // A context is built: fills its form slots and controllers. Without it the
    // context has no forms.
    void (*createForms)(ComContext& context) = nullptr;
    // A context is destroyed: deletes the controllers and every form instance,
    // nulling their slots.
    void (*deleteForms)(ComContext& context) = nullptr;
    // The loader read a network; its protocol record is in the context's
    // protocol buffer.
    void (*networkLoaded)(ComContext& context) = nullptr;
    // The loader read the link name of a frame (terminated, 20 characters at most): the
    // frame form takes it, and answers the type id that the frame element takes.
    uint16_t (*frameLoaded)(ComContext& context, const char (&frameName)[21]) = nullptr;
};

inline FormHooks formHooks;
