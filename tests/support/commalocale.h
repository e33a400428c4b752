// A process locale whose numbers are written with a decimal comma, as a German or French user's
// is: LC_NUMERIC only, restored when the object goes. Not thread-safe (setlocale is process-wide).
#pragma once

#include <string>

namespace tvxtest {

class ScopedCommaLocale {
public:
    /// Sets LC_NUMERIC to de_DE.UTF-8 or fr_FR.UTF-8. When the machine has generated neither, one
    /// is compiled from the installed locale sources (localedef) into a folder of this process.
    ScopedCommaLocale();
    /// Puts the LC_NUMERIC back that was set before.
    ~ScopedCommaLocale();
    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

    /// false when no locale with a decimal comma could be set: the caller skips its test.
    bool Active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

} // namespace tvxtest
