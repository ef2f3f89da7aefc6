#pragma once

#include <string_view>

namespace zelvox::ui {

// The program version is the major number and the minor byte written as two
// upper-case hexadecimal digits (major 4, minor 0x81: "4.81"); the structure
// version is 4.8. Neither is read from a file.
inline constexpr int kProgramVersionMajor = 4;
inline constexpr int kProgramVersionMinor = 0x81;
inline constexpr std::string_view kProgramVersionText = "4.81";
inline constexpr std::string_view kStructureVersionText = "4.8";

inline constexpr std::string_view kMainWindowCaption = "Vantrel Zelvox V4.81";
inline constexpr std::string_view kApplicationTitle = "Vantrel Zelvox";

}  // namespace zelvox::ui
