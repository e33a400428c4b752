// FCHumanPlaybackPrefs: the document's human-playback preferences (tag 0x4F036870, always item 1,
// increment 0, 36 bytes), of which the framework reads the style: 1 means human playback is off.
#pragma once

#include "tolvexframework/data/fcprefsbase.h"

class FCHumanPlaybackPrefs : public __FCPrefsBase {
public:
    /// The style that turns human playback off.
    static constexpr int16_t kStyleOff = 1;

    FCHumanPlaybackPrefs() = default;

    const char* ClassName() override { return "FCHumanPlaybackPrefs"; }
    void* Allocate() override { return &_block; }
    __FCBaseData* CreateObject() override { return new FCHumanPlaybackPrefs(); }
    fxtag Tag() override { return FX_TAG_HUMANPLAYBACK; }
    uint32_t DataSizeLoad() override { return sizeof _block; }
    void CloneMemoryFrom(__FCBaseData* source) override { _CloneMemberBlock(source, &_block, sizeof _block); }

    /// Loads item 1 whatever the argument: the document has one such record.
    bool Load(short item) override;

    /// The human-playback style; 0 when nothing is loaded (which counts as on).
    int16_t GetHumanPlaybackStyle() const { return _block.hpStyle; }
    void SetHumanPlaybackStyle(int16_t style) { _block.hpStyle = style; }
    /// Whether the style turns human playback on (any style but 1).
    bool IsHumanPlaybackOn() const { return _block.hpStyle != kStyleOff; }

private:
    FXHumanPlaybackPrefsRecord _block{};
};
