#include "tests/support/commalocale.h"

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace tvxtest {

namespace {

bool HasDecimalComma() {
    return std::localeconv()->decimal_point[0] == ',';
}

} // namespace

ScopedCommaLocale::ScopedCommaLocale() : previous_(std::setlocale(LC_NUMERIC, nullptr)) {
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        active_ = HasDecimalComma();
        return;
    }
    // The locale data is loaded by setlocale, so the folder may go right after.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tvx-locale-" + std::to_string(getpid()));
    const std::string command =
        "localedef -c -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const bool made = std::system(command.c_str()) == 0;
    setenv("LOCPATH", folder.c_str(), 1);
    const bool set = made && std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    unsetenv("LOCPATH");
    std::filesystem::remove_all(folder, ignored);
    active_ = set && HasDecimalComma();
}

ScopedCommaLocale::~ScopedCommaLocale() {
    std::setlocale(LC_NUMERIC, previous_.c_str());
}

} // namespace tvxtest
