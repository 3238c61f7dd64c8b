// The fuzz targets carry no embedded interface: their static files come from memory.
#include "assets/embedded_files.h"

namespace velkor::assets {

std::span<const EmbeddedFile> embedded_files() { return {}; }

}  // namespace velkor::assets
