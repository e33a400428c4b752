// A file's bytes read or written whole, for tests: the one way tests look at what a program wrote
// and lay down what it reads. Reading a missing file gives ""; a test asserts what it expects of
// the contents, not of the reading. Any thread.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace tvxtest {

/// Every byte of the file at path; "" when it cannot be opened.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Replaces the file at path with bytes (made when missing).
inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace tvxtest
