// The Windows window (WebView2) is not built yet: see ../README.md for how it plugs in. Until
// then the program says so instead of pretending to open a window; --bridge-stdio works.
#include <stdexcept>

#include "platform/desktop_app.h"

namespace velkor::platform {

int run_desktop_app(const DesktopOptions&, commands::Dispatcher&) {
  throw std::runtime_error(
      "la fenêtre n'est pas encore disponible dans cette version Windows (seul le mode --bridge-stdio l'est)");
}

}  // namespace velkor::platform
