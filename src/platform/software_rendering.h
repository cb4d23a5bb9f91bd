#pragma once

// Drawing without a GPU. Where the only OpenGL is a software rasteriser
// (Mesa's llvmpipe: no GPU render node, or LIBGL_ALWAYS_SOFTWARE set), GTK's
// GL renderer and the engine's accelerated compositing each keep about
// 70 MiB of rasteriser buffers and compiled shaders per process and draw no
// faster than the plain CPU paths, so the shell uses those paths there:
// GTK's cairo renderer and the engine's non-composited mode. GTK would still
// set up OpenGL in the shell's process at start (about 80 ms on the path to
// the page's load, and 7 MiB) for nothing that draws with it, so GL is turned
// off there too (GDK_DEBUG=gl-disable; the engine's web process keeps its own,
// and WebGL with it). With a GPU nothing changes. A GSK_RENDERER or GDK_DEBUG
// the user set is always kept.
//
// It can go once GTK and the engine pick their CPU paths for software GL by
// themselves: start the shell under Xvfb without this and compare the start-up
// time and the idle PSS of the shell and web processes (bench/startup/run.sh).

#include <gio/gio.h>

namespace corvane::platform {

// True when OpenGL here can only be a software rasteriser. Any thread.
bool only_software_gl();

// Chooses GTK's cairo renderer, without GL, when only_software_gl() and the
// user chose no renderer. Call before GTK opens its display (it reads
// GDK_DEBUG then, and GSK_RENDERER when it creates the first renderer) and
// before anything is logged (it filters the engine's notice that GL is off).
void prefer_cpu_renderer_without_gpu();

// Programs the shell launches (the user's browser) get the user's own
// renderer and GL choice, not the shell's. Main thread.
void give_back_renderer_choice(GAppLaunchContext* context);

}  // namespace corvane::platform
