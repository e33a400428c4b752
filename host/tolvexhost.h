// The C++ API of the stand-in host, for host programs and tests: the host, its documents, ID
// builders and the misuse channel. Plug-ins use the FX_ functions instead.
#pragma once

#include "host/document.h"
#include "host/documentdump.h"
#include "host/host.h"
#include "host/misuse.h"
#include "host/musicxml/musicxmlfile.h"
#include "host/recordid.h"
