#pragma once
// A header of the model that its face does not list.
struct Hidden {};
