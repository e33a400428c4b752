// The staff display name the host shows (FX_AutoNumberedName_UTF16): the raw text of the staff's
// full-name text block with its font, size and effect tags removed, the accidental tags shown as
// their signs, and the staff number appended when the staff numbers itself automatically.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tvxhost {

/// The text with "^font...(...)", "^Font...", "^size(...)" and "^nfx(...)" removed, "^^" shown as
/// "^", "^flat()" as U+266D and "^sharp()" as U+266F; other tags stay. A tag left open at the end
/// is dropped.
std::u16string RenderDisplayName(std::u16string_view rawText);

} // namespace tvxhost
