// FCIteratorHandler: the callback object of a walk or a sort. Derive from it, override what the
// walk calls, and keep your state in your own fields; collections never keep the handler.
#pragma once

#include "tolvexframework/core/fcbase.h"

class FCIteratorHandler : public __FCBase {
public:
    const char* ClassName() override { return "FCIteratorHandler"; }

    /// One element of ForEach / ToEndFrom: true to go on, false to stop. Base: true.
    virtual bool Iterate(__FCBase* item);
    /// Called by no walk of the framework. Base: false.
    virtual bool SecondPassIterate(__FCBase* item);
    /// One element of ForEachIndex with its slot index: true to go on. Base: true.
    virtual bool IterateIndex(__FCBase* item, int index);
    /// FindFirst: true when item is the one sought. Base: false.
    virtual bool Match(__FCBase* item);
    /// Sort: negative when a sorts before b, 0 when equal, positive after. Base: 0 (nothing moves);
    /// the sorters supply it.
    virtual int Compare(__FCBase* a, __FCBase* b);
    /// Brackets of the walks over host records that fetch elements one by one (collection walks
    /// call none of them). PreProcess false: nothing is iterated. Base: true.
    virtual bool PreProcess();
    /// Once a first element exists; false: no element is iterated. Base: true.
    virtual bool PreProcessIfExist();
    /// Last of all, when PreProcess agreed. Base: nothing.
    virtual void PostProcess();
    /// After the last element (or a successful Match), when PreProcessIfExist agreed. Base: nothing.
    virtual void PostProcessIfExist();
};
