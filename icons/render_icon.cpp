// Writes the shell's icon artwork at one size as a PAM image (RGB_ALPHA) on
// standard output; make-icons.sh turns it into the packaged icon set.
#include <cstdio>
#include <cstdlib>

#include "settings/icon.h"

int main(int argc, char** argv) {
  const int size = argc > 1 ? std::atoi(argv[1]) : 32;
  if (size <= 0) return 2;
  const corvane::settings::Icon icon = corvane::settings::render_icon(size);
  std::printf("P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
              icon.width, icon.height);
  std::fwrite(icon.rgba.data(), 1, icon.rgba.size(), stdout);
  return 0;
}
