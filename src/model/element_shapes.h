#pragma once
// The shapes as addressable constants, so that dealing tables can list them
// by pointer.

#include "model/element.h"

extern const Element::Type O;
extern const Element::Type Z0;
extern const Element::Type Z1;
extern const Element::Type L0;
extern const Element::Type L1;
extern const Element::Type I;
extern const Element::Type T;
extern const Element::Type Dot;
extern const Element::Type DB;
