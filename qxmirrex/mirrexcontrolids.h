// The tool's window as host programs and tests name it: the window definition's resource number
// and the control IDs, equal to the tags in the definition. Plain constants without the framework,
// so a program that drives the window needs nothing else of the tool.
#pragma once

namespace mirrexcontrols {

inline constexpr int kResourceNumber = 20128;

inline constexpr int kAction = 1;
inline constexpr int kClose = 2;
inline constexpr int kSourceLabel = 101;
inline constexpr int kStaffList = 102;
inline constexpr int kUseVelocity = 103;
inline constexpr int kVelocity = 104;
inline constexpr int kVelocityText = 105;
inline constexpr int kUseStartTime = 106;
inline constexpr int kStartTime = 107;
inline constexpr int kStartTimeText = 108;
inline constexpr int kUseEndTime = 109;
inline constexpr int kEndTime = 110;
inline constexpr int kEndTimeText = 111;

} // namespace mirrexcontrols
