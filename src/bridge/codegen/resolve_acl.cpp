// Build step: resolves the permission manifests and capabilities under
// src/bridge/acl/ into the constant tables declared in acl_tables.h.
//
//   corvane_resolve_acl <acl folder> <output .cpp>
//
// Manifest file: {"key", "commands"?, "permissions"?, "default"?}. Every name in
// "commands" gets the permissions "allow-<name>" and "deny-<name>" (with "_"
// written "-"); "permissions" adds further ones: {"identifier", "allow"?,
// "deny"?, "scope"?: {"allow"?, "deny"?}}. "default" lists permission
// identifiers of the manifest, or "<group>:default" for another group's list.
// Capability file: {"identifier", "local", "remote", "windows", "webviews",
// "permissions"}; a permission reference is "<group>:<identifier>", or a bare
// identifier of the shell's own manifest "__app-acl__".

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kOwnManifest = "__app-acl__";

struct Permission {
  std::string identifier;
  std::vector<std::string> allow;
  std::vector<std::string> deny;
  std::optional<json> scope_allow;
  std::optional<json> scope_deny;
  bool has_scope() const { return scope_allow || scope_deny; }
};

struct Manifest {
  std::string key;
  std::vector<Permission> permissions;  // in file order
  std::optional<std::vector<std::string>> default_list;
  std::string minified;

  const Permission* find(const std::string& identifier) const {
    for (const Permission& p : permissions) {
      if (p.identifier == identifier) {
        return &p;
      }
    }
    return nullptr;
  }
};

struct Capability {
  std::string identifier;
  bool local = false;
  std::vector<std::string> remote;
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
  std::vector<std::string> permissions;
};

struct Entry {
  bool local;
  std::string url_pattern;
  const std::vector<std::string>* windows;
  const std::vector<std::string>* webviews;
  std::optional<unsigned> scope;
};

struct Tables {
  std::map<std::string, std::vector<Entry>> allowed;
  std::map<std::string, std::vector<Entry>> denied;
  std::map<unsigned, std::pair<std::optional<json>, std::optional<json>>> command_scopes;
  std::map<std::string, std::pair<std::optional<json>, std::optional<json>>> global_scopes;
};

[[noreturn]] void die(const std::string& message) { throw std::runtime_error(message); }

json read_json(const fs::path& path) {
  std::ifstream in(path);
  if (!in) {
    die("cannot read " + path.string());
  }
  try {
    return json::parse(in);
  } catch (const json::exception& e) {
    die(path.string() + ": " + e.what());
  }
}

std::vector<std::string> strings(const json& object, const char* key) {
  if (!object.contains(key)) {
    return {};
  }
  return object.at(key).get<std::vector<std::string>>();
}

std::string hyphenated(std::string name) {
  std::replace(name.begin(), name.end(), '_', '-');
  return name;
}

Manifest load_manifest(const fs::path& path) {
  const json data = read_json(path);
  Manifest manifest;
  manifest.key = data.at("key").get<std::string>();
  manifest.minified = data.dump();
  for (const std::string& command : strings(data, "commands")) {
    manifest.permissions.push_back({"allow-" + hyphenated(command), {command}, {}, {}, {}});
    manifest.permissions.push_back({"deny-" + hyphenated(command), {}, {command}, {}, {}});
  }
  if (data.contains("permissions")) {
    for (const json& item : data.at("permissions")) {
      Permission permission;
      permission.identifier = item.at("identifier").get<std::string>();
      permission.allow = strings(item, "allow");
      permission.deny = strings(item, "deny");
      if (item.contains("scope")) {
        const json& scope = item.at("scope");
        if (scope.contains("allow")) {
          permission.scope_allow = scope.at("allow");
        }
        if (scope.contains("deny")) {
          permission.scope_deny = scope.at("deny");
        }
      }
      if (manifest.find(permission.identifier) != nullptr) {
        die(path.string() + ": permission " + permission.identifier + " defined twice");
      }
      manifest.permissions.push_back(std::move(permission));
    }
  }
  if (data.contains("default")) {
    manifest.default_list = strings(data, "default");
  }
  return manifest;
}

Capability load_capability(const fs::path& path) {
  const json data = read_json(path);
  Capability capability;
  capability.identifier = data.at("identifier").get<std::string>();
  capability.local = data.at("local").get<bool>();
  capability.remote = strings(data, "remote");
  capability.windows = strings(data, "windows");
  capability.webviews = strings(data, "webviews");
  capability.permissions = strings(data, "permissions");
  return capability;
}

