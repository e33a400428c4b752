// The host interface as the tests call it: the FX_ functions declared with C linkage straight
// from the kit's list, as the stand-in host defines them.
#pragma once

#include "kit/fxfunctionlist.h"

#define TVX_FX_DECLARE(ret, name, params, args) extern "C" ret name params;
TVX_FX_FUNCTIONS(TVX_FX_DECLARE)
#undef TVX_FX_DECLARE
