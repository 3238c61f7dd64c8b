/*
 * Parses the orientation argument into the enum and keeps the latest requested orientation behind
 * a mutex, so the bridge workers' set and the main loop's get never race.
 */
#include "commands/print_orientation.h"

#include <string>

#include "commands/command_arguments.h"
#include "common/command_error.h"

namespace velkor::commands {

PageOrientation orientation_argument(const nlohmann::json& args) {
  const std::string value = text_argument(args, "orientation");
  if (value == "portrait") return PageOrientation::portrait;
  if (value == "landscape") return PageOrientation::landscape;
  // Any other text is refused, including a different case such as "Portrait".
  throw common::CommandError("Argument « orientation » invalide : « portrait » ou « landscape » attendu.");
}

void RequestedOrientation::set(PageOrientation orientation) {
  std::lock_guard lock(mutex_);
  orientation_ = orientation;
}

PageOrientation RequestedOrientation::get() const {
  std::lock_guard lock(mutex_);
  return orientation_;
}

}  // namespace velkor::commands
