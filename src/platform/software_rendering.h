#pragma once

// Drawing without a GPU. Where the only OpenGL is a software rasteriser
// (Mesa's llvmpipe: no GPU render node, or LIBGL_ALWAYS_SOFTWARE set), GTK's
// GL renderer and the engine's accelerated compositing each keep about
// 70 MiB of rasteriser buffers and compiled shaders per process and draw no
// faster than the plain CPU paths, so the shell uses those paths there:
// GTK's cairo renderer and the engine's non-composited mode. With a GPU
// nothing changes. A GSK_RENDERER the user set is always kept.
//
// It can go once GTK and the engine pick their CPU paths for software GL by
// themselves: start the shell under Xvfb without this and compare the idle
// PSS of the shell and web processes (bench/startup/run.sh).

#include <gio/gio.h>

namespace corvane::platform {

// True when OpenGL here can only be a software rasteriser. Any thread.
bool only_software_gl();

// Chooses GTK's cairo renderer when only_software_gl() and the user chose no
// renderer. Call before GTK creates its first window's renderer (it reads
// GSK_RENDERER then).
void prefer_cpu_renderer_without_gpu();

// Programs the shell launches (the user's browser) get the user's own
// renderer choice, not the shell's. Main thread.
void give_back_renderer_choice(GAppLaunchContext* context);

}  // namespace corvane::platform
