#include "util/signalcleanup.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <new>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tvxutil {

struct CleanupSlot {
    std::atomic<int> state{0};
    bool folder = false;
    char path[SignalCleanup::kMaxPath] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the table without locks");

struct ChildSlot {
    std::atomic<int> state{0};
    pid_t pid = 0;
    CleanupSlot* table = nullptr;
};

// The process's registrations: its own table, or the one it shares with its parent; its children.
struct CleanupState {
    std::atomic<CleanupSlot*> inUse{nullptr}; ///< null: own
    CleanupSlot own[SignalCleanup::kSlots];
    ChildSlot children[SignalCleanup::kChildren];
};
static_assert(std::atomic<CleanupSlot*>::is_always_lock_free, "the handler reads the table without locks");

} // namespace tvxutil

// This library is linked statically into several modules of one process (the host library, the
// program, a plug-in bundle), each with a copy of this code and its state. The program's handler
// must see what the host library's file writer registered, so every copy uses the state of the
// first module the process exports this function from (a module that stays loaded: a bundle does
// not export it); a program alone uses its own. A function rather than the state itself is
// exported, so that no variable is defined twice under one name.
extern "C" __attribute__((visibility("default"))) void* tvxutil_signal_cleanup_state() {
    static tvxutil::CleanupState state;
    return &state;
}

namespace tvxutil {

namespace {

enum SlotState : int { kFree = 0, kBusy = 1, kRegistered = 2, kReaped = 3 };

// Looked up once, before any handler can run (Install and Register look first); the handler only
// reads the pointer.
CleanupState* State() {
    static CleanupState* const state = [] {
        using Finder = void* (*)();
        void* found = ::dlsym(RTLD_DEFAULT, "tvxutil_signal_cleanup_state");
        Finder finder = found != nullptr ? reinterpret_cast<Finder>(found) : &tvxutil_signal_cleanup_state;
        return static_cast<CleanupState*>(finder());
    }();
    return state;
}

CleanupSlot* Table() {
    CleanupState* state = State();
    CleanupSlot* shared = state->inUse.load(std::memory_order_acquire);
    return shared != nullptr ? shared : state->own;
}

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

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

long long NowMs() {
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// Passes the signal on to the children and waits for them: a few seconds to end by it (and remove
// their own files), then SIGKILL; what a killed one left is removed from its table.
void StopChildren(int signal) {
    ChildSlot* children = State()->children;
    bool any = false;
    for (size_t i = 0; i < SignalCleanup::kChildren; ++i) {
        if (children[i].state.load(std::memory_order_acquire) == kRegistered) {
            ::kill(children[i].pid, signal);
            ::kill(children[i].pid, SIGCONT); // a stopped child ends too
            any = true;
        }
    }
    if (!any) {
        return;
    }
    constexpr long long kGraceMs = 3000;
    const long long deadline = NowMs() + kGraceMs;
    for (;;) {
        bool left = false;
        for (size_t i = 0; i < SignalCleanup::kChildren; ++i) {
            ChildSlot& child = children[i];
            if (child.state.load(std::memory_order_acquire) != kRegistered) {
                continue;
            }
            const pid_t done = ::waitpid(child.pid, nullptr, WNOHANG);
            if (done == child.pid || (done < 0 && errno != EINTR)) {
                child.state.store(kReaped, std::memory_order_release);
            } else {
                left = true;
            }
        }
        if (!left) {
            break;
        }
        if (NowMs() >= deadline) {
            for (size_t i = 0; i < SignalCleanup::kChildren; ++i) {
                ChildSlot& child = children[i];
                if (child.state.load(std::memory_order_acquire) == kRegistered) {
                    ::kill(child.pid, SIGKILL);
                    while (::waitpid(child.pid, nullptr, 0) < 0 && errno == EINTR) {
                    }
                    child.state.store(kReaped, std::memory_order_release);
                }
            }
            break;
        }
        struct timespec pause {
            0, 10 * 1000 * 1000
        };
        ::nanosleep(&pause, nullptr);
    }
    for (size_t i = 0; i < SignalCleanup::kChildren; ++i) {
        if (children[i].state.load(std::memory_order_acquire) == kReaped && children[i].table != nullptr) {
            SignalCleanup::RemoveAllIn(children[i].table);
        }
    }
}

void OnSignal(int signal) {
    const int saved = errno;
    // A broken pipe was this process's own; the children are asked to stop.
    StopChildren(signal == SIGPIPE ? SIGTERM : signal);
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

bool Claim(std::atomic<int>& state) {
    int expected = kFree;
    return state.compare_exchange_strong(expected, kBusy, std::memory_order_acquire);
}

} // namespace

void SignalCleanup::Install() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) {
        return;
    }
    State();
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
        if (Claim(slots[i].state)) {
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
    RemoveAllIn(Table());
}

void* SignalCleanup::MakeSharedTable() {
    void* memory = ::mmap(nullptr, sizeof(CleanupSlot) * kSlots, PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        return nullptr;
    }
    CleanupSlot* slots = static_cast<CleanupSlot*>(memory);
    for (size_t i = 0; i < kSlots; ++i) {
        new (&slots[i]) CleanupSlot();
    }
    return memory;
}

void SignalCleanup::FreeSharedTable(void* table) {
    if (table != nullptr) {
        ::munmap(table, sizeof(CleanupSlot) * kSlots);
    }
}

void SignalCleanup::UseTable(void* table) {
    CleanupState* state = State();
    state->inUse.store(static_cast<CleanupSlot*>(table), std::memory_order_release);
    for (size_t i = 0; i < kChildren; ++i) {
        state->children[i].state.store(kFree, std::memory_order_release);
    }
}

void SignalCleanup::RemoveAllIn(void* table) {
    if (table == nullptr) {
        return;
    }
    CleanupSlot* slots = static_cast<CleanupSlot*>(table);
    RemoveKind(slots, false);
    RemoveKind(slots, true);
}

int SignalCleanup::RegisterChild(pid_t pid, void* table) {
    ChildSlot* children = State()->children;
    for (size_t i = 0; i < kChildren; ++i) {
        if (Claim(children[i].state)) {
            children[i].pid = pid;
            children[i].table = static_cast<CleanupSlot*>(table);
            children[i].state.store(kRegistered, std::memory_order_release);
            return int(i);
        }
    }
    return -1;
}

void SignalCleanup::UnregisterChild(int slot) {
    if (slot < 0 || size_t(slot) >= kChildren) {
        return;
    }
    ChildSlot& child = State()->children[slot];
    child.state.store(kBusy, std::memory_order_release);
    child.pid = 0;
    child.table = nullptr;
    child.state.store(kFree, std::memory_order_release);
}

} // namespace tvxutil
