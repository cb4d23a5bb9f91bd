/*
 * Assembles the core command groups into one list of keyed bridge services, adding the "__bridge"
 * service for channel data, and derives a page identity from a command call. That service differs
 * from the groups because it hands the call's reply on to the channel table instead of answering
 * at once.
 */
#include "core_groups/groups.h"

namespace corvane::core_groups {
namespace {

struct FetchArgs {
  std::uint64_t id = 0;
};
constexpr auto kFetch = bridge::args::schema<FetchArgs>(
    "fetch_channel_data", bridge::args::required("id", &FetchArgs::id));

// Answers later when the channel has nothing yet, so it is no CommandTable.
class ChannelService final : public bridge::CommandService {
 public:
  explicit ChannelService(ChannelTable& channels) : channels_(channels) {}
  void handle(std::string_view command, PageCommandCall call) override {
    // Any command but fetch_channel_data is rejected with the bridge's not-found message.
    if (command != kFetch.command()) {
      return std::move(call.reply).reject(bridge::not_found_message(command));
    }
    auto args = bridge::args::decode(kFetch, call.payload);
    if (!args) return std::move(call.reply).reject(args.error());
    // The reply is moved into the channel table, which may keep it and answer later; handle itself
    // never replies on success.
    channels_.fetch(args->id, page_of(call), std::move(call.reply));
  }

 private:
  ChannelTable& channels_;
};

}  // namespace

// Window label, web view label and origin address, in that order.
PageIdentity page_of(const PageCommandCall& call) {
  return {call.window_label, call.webview_label, call.origin.address};
}

std::shared_ptr<bridge::CommandService> channel_service(ChannelTable& channels) {
  return std::make_shared<ChannelService>(channels);
}

std::vector<GroupService> core_group_services(const CoreGroupsContext& context) {
  return {
      {"app", app_group(context)},
      {"event", event_group(context)},
      {"image", image_group(context)},
      {"menu", menu_group(context)},
      {"path", path_group(context)},
      {"resources", resources_group(context)},
      {"webview", webview_group(context)},
      {"window", window_group(context)},
      {"__bridge", channel_service(context.state.channels)},
  };
}

}  // namespace corvane::core_groups
