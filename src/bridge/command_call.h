#pragma once

#include <string>
#include <vector>

#include "bridge/origin.h"
#include "bridge/payload.h"
#include "bridge/reply.h"

namespace corvane::bridge {

struct Grant;

// One page command call, as the transport hands it to the bridge. Move-only:
// whoever holds it owns the one reply.
struct PageCommandCall {
  std::string command;  // compared byte for byte
  Payload payload;
  std::string window_label;   // of the window holding the calling web view
  std::string webview_label;  // of the calling web view
  // The calling page: the transport sets `address`, the bridge classifies it.
  Origin origin;
  // The grant entries that let the call through (set by the bridge's check).
  std::vector<const Grant*> grants;
  ReplyHandle reply;
};

}  // namespace corvane::bridge
