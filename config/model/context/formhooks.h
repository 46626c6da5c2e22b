#pragma once
// What the model hands to the editor's forms while it works: hooks that the
// editor installs at start. A hook left null is not called, and the model goes
// on without the forms.
#include <cstdint>

class ComContext;

struct FormHooks {
    // The loader read a network; its protocol record is in the context's
    // protocol buffer.
    void (*networkLoaded)(ComContext& context) = nullptr;
    // The loader read the link name of a frame (terminated, 20 characters at most): the
    // frame form takes it, and answers the type id that the frame element takes.
    uint16_t (*frameLoaded)(ComContext& context, const char (&frameName)[21]) = nullptr;
};

inline FormHooks formHooks;
