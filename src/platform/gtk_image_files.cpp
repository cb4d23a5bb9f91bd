/*
 * Decodes images through gdk-pixbuf, from memory with a loader or from a file, and converts the
 * result to the core image type. Both paths end in finish, which takes ownership of the pixbuf and
 * error it is handed. finish turns a null pixbuf into an error message and rejects anything but
 * 8-bit RGB. Otherwise it copies the pixels out.
 */
#include "platform/gtk_image_files.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>

namespace corvane::platform {
namespace {

// The pixbuf's pixels as straight-alpha RGBA rows without padding.
Result<core_groups::Image> to_image(GdkPixbuf* pixbuf) {
  // Images without alpha get an opaque channel added (alpha 255, since substitution is off), so
  // every copied pixel has four bytes. The extra reference on the other branch lets both cases be
  // released the same way.
  GdkPixbuf* rgba = gdk_pixbuf_get_has_alpha(pixbuf) ? GDK_PIXBUF(g_object_ref(pixbuf))
                                                     : gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
  const int width = gdk_pixbuf_get_width(rgba);
  const int height = gdk_pixbuf_get_height(rgba);
  const int stride = gdk_pixbuf_get_rowstride(rgba);
  const guchar* pixels = gdk_pixbuf_read_pixels(rgba);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4);
  for (int row = 0; row < height; ++row) {
    // Rows are copied one at a time because the rowstride may exceed width times 4: for width 3, a
    // row holds 12 bytes of pixels while the stride may be 16.
    std::memcpy(bytes.data() + static_cast<std::size_t>(row) * width * 4,
                pixels + static_cast<std::size_t>(row) * stride, static_cast<std::size_t>(width) * 4);
  }
  g_object_unref(rgba);
  return core_groups::image_from_rgba(std::move(bytes), static_cast<std::uint32_t>(width),
                                      static_cast<std::uint32_t>(height));
}

Result<core_groups::Image> finish(GdkPixbuf* pixbuf, GError* error, const std::string& what) {
  if (pixbuf == nullptr) {
    std::string message = "could not read the image " + what + ": " +
                          (error != nullptr ? error->message : "unknown format");
    if (error != nullptr) g_error_free(error);
    return fail(std::move(message));
  }
  if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 ||
      gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB) {
    g_object_unref(pixbuf);
    return fail("the image " + what + " is not 8-bit RGB");
  }
  auto image = to_image(pixbuf);
  g_object_unref(pixbuf);
  return image;
}

}  // namespace

Result<core_groups::Image> PixbufImageFiles::decode(const std::vector<std::uint8_t>& encoded) const {
  GError* error = nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, encoded.data(), encoded.size(), &error) &&
      gdk_pixbuf_loader_close(loader, &error)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    // The loader owns its pixbuf, so a reference is taken before the loader is released.
    if (pixbuf != nullptr) g_object_ref(pixbuf);
  } else {
    (void)gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return finish(pixbuf, error, "bytes");
}

Result<core_groups::Image> PixbufImageFiles::load(const std::string& path) const {
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
  return finish(pixbuf, error, "file " + path);
}

}  // namespace corvane::platform