std::vector<fs::path> json_files(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& item : fs::directory_iterator(folder)) {
    if (item.path().extension() == ".json") {
      files.push_back(item.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// "core:path:default" -> ("core:path", "default"); a bare name belongs to `own_group`.
std::pair<std::string, std::string> split_reference(const std::string& reference,
                                                    const std::string& own_group) {
  const auto colon = reference.rfind(':');
  if (colon == std::string::npos) {
    return {own_group, reference};
  }
  return {reference.substr(0, colon), reference.substr(colon + 1)};
}

class Resolver {
 public:
  explicit Resolver(std::map<std::string, Manifest> manifests) : manifests_(std::move(manifests)) {}

  Tables resolve(const std::vector<Capability>& capabilities) {
    Tables tables;
    for (const Capability& capability : capabilities) {
      for (const std::string& reference : capability.permissions) {
        const auto [group, identifier] = split_reference(reference, kOwnManifest);
        std::vector<std::pair<const Manifest*, const Permission*>> granted;
        expand(group, identifier, granted, {});
        for (const auto& [manifest, permission] : granted) {
          add(tables, capability, *manifest, *permission);
        }
      }
    }
    return tables;
  }

  const std::map<std::string, Manifest>& manifests() const { return manifests_; }

 private:
  const Manifest& manifest(const std::string& group) const {
    const auto it = manifests_.find(group);
    if (it == manifests_.end()) {
      die("no manifest for group " + group);
    }
    return it->second;
  }

  // A default list stands for its members in order; members naming another
  // group's default list stand for that list in turn.
  void expand(const std::string& group, const std::string& identifier,
              std::vector<std::pair<const Manifest*, const Permission*>>& out,
              std::set<std::string> visiting) const {
    const Manifest& m = manifest(group);
    if (identifier == "default") {
      if (!m.default_list) {
        die("group " + group + " has no default permission list");
      }
      if (!visiting.insert(group).second) {
        die("default lists of " + group + " refer to each other");
      }
      for (const std::string& member : *m.default_list) {
        const auto [member_group, member_identifier] = split_reference(member, group);
        expand(member_group, member_identifier, out, visiting);
      }
      return;
    }
    const Permission* permission = m.find(identifier);
    if (permission == nullptr) {
      die("group " + group + " has no permission " + identifier);
    }
    out.emplace_back(&m, permission);
  }

  static std::string full_name(const Manifest& manifest, const std::string& command) {
    if (manifest.key == kOwnManifest) {
      return command;
    }
    std::string group = manifest.key;
    if (group.rfind("core:", 0) == 0) {
      group.erase(0, 5);
    }
    return "plugin:" + group + "|" + command;
  }

  void add(Tables& tables, const Capability& capability, const Manifest& manifest,
           const Permission& permission) {
    if (permission.allow.empty() && permission.deny.empty()) {
      if (permission.has_scope()) {
        tables.global_scopes[manifest.key] = {permission.scope_allow, permission.scope_deny};
      }
      return;
    }
    std::optional<unsigned> scope;
    if (permission.has_scope()) {
      scope = ++last_scope_;
      tables.command_scopes[*scope] = {permission.scope_allow, permission.scope_deny};
    }
    const auto append = [&](std::map<std::string, std::vector<Entry>>& table,
                            const std::vector<std::string>& commands) {
      for (const std::string& command : commands) {
        auto& entries = table[full_name(manifest, command)];
        if (capability.local) {
          entries.push_back({true, "", &capability.windows, &capability.webviews, scope});
        }
        for (const std::string& pattern : capability.remote) {
          entries.push_back({false, pattern, &capability.windows, &capability.webviews, scope});
        }
      }
    };
    append(tables.allowed, permission.allow);
    append(tables.denied, permission.deny);
  }

  std::map<std::string, Manifest> manifests_;
  unsigned last_scope_ = 0;
};

// A C++ string literal holding `text` exactly.
std::string literal(const std::string& text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\%03o", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string optional_json(const std::optional<json>& value) {
  return literal(value ? value->dump() : std::string());
}

class Writer {
 public:
  std::string write(const Tables& tables, const std::map<std::string, Manifest>& manifests) {
    out_ << "// Generated by corvane_resolve_acl from src/bridge/acl/. Do not edit.\n"
         << "#include \"bridge/acl_tables.h\"\n\n"
         << "namespace corvane::bridge::acl {\nnamespace {\n\n"
         << "using namespace std::string_view_literals;\n\n";
    const std::string allowed = table("allowed", tables.allowed);
    const std::string denied = table("denied", tables.denied);

    out_ << "constexpr NumberedScope kCommandScopes[] = {\n";
    for (const auto& [number, lists] : tables.command_scopes) {
      out_ << "    {" << number << ", {" << optional_json(lists.first) << "sv, "
           << optional_json(lists.second) << "sv}},\n";
    }
    out_ << "    {0, {}}};\n\n";
    out_ << "constexpr GroupScope kGlobalScopes[] = {\n";
    for (const auto& [group, lists] : tables.global_scopes) {
      out_ << "    {" << literal(group) << "sv, {" << optional_json(lists.first) << "sv, "
           << optional_json(lists.second) << "sv}},\n";
    }
    out_ << "    {{}, {}}};\n\n";
    out_ << "constexpr Manifest kManifests[] = {\n";
    for (const auto& [key, manifest] : manifests) {
      out_ << "    {" << literal(key) << "sv,\n     " << literal(manifest.minified) << "sv},\n";
    }
    out_ << "};\n\n}  // namespace\n\n";
    // Each array ends with a sentinel so that it is never empty; the spans leave it out.
    out_ << "const ResolvedAcl& resolved_acl() {\n"
         << "  static constexpr ResolvedAcl kAcl{\n"
         << "      std::span(" << allowed << ").first(" << tables.allowed.size() << "),\n"
         << "      std::span(" << denied << ").first(" << tables.denied.size() << "),\n"
         << "      std::span(kCommandScopes).first(" << tables.command_scopes.size() << "),\n"
         << "      std::span(kGlobalScopes).first(" << tables.global_scopes.size() << "),\n"
         << "      true,\n"
         << "      std::span(kManifests)};\n"
         << "  return kAcl;\n}\n\n}  // namespace corvane::bridge::acl\n";
    return out_.str();
  }

 private:
  std::string labels(const std::vector<std::string>& list) {
    const auto known = label_arrays_.find(&list);
    if (known != label_arrays_.end()) {
      return known->second;
    }
    const std::string name = "kLabels" + std::to_string(label_arrays_.size());
    out_ << "constexpr std::string_view " << name << "[] = {";
    for (const std::string& label : list) {
      out_ << literal(label) << "sv, ";
    }
    out_ << "{}};\n";
    std::string span = "std::span(" + name + ").first(" + std::to_string(list.size()) + ")";
    label_arrays_[&list] = span;
    return span;
  }

  std::string table(const std::string& name,
                    const std::map<std::string, std::vector<Entry>>& rows) {
    std::vector<std::string> entry_arrays;
    for (const auto& [command, entries] : rows) {
      std::ostringstream array;
      const std::string array_name = "k" + name + "Entries" + std::to_string(counter_++);
      array << "constexpr GrantEntry " << array_name << "[] = {\n";
      for (const Entry& entry : entries) {
        array << "    {" << (entry.local ? "true" : "false") << ", " << literal(entry.url_pattern)
              << "sv, " << labels(*entry.windows) << ", " << labels(*entry.webviews) << ", "
              << (entry.scope ? std::to_string(*entry.scope) : std::string("std::nullopt"))
              << "},\n";
      }
      array << "};\n";
      entry_arrays.push_back(array.str());
    }
    for (const std::string& array : entry_arrays) {
      out_ << array;
    }
    std::string table_name = "k" + name;
    out_ << "constexpr CommandGrants " << table_name << "[] = {\n";
    unsigned index = counter_ - static_cast<unsigned>(rows.size());
    for (const auto& [command, entries] : rows) {
      out_ << "    {" << literal(command) << "sv, k" << name << "Entries" << index++ << "},\n";
    }
    out_ << "    {{}, {}}};\n\n";
    return table_name;
  }

  std::ostringstream out_;
  std::map<const std::vector<std::string>*, std::string> label_arrays_;
  unsigned counter_ = 0;
};

void write_if_changed(const fs::path& path, const std::string& content) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::ostringstream existing;
      existing << in.rdbuf();
      if (existing.str() == content) {
        return;
      }
    }
  }
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out.flush()) {
      die("cannot write " + temporary.string());
    }
  }
  fs::rename(temporary, path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: corvane_resolve_acl <acl folder> <output .cpp>\n";
    return 2;
  }
  try {
    const fs::path folder = argv[1];
    std::map<std::string, Manifest> manifests;
    for (const fs::path& file : json_files(folder / "manifests")) {
      Manifest manifest = load_manifest(file);
      const std::string key = manifest.key;
      if (!manifests.emplace(key, std::move(manifest)).second) {
        die("two manifests for " + key);
      }
    }
    if (manifests.find(kOwnManifest) == manifests.end()) {
      die("the shell's own manifest is missing");
    }
    std::vector<Capability> capabilities;
    for (const fs::path& file : json_files(folder / "capabilities")) {
      capabilities.push_back(load_capability(file));
    }
    std::sort(capabilities.begin(), capabilities.end(),
              [](const Capability& a, const Capability& b) { return a.identifier < b.identifier; });
    Resolver resolver(std::move(manifests));
    const Tables tables = resolver.resolve(capabilities);
    write_if_changed(argv[2], Writer().write(tables, resolver.manifests()));
  } catch (const std::exception& e) {
    std::cerr << "corvane_resolve_acl: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
