// Everything of the host interface a plug-in sees.
#pragma once

#include "kit/fsref.h"
#include "kit/fxfunctions.h"
#include "kit/fxlookup.h"
#include "kit/fxrecords.h"
#include "kit/fxtypes.h"
#include "kit/tolvexextension.h"
