// The staff display name the host shows (FX_AutoNumberedName_UTF16 and the host's rows): the raw
// text of the staff's full-name text block with its font, size and effect tags removed, the
// accidental tags shown as their signs, and the staff number appended when the staff numbers
// itself automatically.
#pragma once

#include "host/document.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tvxhost {

/// The text with "^font...(...)", "^Font...", "^size(...)" and "^nfx(...)" removed, "^^" shown as
/// "^", "^flat()" as U+266D and "^sharp()" as U+266F; other tags stay. A tag left open at the end
/// is dropped.
std::u16string RenderDisplayName(std::u16string_view rawText);

/// The name of text block textBlock rendered for staff `staff`, with " N" when the staff numbers
/// itself. Empty when the staff or the text block is missing or the text renders empty.
std::u16string StaffDisplayName(const Document& document, int16_t textBlock, int16_t staff);

/// The staff's own full name (its record's full-name text block) as UTF-8; "" without one.
std::string StaffFullName(const Document& document, int16_t staff);

} // namespace tvxhost
