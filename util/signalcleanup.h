// Temporary files and folders that an interrupted program must not leave behind. A program calls
// SignalCleanup::Install once at its start; from then on SIGINT, SIGTERM and SIGHUP remove every
// path registered at that moment (files first, then folders, which must be empty by then) and end
// the process by the signal's default action, so that its exit status is the signal's.
//
// The registry is a fixed table written and read without locks or allocation, so that the signal
// handler may read it (async-signal-safe). Registering and unregistering may happen on any thread.
#pragma once

#include <cstddef>
#include <string>

namespace tvxutil {

class SignalCleanup {
public:
    /// Paths registered at one time, at most; and the longest path, in bytes.
    static constexpr size_t kSlots = 64;
    static constexpr size_t kMaxPath = 4096;

    /// Installs the handlers, except for a signal the process ignores (started by nohup, say),
    /// which stays ignored. Later calls do nothing.
    static void Install();
    /// Registers a path for removal on a signal; answers its slot, or -1 when the table is full or
    /// the path too long (a signal then leaves that path behind).
    static int Register(const std::string& path, bool folder);
    /// Ends a registration (-1 is none). Call it once the path is gone or renamed: a signal in
    /// between finds nothing to remove, while one before still removes it.
    static void Unregister(int slot);
    /// Removes every registered path now, as the handler does; async-signal-safe. The registrations
    /// stay.
    static void RemoveAll();
};

/// A path registered for as long as the object lives. Owned by its user; not shared between threads.
class ScopedTempPath {
public:
    ScopedTempPath() = default;
    ScopedTempPath(const std::string& path, bool folder) : slot_(SignalCleanup::Register(path, folder)) {}
    ~ScopedTempPath() { Release(); }
    ScopedTempPath(const ScopedTempPath&) = delete;
    ScopedTempPath& operator=(const ScopedTempPath&) = delete;
    /// Ends the registration now; see SignalCleanup::Unregister.
    void Release() {
        SignalCleanup::Unregister(slot_);
        slot_ = -1;
    }

private:
    int slot_ = -1;
};

} // namespace tvxutil
