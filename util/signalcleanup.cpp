#include "util/signalcleanup.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace tvxutil {

struct CleanupSlot {
    std::atomic<int> state{0};
    bool folder = false;
    char path[SignalCleanup::kMaxPath] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the table without locks");

} // namespace tvxutil

// This library is linked statically into several modules of one process (the host library, the
// program, a plug-in bundle), each with a copy of this code and its table. The program's handler
// must see what the host library's file writer registered, so every copy uses the table of the
// first module the process exports this function from (a module that stays loaded: a bundle does
// not export it); a program alone uses its own. A function rather than the table itself is
// exported, so that no variable is defined twice under one name.
extern "C" __attribute__((visibility("default"))) void* tvxutil_signal_cleanup_table() {
    static tvxutil::CleanupSlot slots[tvxutil::SignalCleanup::kSlots];
    return slots;
}

namespace tvxutil {

namespace {

enum SlotState : int { kFree = 0, kBusy = 1, kRegistered = 2 };

// Looked up once, before any handler can run (Install and Register look first); the handler only
// reads the pointer.
CleanupSlot* Table() {
    static CleanupSlot* const table = [] {
        using Finder = void* (*)();
        void* found = ::dlsym(RTLD_DEFAULT, "tvxutil_signal_cleanup_table");
        Finder finder = found != nullptr ? reinterpret_cast<Finder>(found) : &tvxutil_signal_cleanup_table;
        return static_cast<CleanupSlot*>(finder());
    }();
    return table;
}

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveKind(CleanupSlot* slots, bool folders) {
    for (size_t i = 0; i < SignalCleanup::kSlots; ++i) {
        CleanupSlot& slot = slots[i];
        if (slot.state.load(std::memory_order_acquire) == kRegistered && slot.folder == folders) {
            if (folders) {
                ::rmdir(slot.path);
            } else {
                ::unlink(slot.path);
            }
        }
    }
}

void OnSignal(int signal) {
    const int saved = errno;
    SignalCleanup::RemoveAll();
    // The signal is blocked while its handler runs: raised again under the default action, it ends
    // the process as soon as the handler returns, with the status a process killed by it has.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
    errno = saved;
}

} // namespace

void SignalCleanup::Install() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) {
        return;
    }
    Table();
    for (const int signal : kSignals) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        // Each of them waits while another one's handler removes the files.
        for (const int other : kSignals) {
            sigaddset(&action.sa_mask, other);
        }
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

int SignalCleanup::Register(const std::string& path, bool folder) {
    if (path.empty() || path.size() >= kMaxPath || path.find('\0') != std::string::npos) {
        return -1;
    }
    CleanupSlot* slots = Table();
    for (size_t i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (slots[i].state.compare_exchange_strong(expected, kBusy, std::memory_order_acquire)) {
            std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
            slots[i].folder = folder;
            slots[i].state.store(kRegistered, std::memory_order_release);
            return int(i);
        }
    }
    return -1;
}

void SignalCleanup::Unregister(int slot) {
    if (slot < 0 || size_t(slot) >= kSlots) {
        return;
    }
    CleanupSlot& entry = Table()[slot];
    entry.state.store(kBusy, std::memory_order_release);
    entry.path[0] = '\0';
    entry.state.store(kFree, std::memory_order_release);
}

void SignalCleanup::RemoveAll() {
    CleanupSlot* slots = Table();
    RemoveKind(slots, false);
    RemoveKind(slots, true);
}

} // namespace tvxutil
