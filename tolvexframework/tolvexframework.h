// The framework's public headers in one include. Each public header adds its line here.
#pragma once

#include "tolvexframework/core/fcbase.h"
#include "tolvexframework/core/fccollection.h"
#include "tolvexframework/core/fciteratorhandler.h"
#include "tolvexframework/core/fcnumber.h"
#include "tolvexframework/core/fcsorters.h"
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/core/fcstrings.h"
#include "tolvexframework/core/tolvexframeworkversion.h"
