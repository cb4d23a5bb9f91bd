#pragma once

// The core command groups as bridge services, and the state they share. The
// app layer makes one CoreGroupsState for the run and registers each group
// under its key (src/app/command_services.cpp).
//
// Argument and reply shapes are documented with the page-script API
// (src/bridge/js/corvane.d.ts); positions and sizes are physical pixels
// ({"x","y"}, {"width","height"}), see geometry.h.

#include <memory>
#include <string>
#include <vector>

#include "core_groups/channels.h"
#include "core_groups/command_table.h"
#include "core_groups/desktop_interfaces.h"
#include "core_groups/event_hub.h"
#include "core_groups/resource_table.h"

namespace corvane::settings {
struct Settings;
}

namespace corvane::core_groups {

// What the groups keep for the run: the page's resources, the channels and
// the event listeners.
struct CoreGroupsState {
  ResourceTable resources;
  ChannelTable channels;
  EventHub events{channels};
};

struct CoreGroupsContext {
  const settings::Settings& settings;
  CoreGroupsState& state;
  Desktop& desktop;
  ImageFiles& image_files;
  MenuPresenter& menus;
  const UserDirectories& folders;
  std::string working_directory;
};

// The page the call came from.
PageIdentity page_of(const PageCommandCall& call);

std::shared_ptr<CommandTable> app_group(const CoreGroupsContext& context);
std::shared_ptr<CommandTable> event_group(const CoreGroupsContext& context);
std::shared_ptr<CommandTable> image_group(const CoreGroupsContext& context);
std::shared_ptr<CommandTable> menu_group(const CoreGroupsContext& context);
std::shared_ptr<CommandTable> path_group(const CoreGroupsContext& context);
std::shared_ptr<CommandTable> resources_group(const CoreGroupsContext& context);
std::shared_ptr<CommandTable> webview_group(const CoreGroupsContext& context);
std::shared_ptr<CommandTable> window_group(const CoreGroupsContext& context);

// The bridge's own service ("__bridge"): fetch_channel_data {"id"}.
std::shared_ptr<bridge::CommandService> channel_service(ChannelTable& channels);

// Group key and service of each of the above, in one list.
struct GroupService {
  std::string key;
  std::shared_ptr<bridge::CommandService> service;
};
std::vector<GroupService> core_group_services(const CoreGroupsContext& context);

}  // namespace corvane::core_groups
