#pragma once

// Per-user folders for path|resolve_directory, from GLib (XDG base and user
// directories). Any thread.

#include "core_groups/desktop_interfaces.h"

namespace corvane::platform {

class GlibUserDirectories final : public core_groups::UserDirectories {
 public:
  // Names: Audio, Cache, Config, Data, LocalData, Desktop, Document, Download,
  // Executable, Font, Home, Picture, Public, Runtime, Template, Video,
  // Resource, Temp.
  std::optional<std::string> lookup(std::string_view name) const override;
};

}  // namespace corvane::platform
