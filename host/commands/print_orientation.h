#pragma once
// The paper orientation the page asks for before it prints (command `preparer_impression`): the
// print page's own `@page` size does not reach the system's page setup, so the host sets it.
#include <mutex>

#include <nlohmann/json.hpp>

namespace velkor::commands {

enum class PageOrientation { portrait, landscape };

// Reads {"orientation": "portrait" | "landscape"}; anything else is a French CommandError.
PageOrientation orientation_argument(const nlohmann::json& args);

// The orientation of the next prints, set by the bridge's workers and read by the main loop.
class RequestedOrientation {
 public:
  void set(PageOrientation orientation);
  PageOrientation get() const;

 private:
  mutable std::mutex mutex_;
  PageOrientation orientation_ = PageOrientation::portrait;
};

}  // namespace velkor::commands
