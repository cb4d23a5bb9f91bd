// The event group:
//   listen  {"event", "handler": channel id} -> listener id
//   unlisten {"event", "eventId"} -> null
//   emit    {"event", "payload"?} -> null          to every page listener
//   emit_to {"target": label, "event", "payload"?} -> null
// Pages' events go to pages' listeners only; the shell's own listeners (the
// sign-in return among them) never hear what a page emits.

#include "core_groups/groups.h"

namespace corvane::core_groups {
namespace {

struct ListenArgs {
  std::string event;
  std::uint64_t handler = 0;
};
constexpr auto kListen = bridge::args::schema<ListenArgs>(
    "listen", bridge::args::required("event", &ListenArgs::event),
    bridge::args::required("handler", &ListenArgs::handler));

struct UnlistenArgs {
  std::string event;
  std::uint32_t event_id = 0;
};
constexpr auto kUnlisten = bridge::args::schema<UnlistenArgs>(
    "unlisten", bridge::args::required("event", &UnlistenArgs::event),
    bridge::args::required("eventId", &UnlistenArgs::event_id));

struct EmitArgs {
  std::string target;
  std::string event;
  bridge::JsonText payload;
};
constexpr auto kEmit = bridge::args::schema<EmitArgs>(
    "emit", bridge::args::required("event", &EmitArgs::event),
    bridge::args::optional("payload", &EmitArgs::payload));
constexpr auto kEmitTo = bridge::args::schema<EmitArgs>(
    "emit_to", bridge::args::required("target", &EmitArgs::target),
    bridge::args::required("event", &EmitArgs::event),
    bridge::args::optional("payload", &EmitArgs::payload));

Answer emit(EventHub& events, const EmitArgs& args, std::optional<std::string_view> target) {
  if (auto named = check_event_name(args.event); !named) return fail(named.error());
  // The decoder has checked the text; an absent payload is null.
  const Json payload = args.payload.text.empty() ? Json(nullptr) : Json::parse(args.payload.text, nullptr, false);
  events.emit(args.event, payload, target);
  return Json(nullptr);
}

}  // namespace

std::shared_ptr<CommandTable> event_group(const CoreGroupsContext& context) {
  auto table = std::make_shared<CommandTable>();
  EventHub& events = context.state.events;
  table->on(kListen, [&events](ListenArgs& args, PageCommandCall& call) -> Answer {
    auto id = events.listen(args.event, args.handler, page_of(call));
    if (!id) return fail(id.error());
    return Json(*id);
  });
  table->on(kUnlisten, [&events](UnlistenArgs& args, PageCommandCall& call) -> Answer {
    if (auto named = check_event_name(args.event); !named) return fail(named.error());
    events.unlisten(args.event, args.event_id, page_of(call));
    return Json(nullptr);
  });
  table->on(kEmit, [&events](EmitArgs& args, PageCommandCall&) -> Answer {
    return emit(events, args, std::nullopt);
  });
  table->on(kEmitTo, [&events](EmitArgs& args, PageCommandCall&) -> Answer {
    return emit(events, args, args.target);
  });
  return table;
}

}  // namespace corvane::core_groups
