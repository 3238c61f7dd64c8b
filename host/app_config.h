#pragma once
// Fixed settings of the desktop program.
#include <string_view>

namespace velkor::app {

inline constexpr std::string_view kProductName = "VELKOR Ferlando Pro";
// Names the user's data folder: changing it would leave every user's data behind.
inline constexpr std::string_view kAppIdentifier = "com.velkor.ferlando";
inline constexpr std::string_view kWindowTitle = "VELKOR Ferlando Pro";
inline constexpr int kInitialWidth = 1200;
inline constexpr int kInitialHeight = 800;
inline constexpr int kMinimumWidth = 360;
inline constexpr int kMinimumHeight = 560;

}  // namespace velkor::app
