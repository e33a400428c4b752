/*
 * Trims the pair's own copies, leaving the caller's strings as given.
 */
#include "tolvexframework/settings/fcsettingspair.h"

FCSettingsPair::FCSettingsPair(FCString* key, FCString* value) {
    _key.SetString(key);
    _value.SetString(value);
    _key.TrimWhitespace();
    _value.TrimWhitespace();
}
