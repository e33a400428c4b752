// The C++ API of the stand-in host, for host programs and tests: the host, its documents, their
// rows and notation, MusicXML in and out, ID builders and the misuse channel. Plug-ins use the FX_ functions
// instead.
#pragma once

#include "host/document.h"
#include "host/editchanges.h"
#include "host/host.h"
#include "host/misuse.h"
#include "host/musicxml/musicxmlfile.h"
#include "host/notation.h"
#include "host/noterows.h"
#include "host/recordid.h"
