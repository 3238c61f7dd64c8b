/*
 * Saves a shown GTK window as a PNG through a pixbuf copied from its GdkWindow, turning each
 * failure into std::runtime_error.
 */
#include <stdexcept>
#include <string>

#include "platform/linux/webkit_parts.h"

namespace velkor::platform::linux_desktop {

// Reads back the window's pixels from the display server: what a person would see.
void save_window_png(GtkWidget* window, const std::filesystem::path& file) {
  // A widget that is not yet realized has no GdkWindow, so there are no pixels to read.
  GdkWindow* surface = gtk_widget_get_window(window);
  if (surface == nullptr) throw std::runtime_error("fenêtre non affichée");
  const int width = gdk_window_get_width(surface);
  const int height = gdk_window_get_height(surface);
  GdkPixbuf* pixels = gdk_pixbuf_get_from_window(surface, 0, 0, width, height);
  if (pixels == nullptr) throw std::runtime_error("pixels de la fenêtre illisibles");
  GError* error = nullptr;
  const gboolean saved = gdk_pixbuf_save(pixels, file.c_str(), "png", &error, nullptr);
  // The pixbuf is released before any throw, so a failed save does not keep it.
  g_object_unref(pixels);
  if (!saved) {
    std::string message = error ? error->message : "erreur inconnue";
    if (error) g_error_free(error);
    throw std::runtime_error(message);
  }
}

}  // namespace velkor::platform::linux_desktop
