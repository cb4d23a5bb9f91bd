// The path group: per-user folders and path arithmetic (paths.h).

#include <array>
#include <string>
#include <vector>

#include "core_groups/groups.h"
#include "core_groups/paths.h"
#include "settings/settings.h"

namespace corvane::core_groups {
namespace {

// Holds the arguments of the single-path commands; path_args binds a command name to a schema
// requiring "path".
struct PathArgs {
  std::string path;
};
template <std::size_t N>
constexpr auto path_args(const char (&command)[N]) {
  return bridge::args::schema<PathArgs>(command, bridge::args::required("path", &PathArgs::path));
}

struct PathsArgs {
  std::vector<std::string> paths;
};
// Takes the command name as a char array, so each call builds its schema as a constant expression.
template <std::size_t N>
constexpr auto paths_args(const char (&command)[N]) {
  return bridge::args::schema<PathsArgs>(command,
                                         bridge::args::required("paths", &PathsArgs::paths));
}

struct BasenameArgs {
  std::string path;
  std::optional<std::string> ext;
};
// ext becomes basename's suffix to strip.
constexpr auto kBasename = bridge::args::schema<BasenameArgs>(
    "basename", bridge::args::required("path", &BasenameArgs::path),
    bridge::args::optional("ext", &BasenameArgs::ext));

struct DirectoryArgs {
  std::string directory;
  std::optional<std::string> path;
};
constexpr auto kResolveDirectory = bridge::args::schema<DirectoryArgs>(
    "resolve_directory", bridge::args::required("directory", &DirectoryArgs::directory),
    bridge::args::optional("path", &DirectoryArgs::path));

// Folders named after the application: a per-user folder and the identifier.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kAppFolders = {{
    {"AppConfig", "Config"},
    {"AppData", "Data"},
    {"AppLocalData", "LocalData"},
    {"AppCache", "Cache"},
    {"AppLog", "LocalData"},
}};

// An App* name looks up its base folder and appends the app id. With a Cache folder of /var/cache
// and app id com.x, AppCache gives /var/cache/com.x. AppLog uses LocalData and adds /logs. Any
// other name is looked up directly as a folder name.
Result<std::string> base_directory(const UserDirectories& folders, const std::string& app_id,
                                   std::string_view name) {
  for (const auto& [app_folder, base] : kAppFolders) {
    if (name != app_folder) continue;
    std::optional<std::string> folder = folders.lookup(base);
    // An App* name whose base folder is unavailable leaves the loop and falls to a direct lookup
    // of the App* name itself. That fails unless the folders also know that name.
    if (!folder) break;
    std::string joined = *folder + "/" + app_id;
    if (name == "AppLog") joined += "/logs";
    return joined;
  }
  if (std::optional<std::string> folder = folders.lookup(name)) return *folder;
  return fail("unknown or unavailable base directory: " + std::string(name));
}

}  // namespace

std::shared_ptr<CommandTable> path_group(const CoreGroupsContext& context) {
  auto table = std::make_shared<CommandTable>();
  const UserDirectories& folders = context.folders;
  // app_id and cwd are copied into the handlers, while folders is captured by reference, so the
  // context's folders must outlive the table.
  const std::string app_id = context.settings.identity.app_id;
  const std::string cwd = context.working_directory;
  table->on(paths_args("join"), [](PathsArgs& args, PageCommandCall&) -> Answer {
    return Json(join_paths(args.paths));
  });
  // Relative parts resolve against the working directory captured when this table was built.
  table->on(paths_args("resolve"), [cwd](PathsArgs& args, PageCommandCall&) -> Answer {
    return Json(resolve_paths(args.paths, cwd));
  });
  table->on(path_args("normalize"), [](PathArgs& args, PageCommandCall&) -> Answer {
    return Json(normalize_path(args.path));
  });
  table->on(path_args("dirname"), [](PathArgs& args, PageCommandCall&) -> Answer {
    return Json(dirname(args.path));
  });
  table->on(path_args("extname"), [](PathArgs& args, PageCommandCall&) -> Answer {
    return Json(extname(args.path));
  });
  table->on(path_args("is_absolute"), [](PathArgs& args, PageCommandCall&) -> Answer {
    return Json(is_absolute(args.path));
  });
  table->on(kBasename, [](BasenameArgs& args, PageCommandCall&) -> Answer {
    // An absent ext becomes an empty suffix, which basename treats as nothing to strip.
    return Json(basename(args.path, args.ext.value_or("")));
  });
  table->on(kResolveDirectory, [&folders, app_id](DirectoryArgs& args, PageCommandCall&) -> Answer {
    auto base = base_directory(folders, app_id, args.directory);
    if (!base) return fail(base.error());
    const std::string below = args.path.value_or("");
    // Only paths relative to the base are accepted. An absent path gives the base itself,
    // normalised, because join_paths skips the empty part.
    if (is_absolute(below)) return fail("path must be relative to the base directory: " + below);
    // With AppData at /srv/data, app id com.x and path "logs/a.txt", the answer is
    // "/srv/data/com.x/logs/a.txt".
    const std::string parts[] = {*base, below};
    return Json(join_paths(parts));
  });
  return table;
}

}  // namespace corvane::core_groups
