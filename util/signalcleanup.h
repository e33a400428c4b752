// Temporary files and folders that an interrupted program must not leave behind. A program calls
// SignalCleanup::Install once at its start; from then on SIGINT, SIGTERM, SIGHUP and SIGPIPE remove
// every path registered at that moment (files first, then folders, which must be empty by then)
// and end the process by the signal's default action, so that its exit status is the signal's.
//
// A program that runs work in child processes registers each child: a signal to the program is
// passed on to its children (SIGTERM for SIGPIPE, which was the program's alone), which are
// waited for, a little while and then with SIGKILL, before the program ends, so that no child
// writes on after it. A child registers its paths in a table shared with its parent
// (MakeSharedTable, UseTable), so that the parent can remove what a child that was killed left.
//
// The registry is a fixed table written and read without locks or allocation, so that the signal
// handler may read it (async-signal-safe). Registering and unregistering may happen on any thread.
#pragma once

#include <cstddef>
#include <string>

#include <sys/types.h>

namespace tvxutil {

class SignalCleanup {
public:
    /// Paths registered at one time, at most; and the longest path, in bytes.
    static constexpr size_t kSlots = 64;
    static constexpr size_t kMaxPath = 4096;
    /// Children registered at one time, at most.
    static constexpr size_t kChildren = 4096;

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

    /// A table of registrations in memory that this process and the children it forks afterwards
    /// share; null when none can be made. Freed with FreeSharedTable once no child uses it.
    static void* MakeSharedTable();
    static void FreeSharedTable(void* table);
    /// In a child just forked: its registrations go to table from now on (null: its own again),
    /// and the parent's children are not its own.
    static void UseTable(void* table);
    /// Removes every path registered in table (a child's, which may have been killed);
    /// async-signal-safe.
    static void RemoveAllIn(void* table);

    /// Registers a child process, with the shared table it registers its paths in (may be null),
    /// so that a signal to this process reaches it. Answers its slot, -1 when the table is full.
    static int RegisterChild(pid_t pid, void* table);
    /// Ends a child's registration (-1 is none). Call it before the child is reaped, while its
    /// process ID cannot be another's (waitid with WNOWAIT).
    static void UnregisterChild(int slot);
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
