/*
 * Builds FunctionService handlers for the opener, deep-link and dialog groups. Each handler
 * dispatches on the command name and decodes the payload against a constexpr schema. A decode
 * error or an unknown command rejects the reply; otherwise the handler resolves it. Services share
 * ownership of their feature's object, but the dialog service holds the window by reference, so
 * the window must outlive it. A null feature object yields nullptr.
 */
#include "app/group_services.h"

#include <optional>
#include <string>
#include <utility>

#include "bridge/arguments.h"
#include "bridge/bridge.h"
#include "platform/message_dialog.h"

namespace corvane::app {
namespace {

using bridge::FunctionService;
using bridge::PageCommandCall;

struct OpenUrlArgs {
  std::string url;
  std::optional<std::string> with;  // a named program; the desktop's choice is always used
};
constexpr auto kOpenUrlArgs = bridge::args::schema<OpenUrlArgs>(
    "open_url", bridge::args::required("url", &OpenUrlArgs::url),
    bridge::args::optional("with", &OpenUrlArgs::with));

struct ProtocolArgs {
  std::string protocol;
};
constexpr auto kIsRegisteredArgs = bridge::args::schema<ProtocolArgs>(
    "is_registered", bridge::args::required("protocol", &ProtocolArgs::protocol));

struct MessageArgs {
  std::string message;
  std::optional<std::string> title;
};
constexpr auto kMessageArgs = bridge::args::schema<MessageArgs>(
    "message", bridge::args::required("message", &MessageArgs::message),
    bridge::args::optional("title", &MessageArgs::title));

// Returns void, so handlers can write "return not_found(...)" to reject and stop in one step.
void not_found(std::string_view command, PageCommandCall call) {
  std::move(call.reply).reject(bridge::not_found_message(command));
}

}  // namespace

std::shared_ptr<bridge::CommandService> opener_service(std::shared_ptr<navigation::Opener> opener) {
  if (!opener) return nullptr;
  return std::make_shared<FunctionService>(
      [opener = std::move(opener)](std::string_view command, PageCommandCall call) {
        if (command != "open_url") return not_found(command, std::move(call));
        auto args = bridge::args::decode(kOpenUrlArgs, call.payload);
        if (!args) return std::move(call.reply).reject(args.error());
        // The opener's own error text goes back to the page as the rejection.
        if (Result<void> opened = opener->open(args->url); !opened) {
          return std::move(call.reply).reject(opened.error());
        }
        std::move(call.reply).resolve_null();
      });
}

std::shared_ptr<bridge::CommandService> deep_link_service(
    std::shared_ptr<const navigation::DeepLinks> links) {
  if (!links) return nullptr;
  return std::make_shared<FunctionService>(
      [links = std::move(links)](std::string_view command, PageCommandCall call) {
        if (command == "get_current") {
          const auto current = links->current();
          // With no current links the answer is the JSON literal null.
          return std::move(call.reply).resolve_json(
              current ? navigation::deep_link_payload(*current) : "null");
        }
        if (command == "is_registered") {
          auto args = bridge::args::decode(kIsRegisteredArgs, call.payload);
          if (!args) return std::move(call.reply).reject(args.error());
          // An exact string comparison with no case folding, unlike the command-line check.
          return std::move(call.reply).resolve_json(
              args->protocol == navigation::kDeepLinkScheme ? "true" : "false");
        }
        not_found(command, std::move(call));
      });
}

std::shared_ptr<bridge::CommandService> dialog_service(platform::MainWindow& window) {
  return std::make_shared<FunctionService>(
      [&window](std::string_view command, PageCommandCall call) {
        if (command != "message") return not_found(command, std::move(call));
        auto args = bridge::args::decode(kMessageArgs, call.payload);
        if (!args) return std::move(call.reply).reject(args.error());
        // The reply moves into shared ownership so the completion callback, which runs only once
        // the box is closed, can resolve it later.
        auto reply = std::make_shared<bridge::ReplyHandle>(std::move(call.reply));
        // A missing title shows as an empty one.
        platform::show_message(window.window(), args->title.value_or(""), args->message,
                               [reply] { std::move(*reply).resolve_null(); });
      });
}

}  // namespace corvane::app
