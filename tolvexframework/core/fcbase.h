// __FCBase: the root of every framework class. It carries a user-data pointer for the owner, tells
// its exact class name, and compares objects by kind. __FCIteratorBase is the root of everything
// that can be walked with an FCIteratorHandler (collections and host-record browsers).
#pragma once

class FCIteratorHandler;

class __FCBase {
public:
    __FCBase() = default;
    __FCBase(const __FCBase&) = default;
    __FCBase& operator=(const __FCBase&) = default;

    /// The class's exact name as a static C string; every class overrides it.
    virtual const char* ClassName() { return "__FCBase"; }
    virtual ~__FCBase() = default;
    /// False for null; otherwise whether other is of the same class (same ClassName() text). Compares
    /// the kind only, never content; classes that need more override it.
    virtual bool IsIdentical(__FCBase* other);

    /// The owner's pointer; the framework never interprets it (only FindUserData compares it).
    /// Null after construction.
    void* GetUserData() const { return _userdata; }
    void SetUserData(void* data) { _userdata = data; }

    /// Sets (state true) or clears (state false) the mask's bits in *flags; other bits stay.
    /// A null flag word: nothing.
    void Set16BitFlag(unsigned short* flags, unsigned short mask, bool state);
    void Set32BitFlag(unsigned long* flags, unsigned long mask, bool state);

private:
    void* _userdata = nullptr;
};

/// What can be walked with a handler. Adds no data.
class __FCIteratorBase : public __FCBase {
public:
    const char* ClassName() override { return "__FCIteratorBase"; }
    /// Calls the handler's Iterate for each element until it answers false; returns how many
    /// elements it agreed to go on after.
    virtual int ForEach(FCIteratorHandler* handler) = 0;
    /// The first element the handler's Match accepts; null when none.
    virtual __FCBase* FindFirst(FCIteratorHandler* handler) = 0;
};
