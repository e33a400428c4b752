#include "hostdriver/pluginbundle.h"

#include "host/host.h"
#include "util/filehandle.h"
#include "util/regularfile.h"
#include "util/utf.h"

#include <QCoreApplication>
#include <QEvent>
#include <QString>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>

namespace tvxdriver {

namespace {

// The host reads the UTF-16 menu records from this version on.
constexpr uint32_t kUtf16HostVersion = 0x11000000;

template <typename F> void Resolve(void* handle, const char* name, F* out, std::string* missing) {
    *out = reinterpret_cast<F>(dlsym(handle, name));
    // The first name that fails is kept, so Load can resolve all seven and test one string
    // afterwards.
    if (*out == nullptr && missing->empty()) {
        *missing = name;
    }
}

// A field is read to its terminator or its end, whichever comes first: a bundle that fills a
// field to the brim must not make the host read into the next one.
std::string EightBitField(const char (&field)[64]) {
    return std::string(field, strnlen(field, sizeof field));
}

std::string Utf16Field(const uint16_t (&field)[128]) {
    std::u16string units;
    for (size_t i = 0; i < std::size(field) && field[i] != 0; ++i) {
        units.push_back(char16_t(field[i]));
    }
    std::string text;
    tvxutil::Utf16ToUtf8(units, tvxutil::BadInput::Replace, &text);
    return text;
}

// The shared objects the process has loaded, by the names the loader knows them by.
std::set<std::string> LoadedObjects() {
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
                static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
            }
            return 0;
        },
        &names);
    return names;
}

// The libraries a bundle brought in are the system's, shared with the host's own toolkit, and stay
// for the life of the process: they register with libraries that stay (Qt's registry of types
// keeps where each type's library has it), so unloading them with the bundle would leave those
// pointing into unmapped code. The bundle's own file is not kept.
void KeepLibrariesBroughtIn(const std::set<std::string>& before, void* bundle) {
    link_map* own = nullptr;
    if (dlinfo(bundle, RTLD_DI_LINKMAP, &own) != 0) {
        own = nullptr;
    }
    for (const std::string& name : LoadedObjects()) {
        if (before.count(name) != 0 || (own != nullptr && name == own->l_name)) {
            continue;
        }
        // Already loaded: the call only marks it never to be unloaded, and takes a reference that
        // is given back at once.
        if (void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) {
            dlclose(library);
        }
    }
}

} // namespace

PluginBundle::~PluginBundle() {
    Unload();
}

std::string PluginBundle::BesideExecutable(const std::string& fileName) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return fileName;
    }
    return (self.parent_path() / fileName).string();
}

bool PluginBundle::Load(const std::string& path, std::string* error) {
    Unload();
    std::error_code failure;
    if (path.empty() || !std::filesystem::exists(path, failure)) {
        *error = path + ": no plug-in bundle there";
        return false;
    }
    // A FIFO in the bundle's place would hold the loader's open until someone writes to it, and a
    // device would be read without end: the file is opened without waiting and its kind taken
    // from what was opened. (The loader is then given the name, not that descriptor: a bundle
    // finds its own libraries from where its name says it lies.)
    if (const tvxutil::RegularOpen file = tvxutil::OpenRegular(path, O_RDONLY); !file.file.IsOpen()) {
        *error = path + ": cannot load the plug-in bundle: " +
                 (file.kind != nullptr ? "it is " + std::string(file.kind) + ", not a regular file"
                                       : std::string(std::strerror(file.errnum)));
        return false;
    }
    // dlopen looks a name without a slash up in the library path instead of the working folder:
    // the file the user named is the one loaded.
    const std::filesystem::path absolute = std::filesystem::absolute(path, failure);
    const std::set<std::string> before = LoadedObjects();
    void* handle = dlopen((failure ? path : absolute.string()).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        *error =
            path + ": cannot load the plug-in bundle: " + (reason != nullptr ? reason : "unknown reason");
        return false;
    }
    KeepLibrariesBroughtIn(before, handle);
    BundleEntries entries;
    std::string missing;
    Resolve(handle, "Ext_getversion", &entries.getVersion, &missing);
    Resolve(handle, "Ext_init", &entries.init, &missing);
    Resolve(handle, "Ext_enumerate", &entries.enumerate, &missing);
    Resolve(handle, "Ext_enumerate_UTF16", &entries.enumerateUtf16, &missing);
    Resolve(handle, "Ext_invoke", &entries.invoke, &missing);
    Resolve(handle, "Ext_getmenustatus", &entries.menuStatus, &missing);
    Resolve(handle, "Ext_terminate", &entries.terminate, &missing);
    if (!missing.empty()) {
        dlclose(handle);
        *error = path + ": not a plug-in bundle: it exports no " + missing;
        return false;
    }
    handle_ = handle;
    path_ = path;
    entries_ = entries;
    return true;
}

