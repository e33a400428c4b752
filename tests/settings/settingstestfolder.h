// A temporary folder for one test, removed with everything in it afterwards, and small file helpers.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

// Owns one folder on disk for as long as the object lives.
class SettingsTestFolder {
public:
    SettingsTestFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tvxsettings-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so it needs a writable buffer. If it fails, the
        // path stays empty.
        if (mkdtemp(pattern.data()) != nullptr) {
            _path = pattern;
        }
    }
    ~SettingsTestFolder() {
        std::error_code ignored;
        // An empty path means that no folder was made, so nothing is removed. The error code form
        // keeps the destructor from throwing.
        if (!_path.empty()) {
            std::filesystem::remove_all(_path, ignored);
        }
    }
    // A copy would remove the same folder when it died, under the object still using it.
    SettingsTestFolder(const SettingsTestFolder&) = delete;
    SettingsTestFolder& operator=(const SettingsTestFolder&) = delete;

    const std::string& Path() const { return _path; }
    std::string File(const std::string& name) const { return _path + "/" + name; }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }
    // A missing file reads as an empty string; Exists tells the two apart.
    std::string Read(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    /// Names of everything in the folder, hidden files included.
    std::set<std::string> Entries() const {
        // The set makes comparisons independent of directory order.
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(_path)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

private:
    std::string _path;
};
