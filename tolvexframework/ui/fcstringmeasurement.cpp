// FCString's measurement units: distances in EVPUs (288 to the inch) written in a display unit and
// read back from what a user typed, with an optional unit suffix.
//
// Unit codes: 0 the document's unit (general preferences), 1 EVPUs, 2 inches, 3 centimetres,
// 4 points, 5 picas (written "3p1.5"), 6 spaces, 100 millimetres (reading only). Writing and
// reading use different centimetre factors (113.38583 and 113.4); both are fixed.
//
// FCString declares them in core, but they need the document's general preferences (data) and the
// user's decimal separator (the UI services), so they are defined here, in the layer above both.
#include "tolvexframework/core/fcstring.h"

#include "tolvexframework/data/fcgeneralprefs.h"
#include "tolvexframework/ui/fcui.h"

#include <climits>
#include <cmath>

namespace {

enum : short {
    kUnitDocument = 0,
    kUnitEVPUs = 1,
    kUnitInches = 2,
    kUnitCentimeters = 3,
    kUnitPoints = 4,
    kUnitPicas = 5,
    kUnitSpaces = 6,
    kUnitMillimeters = 100
};

// The unit a document's general preferences name. A document whose preferences cannot be read
// works in EVPUs, the unit distances are stored in, so that fields still show and read them.
short DocumentUnit() {
    FCGeneralPrefs prefs;
    if (!prefs.Load(1)) {
        return kUnitEVPUs;
    }
    return prefs.GetMeasurementUnit();
}

// Cuts the text at most maxDigits units after its first "." (dropping, not rounding), then strips
// trailing zeros and a point left at the end. A text without a point stays as it is.
void TrimDecimals(FCString* text, int maxDigits) {
    const int point = text->FindFirst(".");
    if (point < 0) {
        return;
    }
    const int keep = point + 1 + maxDigits;
    if (text->GetLength() > keep) {
        text->DeleteCharactersAt(static_cast<unsigned long>(keep),
                                 static_cast<unsigned long>(text->GetLength() - keep));
    }
    while (text->GetLength() > point + 1 && text->GetItemAt(text->GetLength() - 1) == '0') {
        text->DeleteCharacterAt(-1);
    }
    if (text->GetLength() == point + 1) {
        text->DeleteCharacterAt(-1);
    }
}

// Replaces every occurrence of find's units by with's units, left to right. An empty find changes
// nothing.
void ReplaceUnits(FCString* text, FCString* find, FCString* with) {
    const int findLength = find->GetLength();
    if (findLength == 0) {
        return;
    }
    FCString result;
    int i = 0;
    for (;;) {
        const int found = text->CalcStringPosFrom(find, static_cast<unsigned long>(i));
        const int end = found < 0 ? text->GetLength() : found;
        for (; i < end; ++i) {
            result.AppendCharacter(text->GetItemAt(i));
        }
        if (found < 0) {
            break;
        }
        result.AppendString(with);
        i += findLength;
    }
    text->SetString(&result);
}

void UserDecimalSeparator(FCString* separator) {
    FCUI ui(nullptr);
    ui.GetDecimalSeparator(separator);
}

struct UnitSuffix {
    const char* suffix;
    short unit;
};

// Tried in this order; the first that ends the text wins, so longer words come before their
// abbreviations and the one-letter forms come last.
constexpr UnitSuffix kSuffixes[] = {{"EVPUs", kUnitEVPUs},    {"evpus", kUnitEVPUs},
                                    {"inches", kUnitInches},  {"inch", kUnitInches},
                                    {"in", kUnitInches},      {"centimeters", kUnitCentimeters},
                                    {"cm", kUnitCentimeters}, {"millimeters", kUnitMillimeters},
                                    {"mm", kUnitMillimeters}, {"picas", kUnitPicas},
                                    {"points", kUnitPoints},  {"pts", kUnitPoints},
                                    {"spaces", kUnitSpaces},  {"sp", kUnitSpaces},
                                    {"e", kUnitEVPUs},        {"i", kUnitInches},
                                    {"''", kUnitInches},      {"c", kUnitCentimeters},
                                    {"pt", kUnitPoints},      {"p", kUnitPicas},
                                    {"s", kUnitSpaces}};

// When the text ends with a unit suffix (or the suffix and a "."), cuts it off and answers its
// unit; else answers fallback and leaves the text.
short TakeUnitSuffix(FCString* text, short fallback) {
    for (const UnitSuffix& entry : kSuffixes) {
        FCString dotted(entry.suffix);
        dotted.AppendCString(".");
        int cut = 0;
        if (text->EndsWith(entry.suffix)) {
            cut = FCString(entry.suffix).GetLength();
        } else if (text->EndsWith(dotted.GetCString())) {
            cut = dotted.GetLength();
        } else {
            continue;
        }
        text->DeleteCharactersAt(static_cast<unsigned long>(text->GetLength() - cut),
                                 static_cast<unsigned long>(cut));
        text->TrimWhitespace();
        return entry.unit;
    }
    return fallback;
}

// Whether the first non-blank unit of the text is a "-".
bool StartsNegative(FCString* text) {
    for (int i = 0; i < text->GetLength(); ++i) {
        if (!text->IsWhitespace(static_cast<unsigned long>(i))) {
            return text->GetItemAt(i) == '-';
        }
    }
    return false;
}

// Picas and points, "3p6": both parts take the sign written before the picas, so that "-3p1.5"
// (as SetMeasurement writes -150 EVPUs) reads back as -150 and not as -144 + 6.
float ReadPicas(FCString* text) {
    const int p = text->FindFirst("p");
    if (p < 0) {
        return text->GetFloat(0) * 48.0f;
    }
    FCString picasPart;
    FCString pointsPart;
    text->MakeSubString(0, static_cast<unsigned long>(p), &picasPart);
    text->MakeSubString(static_cast<unsigned long>(p + 1), static_cast<unsigned long>(text->GetLength()),
                        &pointsPart);
    const float picas = picasPart.GetFloat(0) * 48.0f;
    const float points = pointsPart.GetFloat(0) * 4.0f;
    return StartsNegative(&picasPart) ? picas - points : picas + points;
}

} // namespace