bool PluginBundle::Start(std::string* error) {
    if (!Loaded()) {
        *error = "no plug-in bundle is loaded";
        return false;
    }
    const uint32_t hostVersion = tvxhost::Host::Instance().Version();
    interfaceVersion_ = entries_.getVersion(hostVersion);
    uint8_t flags = 0;
    if (entries_.init(nullptr, &flags) == 0) {
        // A refused restart blocks Invoke, but needsTerminate_ keeps its value, so an earlier
        // successful start still gets its terminate.
        started_ = false;
        *error = path_ + ": the plug-in refused its initialisation";
        return false;
    }
    // Set as soon as the initialisation succeeds, so the terminate is owed even if the menu turns
    // out to be empty.
    needsTerminate_ = true;
    menuEntries_.clear();
    // The index is passed as int16_t, which bounds the loop; the int counter can step past 32767
    // without overflow. The first zero answer ends the list: entries at 0 and 1 and a zero at 2
    // give two entries.
    for (int index = 0; index <= std::numeric_limits<int16_t>::max(); ++index) {
        MenuEntry entry;
        if (hostVersion >= kUtf16HostVersion) {
            // The record starts zeroed for each index, so a field the bundle leaves alone reads as
            // empty text.
            TVXMENUENTRY_UTF16 record{};
            if (entries_.enumerateUtf16(nullptr, int16_t(index), &record) == 0) {
                break;
            }
            entry = {Utf16Field(record.menuText), Utf16Field(record.description),
                     Utf16Field(record.toolName)};
        } else {
            TVXMENUENTRY record{};
            if (entries_.enumerate(nullptr, int16_t(index), &record) == 0) {
                break;
            }
            entry = {EightBitField(record.menuText), EightBitField(record.description),
                     EightBitField(record.toolName)};
        }
        menuEntries_.push_back(std::move(entry));
    }
    started_ = true;
    return true;
}

bool PluginBundle::MenuAvailable() const {
    // The order matters: started_ is false whenever the entry pointers are null, so the call is
    // not reached then.
    return started_ && entries_.menuStatus() != 0;
}

std::optional<int32_t> PluginBundle::Invoke(int entry, OpaqueWindowPtr* hostWindow, std::string* error) {
    if (!started_) {
        *error = Loaded() ? path_ + ": the plug-in is not started" : "no plug-in bundle is loaded";
        return std::nullopt;
    }
    // The sign is tested first because a negative number cast to size_t would become a huge index.
    if (entry < 0 || size_t(entry) >= menuEntries_.size()) {
        *error = path_ + ": the plug-in has no menu entry " + std::to_string(entry) + " (it has " +
                 std::to_string(menuEntries_.size()) + ")";
        return std::nullopt;
    }
    // The status is asked anew for each pick, since the tool's answer may change between calls.
    if (!MenuAvailable()) {
        *error = path_ + ": the plug-in's menu entry \"" + menuEntries_[size_t(entry)].menuText +
                 "\" is not available now";
        return std::nullopt;
    }
    // Terminate leaves started_ set, so this invoke may follow one; marking it before the call
    // makes the next Terminate run again.
    needsTerminate_ = true;
    return entries_.invoke(hostWindow);
}

void PluginBundle::Terminate() {
    if (needsTerminate_) {
        // Cleared before the call, so a Terminate reached from inside it does nothing.
        needsTerminate_ = false;
        entries_.terminate();
    }
}

void PluginBundle::Unload() {
    if (!Loaded()) {
        return;
    }
    // The terminate entry lies in the bundle's code, so it has to run before the handle is closed.
    Terminate();
    if (QCoreApplication::instance() != nullptr) {
        // Objects of the tool deleted later, and events queued for them, must go while its code
        // is still mapped.
        QCoreApplication::sendPostedEvents(nullptr, 0);
        // The general pass can hold back deferred deletes posted at the current event loop level;
        // asking for the type by name delivers them. Coming second, it also takes deletes that the
        // ordinary events requested.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    dlclose(handle_);
    // Clears the entry pointers along with the handle, as they would otherwise point into code
    // that may be unmapped.
    Forget();
}

void PluginBundle::Forget() {
    handle_ = nullptr;
    path_.clear();
    entries_ = BundleEntries{};
    started_ = false;
    needsTerminate_ = false;
    interfaceVersion_ = 0;
    menuEntries_.clear();
}

} // namespace tvxdriver
