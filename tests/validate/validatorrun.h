// Running the built tolvex-validate as scripts/validate runs it: offscreen, its output read whole.
#pragma once

#include <string>
#include <vector>

namespace tvxvalidatetest {

struct ValidatorRun {
    int status = -1; ///< -1 when it did not end by itself with a status
    std::string out;
    std::string err;
};

/// Runs tolvex-validate with these arguments and waits for it; standard output on /dev/full when
/// fullDisk (out is then empty).
ValidatorRun RunValidator(const std::vector<std::string>& arguments, bool fullDisk = false);

} // namespace tvxvalidatetest
