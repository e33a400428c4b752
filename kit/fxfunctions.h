// The FX_ functions as the plug-in calls them. Each forwards to the host function of the same name,
// looked up once by the kit (fxlookup.h); a function the host does not provide answers 0 (null for
// pointers) and does nothing. See fxfunctionlist.h for every function's contract.
#pragma once

#include "kit/fxfunctionlist.h"

#define TVX_FX_DECLARE(ret, name, params, args) ret name params;
TVX_FX_FUNCTIONS(TVX_FX_DECLARE)
#undef TVX_FX_DECLARE
