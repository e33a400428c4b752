// The performance view's colours, shared by its lanes, headers and ruler: a layer colour each for
// layers 1 to 4, the lanes' grounds and grid, the selection, the changed notes and their ghosts,
// the playback cursor and the veil over lanes that are not heard.
#pragma once

#include <QColor>

namespace workbench::palette {

/// The colour of a layer (0..3; others as layer 1).
inline QColor Layer(int layer) {
    switch (layer) {
    case 1:
        return QColor(0xe0, 0x66, 0x2b); // orange
    case 2:
        return QColor(0x2a, 0x9d, 0x5c); // green
    case 3:
        return QColor(0x9b, 0x4d, 0xca); // purple
    default:
        return QColor(0x1f, 0x6f, 0xd1); // blue
    }
}

/// The colour of a key velocity (0..127) when notes are coloured by velocity: from a soft pale
/// blue through violet to a loud deep red, each dark enough to read on the lanes' white.
inline QColor Velocity(int velocity) {
    const double loud = double(velocity < 0 ? 0 : velocity > 127 ? 127 : velocity) / 127.0;
    const double hue = 0.60 + 0.40 * loud; // 0.60 blue ... 1.0 red
    return QColor::fromHsvF(float(hue >= 1.0 ? hue - 1.0 : hue), float(0.35 + 0.55 * loud),
                            float(0.88 - 0.10 * loud));
}

inline const QColor kGap(0xd9, 0xde, 0xe6);
inline const QColor kLane(0xfb, 0xfc, 0xfe);
inline const QColor kLaneAlternate(0xf3, 0xf5, 0xf9);
inline const QColor kVelocityLane(0xe9, 0xed, 0xf3);
inline const QColor kKeyLine(0xe0, 0xe5, 0xed);
inline const QColor kBlackKey(0xee, 0xf1, 0xf6);
inline const QColor kBarLine(0xa9, 0xb2, 0xc1);
inline const QColor kBeatLine(0xe2, 0xe6, 0xed);
inline const QColor kVelocityGrid(0xdb, 0xe0, 0xe8);
inline const QColor kVelocityGridMiddle(0xc9, 0xd0, 0xdb);
inline const QColor kKeyWhite(0xff, 0xff, 0xff);
inline const QColor kKeyBlack(0x3a, 0x40, 0x4c);
inline const QColor kKeyEdge(0xc5, 0xcc, 0xd7);
inline const QColor kKeyInRange(0x1f, 0x6f, 0xd1);
inline const QColor kAggregateVelocity(0x8d, 0x97, 0xa8);
inline const QColor kBaseVelocity(0x30, 0x38, 0x46);
inline const QColor kSelection(0x3d, 0x7b, 0xe0, 48);
inline const QColor kSelectionEdge(0x2a, 0x62, 0xc4);
inline const QColor kChanged(0xf2, 0xb1, 0x05);
inline const QColor kGhost(0x3a, 0x3f, 0x4a);
inline const QColor kCursor(0xd8, 0x2c, 0x2c);
inline const QColor kDimmedVeil(0xe4, 0xe7, 0xec, 190); ///< over a lane that is not heard
inline const QColor kHover(0x11, 0x18, 0x27);
inline const QColor kHeader(0xe8, 0xec, 0xf2);
inline const QColor kHeaderSelected(0xd4, 0xe2, 0xf7);
inline const QColor kHeaderText(0x1d, 0x24, 0x30);
inline const QColor kHeaderDim(0x8a, 0x93, 0xa3);
inline const QColor kBracket(0x46, 0x53, 0x6a);
inline const QColor kRuler(0xf6, 0xf7, 0xf9);
inline const QColor kRulerText(0x24, 0x2b, 0x38);

} // namespace workbench::palette
