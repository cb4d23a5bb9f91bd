/*
 * Builds the fake core's settings and group services, and runs one group command as a JSON call
 * from the local page in "main". The reply is caught through a shared slot that the caller reads
 * after the handler returns.
 */
#include "fake_desktop.h"

#include <memory>

#include "settings/build_values.h"

namespace corvane::core_groups::testing {

// The settings must be set before context(), which dereferences them. value() is taken without a
// check on the fixed build values.
FakeCore::FakeCore() {
  settings::BuildValues values{"app.corvane.example", "", "app.corvane.test", "", {}};
  settings = std::make_shared<const settings::Settings>(settings::build_settings(values).value());
  services = core_group_services(context());
}

std::optional<bridge::Reply> FakeCore::call(std::string_view group, std::string_view command,
                                            std::string_view json_body) {
  // Shared between the handle's callback and this function, so an answer given during handle() is
  // seen when the function returns.
  auto reply = std::make_shared<std::optional<bridge::Reply>>();
  bridge::PageCommandCall call{
      std::string(command), bridge::Payload::json(json_body), "main", "main",
      bridge::Origin{bridge::Origin::Kind::local, "corvane-app://localhost"}, {},
      bridge::ReplyHandle([reply](bridge::Reply answer) { *reply = std::move(answer); })};
  for (const GroupService& service : services) {
    // Every service whose key equals group gets the call. A group with no matching service leaves
    // the reply empty.
    if (service.key == group) service.service->handle(command, std::move(call));
  }
  // Stays nullopt when the handler keeps the handle without answering.
  return *reply;
}

}  // namespace corvane::core_groups::testing
