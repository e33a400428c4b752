/*
 * Loads the plug-in's shared library and drives it through its exported functions. Load must
 * succeed before Start, because Start calls the function pointers that Load fills in. Invoke and
 * Terminate act only after Start has succeeded, and the destructor ends the plug-in before closing
 * the library.
 */
#include "apps/mirrex/pluginbundle.h"

#include <QCoreApplication>
#include <QString>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>

namespace mirrex {

namespace {

// Records only the first name that fails, so a series of calls can share one missing string and be
// checked once at the end.
template <typename F> bool Resolve(void* handle, const char* name, F* out, std::string* missing) {
    *out = reinterpret_cast<F>(dlsym(handle, name));
    if (*out == nullptr && missing->empty()) {
        *missing = name;
    }
    return *out != nullptr;
}

} // namespace

PluginBundle::~PluginBundle() {
    // terminate_ points into the library, so it must run before dlclose.
    Terminate();
    if (handle_ != nullptr) {
        // Widgets the tool deleted later must go while its code is still mapped.
        QCoreApplication::sendPostedEvents(nullptr, 0);
        dlclose(handle_);
    }
}

std::string PluginBundle::DefaultPath() {
    std::error_code error;
    // On Linux this links to the running executable, so the bundle is looked for beside it
    // whatever the working directory.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return "qxmirrex.so";
    }
    return (self.parent_path() / "qxmirrex.so").string();
}

bool PluginBundle::Load(const std::string& path, std::string* error) {
    if (!std::filesystem::exists(path)) {
        *error = path + ": no plug-in bundle there";
        return false;
    }
    // RTLD_NOW makes unresolved functions fail here rather than at a later call; RTLD_LOCAL keeps
    // the bundle's symbols from serving libraries loaded afterwards.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* reason = dlerror();
        *error =
            path + ": cannot load the plug-in bundle: " + (reason != nullptr ? reason : "unknown reason");
        return false;
    }
    std::string missing;
    Resolve(handle_, "Ext_getversion", &getVersion_, &missing);
    Resolve(handle_, "Ext_init", &init_, &missing);
    Resolve(handle_, "Ext_enumerate", &enumerate_, &missing);
    Resolve(handle_, "Ext_enumerate_UTF16", &enumerateUtf16_, &missing);
    Resolve(handle_, "Ext_invoke", &invoke_, &missing);
    Resolve(handle_, "Ext_getmenustatus", &menuStatus_, &missing);
    Resolve(handle_, "Ext_terminate", &terminate_, &missing);
    if (!missing.empty()) {
        *error = path + ": not a plug-in bundle: it exports no " + missing;
        return false;
    }
    return true;
}

bool PluginBundle::Start(uint32_t hostVersion, std::string* error) {
    getVersion_(hostVersion);
    uint8_t flags = 0;
    init_(nullptr, &flags);
    menuText_.clear();
    // From this version on the menu text is read as UTF-16, below it as bytes. Both reads are
    // bounded, in case no zero ends the text.
    if (hostVersion >= 0x11000000) {
        TVXMENUENTRY_UTF16 entry{};
        if (enumerateUtf16_(nullptr, 0, &entry) != 0) {
            qsizetype length = 0;
            while (length < 128 && entry.menuText[length] != 0) {
                ++length;
            }
            menuText_ =
                QString::fromUtf16(reinterpret_cast<const char16_t*>(entry.menuText), length).toStdString();
        }
    } else {
        TVXMENUENTRY entry{};
        if (enumerate_(nullptr, 0, &entry) != 0) {
            menuText_.assign(entry.menuText, strnlen(entry.menuText, sizeof entry.menuText));
        }
    }
    if (menuText_.empty() || menuStatus_() == 0) {
        *error = "the plug-in bundle offers no menu entry";
        return false;
    }
    started_ = true;
    return true;
}

void PluginBundle::Invoke() {
    if (started_) {
        invoke_(nullptr);
    }
}

void PluginBundle::Terminate() {
    if (started_) {
        // Cleared before the call, so a second Terminate, such as the destructor's, does nothing.
        started_ = false;
        terminate_();
    }
}

} // namespace mirrex
