// The subcommands of tolvex-validate, one source file each. Each takes the arguments after its
// name and returns the process's exit status: 0 every case passed, 1 a case failed, 3 a usage
// error, 4 a file or folder that could not be read or written.
#pragma once

namespace tvxvalidate {

/// `option-files --count N --seed S [--dir D]` (optionfiles.cpp).
int RunOptionFiles(int argc, char** argv);

} // namespace tvxvalidate
