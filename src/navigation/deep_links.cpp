/*
 * Filters command-line arguments down to links of the configured schemes and announces them as a
 * compact JSON array on the event bus. It then stores them as the current record, under a mutex
 * that guards only current_.
 */
#include "navigation/deep_links.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include <nlohmann/json.hpp>

namespace corvane::navigation {

namespace {

bool has_scheme(std::string_view text, std::string_view scheme) {
  // The scheme must be followed by ':' at exactly its length, so "Corvane:open" matches "corvane"
  // (letters lowered one by one), while "corvane" alone or "corvanex:" does not. "corvane:" with
  // nothing after it matches.
  if (text.size() <= scheme.size() || text[scheme.size()] != ':') return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    const auto letter = static_cast<unsigned char>(text[i]);
    if (std::tolower(letter) != static_cast<unsigned char>(scheme[i])) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> deep_links_among(std::span<const std::string> arguments,
                                          std::span<const std::string> schemes) {
  std::vector<std::string> links;
  for (const std::string& argument : arguments) {
    const bool ours = std::any_of(schemes.begin(), schemes.end(),
                                  [&](const std::string& scheme) { return has_scheme(argument, scheme); });
    if (ours) links.push_back(argument);
  }
  return links;
}

std::string deep_link_payload(std::span<const std::string> links) {
  return nlohmann::json(std::vector<std::string>(links.begin(), links.end()))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

DeepLinks::DeepLinks(std::vector<std::string> schemes) : schemes_(std::move(schemes)) {}

void DeepLinks::deliver(const EventBus& bus, std::span<const std::string> arguments) {
  std::vector<std::string> links = deep_links_among(arguments, schemes_);
  if (links.empty()) return;
  // Listeners see the event before the record changes, and never under the lock.
  bus.emit(kDeepLinkEvent, deep_link_payload(links));
  std::lock_guard lock(mutex_);
  current_ = std::move(links);
}

std::optional<std::vector<std::string>> DeepLinks::current() const {
  std::lock_guard lock(mutex_);
  return current_;
}

}  // namespace corvane::navigation