// The digits are written with AppendFloat, "%f" in the C locale whatever the process locale, so
// that the trimming and the pica cut find their "."; the user's separator replaces it at the end.
void FCString::SetMeasurement(float value, short unit) {
    Clear();
    if (unit == kUnitDocument) {
        unit = DocumentUnit();
    }
    int maxDigits = 0;
    switch (unit) {
    case kUnitEVPUs:
        // Whole values as integers; the int range check keeps the conversion defined.
        if (std::round(value) == value && value >= float(INT_MIN) && value < -float(INT_MIN)) {
            SetInteger(static_cast<int>(value));
        } else {
            AppendFloat(value);
        }
        maxDigits = 2;
        break;
    case kUnitInches:
        AppendFloat(value / 288.0f);
        maxDigits = 5;
        break;
    case kUnitCentimeters:
        AppendFloat(value * 100000.0f / 11338583.0f);
        maxDigits = 5;
        break;
    case kUnitPoints:
        AppendFloat(value * 0.25f);
        maxDigits = 2;
        break;
    case kUnitPicas: {
        const float picas = value / 48.0f;
        AppendFloat(picas);
        const int point = FindFirst(".");
        if (point >= 0) {
            DeleteCharactersAt(static_cast<unsigned long>(point),
                               static_cast<unsigned long>(GetLength() - point));
        }
        AppendCString("p");
        FCString points;
        points.AppendFloat((value - std::trunc(picas) * 48.0f) * 0.25f);
        if (points.GetItemAt(0) == '-') {
            points.DeleteCharacterAt(0);
        }
        AppendString(&points);
        maxDigits = 2;
        break;
    }
    case kUnitSpaces:
        AppendFloat(value / 24.0f);
        maxDigits = 5;
        break;
    default:
        // No writer for this unit: the text stays empty.
        return;
    }
    TrimDecimals(this, maxDigits);

    FCString separator;
    UserDecimalSeparator(&separator);
    if (!separator.IsEmpty() && !separator.IsEqualCString(".")) {
        FCString point(".");
        ReplaceUnits(this, &point, &separator);
    }
}

float FCString::GetMeasurement(short unit) {
    FCString text(*this);
    // The user's own separator (when it is neither "." nor ",") is read as the point too, so that
    // what SetMeasurement wrote in such a locale reads back.
    FCString separator;
    UserDecimalSeparator(&separator);
    if (!separator.IsEmpty() && !separator.IsEqualCString(".") && !separator.IsEqualCString(",")) {
        FCString point(".");
        ReplaceUnits(&text, &separator, &point);
    }
    text.Replace(",", ".");
    text.TrimWhitespace();
    if (unit == kUnitDocument) {
        unit = DocumentUnit();
    }
    unit = TakeUnitSuffix(&text, unit);

    const float value = text.GetFloat(0);
    float result = 0.0f;
    switch (unit) {
    case kUnitEVPUs:
        result = value;
        break;
    case kUnitInches:
        result = value * 288.0f;
        break;
    case kUnitCentimeters:
        result = value * 1134.0f / 10.0f;
        break;
    case kUnitPoints:
        result = value * 4.0f;
        break;
    case kUnitPicas:
        result = ReadPicas(&text);
        break;
    case kUnitSpaces:
        result = value * 24.0f;
        break;
    case kUnitMillimeters:
        result = value * 1134.0f / 100.0f;
        break;
    default:
        return 0.0f;
    }
    // "nan", "inf" and overflowing digits are no distance; callers clamp what they read and
    // cannot clamp a NaN.
    return std::isfinite(result) ? result : 0.0f;
}
