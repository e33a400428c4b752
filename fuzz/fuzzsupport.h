// What the fuzz targets share: a private scratch folder per process, the failure message of a
// check, and the entry point's reaction to a failed check.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tvxfuzz {

/// A folder of this process's own, in memory where the machine has /dev/shm, removed with the
/// object. path is empty when no folder could be made.
class ScratchFolder {
public:
    explicit ScratchFolder(const char* prefix) {
        const std::filesystem::path shm = "/dev/shm";
        std::error_code error;
        const std::filesystem::path base =
            std::filesystem::is_directory(shm, error) ? shm : std::filesystem::temp_directory_path();
        std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path;
};

/// Sets *why (when not null) and answers false, for a check's early returns.
inline bool Fail(std::string* why, const std::string& message) {
    if (why != nullptr)
        *why = message;
    return false;
}

/// A round-trip check over one input; on false, *why says what went wrong.
using Check = bool (*)(const uint8_t* data, size_t size, std::string* why);

/// Runs check on one input as the fuzzer's entry point: a failed check prints its reason under
/// name and aborts, which the fuzzer reports with the input.
inline int RunCheck(Check check, const char* name, const uint8_t* data, size_t size) {
    std::string why;
    if (!check(data, size, &why)) {
        std::fprintf(stderr, "%s round trip: %s\n", name, why.c_str());
        std::abort();
    }
    return 0;
}

} // namespace tvxfuzz
