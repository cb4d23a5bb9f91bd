// The menu group. Menus and their items are resources; `new` answers
// {"rid", "id"}. Items are named by their rid wherever an argument is an item.
//   new {"kind", "options"?}                    kind: Menu, Submenu, MenuItem, Check, Icon, Predefined
//       options: {"id"?, "text"?, "enabled"?, "checked"?, "accelerator"?,
//                 "item"? (predefined), "icon"? (image rid), "handler"? (channel for clicks)}
//   create_default -> {"rid", "id"}            the default application menu
//   append/prepend {"rid", "items": [rid...]}   insert {"rid", "items", "position"}
//   remove {"rid", "item": rid}                 remove_at {"rid", "position"} -> item | null
//   items {"rid"} -> [item...]                  get {"rid", "id"} -> item | null
//     item: {"rid", "id", "kind", "text", "enabled", "checked"?, "accelerator"?}
//   text/set_text, is_enabled/set_enabled, is_checked/set_checked,
//   set_accelerator {"accelerator": text | null}, set_icon {"icon": rid | null}
//   popup {"rid", "window"?, "at"?: {"x","y"} logical pixels in the window}
//   set_as_app_menu / set_as_window_menu {"rid", "window"?}: the menu bar
//   set_as_windows_menu_for_nsapp / set_as_help_menu_for_nsapp {"rid"}: a
//     submenu for the desktop's window list or help menu; Linux desktops have
//     neither, so these only check the submenu.
// Changes to the installed menu bar show at once.

#include <string>
#include <vector>

#include "core_groups/groups.h"
#include "core_groups/menu_model.h"
#include "settings/settings.h"

namespace corvane::core_groups {
namespace {

using bridge::args::optional;
using bridge::args::required;
using bridge::args::schema;

// Options of new: icon 0 and handler 0 mean no icon and no click channel, and enabled defaults to
// true.
struct MenuOptions {
  std::optional<std::string> id;
  std::optional<std::string> text;
  bool enabled = true;
  bool checked = false;
  std::optional<std::string> accelerator;
  std::optional<std::string> item;
  std::uint32_t icon = 0;
  std::uint64_t handler = 0;
};
// Decodes the nested options object; every field is optional, so any subset may be given.
constexpr auto kMenuOptions = bridge::args::record<MenuOptions>(
    optional("id", &MenuOptions::id), optional("text", &MenuOptions::text),
    optional("enabled", &MenuOptions::enabled), optional("checked", &MenuOptions::checked),
    optional("accelerator", &MenuOptions::accelerator), optional("item", &MenuOptions::item),
    optional("icon", &MenuOptions::icon), optional("handler", &MenuOptions::handler));

struct NewArgs {
  std::string kind;
  MenuOptions options;
};
constexpr auto kNew = schema<NewArgs>("new", required("kind", &NewArgs::kind),
                                      optional("options", &NewArgs::options, kMenuOptions));

struct RidArgs {
  std::uint32_t rid = 0;
};
template <std::size_t N>
constexpr auto rid_args(const char (&command)[N]) {
  return schema<RidArgs>(command, required("rid", &RidArgs::rid));
}

// Shared by append, prepend and insert; position is decoded only by insert and stays 0 for the
// other two.
struct ItemsArgs {
  std::uint32_t rid = 0;
  bridge::JsonText items;
  std::uint32_t position = 0;
};
template <std::size_t N>
constexpr auto items_args(const char (&command)[N]) {
  return schema<ItemsArgs>(command, required("rid", &ItemsArgs::rid),
                           required("items", &ItemsArgs::items));
}
constexpr auto kInsert =
    schema<ItemsArgs>("insert", required("rid", &ItemsArgs::rid),
                      required("items", &ItemsArgs::items), required("position", &ItemsArgs::position));

struct RemoveArgs {
  std::uint32_t rid = 0;
  std::uint32_t item = 0;
};
constexpr auto kRemove = schema<RemoveArgs>("remove", required("rid", &RemoveArgs::rid),
                                            required("item", &RemoveArgs::item));

struct RemoveAtArgs {
  std::uint32_t rid = 0;
  std::uint32_t position = 0;
};
constexpr auto kRemoveAt = schema<RemoveAtArgs>(
    "remove_at", required("rid", &RemoveAtArgs::rid), required("position", &RemoveAtArgs::position));

struct GetArgs {
  std::uint32_t rid = 0;
  std::string id;
};
constexpr auto kGet =
    schema<GetArgs>("get", required("rid", &GetArgs::rid), required("id", &GetArgs::id));

struct TextArgs {
  std::uint32_t rid = 0;
  std::string text;
};
constexpr auto kSetText = schema<TextArgs>("set_text", required("rid", &TextArgs::rid),
                                           required("text", &TextArgs::text));

// One shape for set_enabled and set_checked: each schema maps its own key onto value.
struct FlagArgs {
  std::uint32_t rid = 0;
  bool value = false;
};
constexpr auto kSetEnabled = schema<FlagArgs>("set_enabled", required("rid", &FlagArgs::rid),
                                              required("enabled", &FlagArgs::value));
constexpr auto kSetChecked = schema<FlagArgs>("set_checked", required("rid", &FlagArgs::rid),
                                              required("checked", &FlagArgs::value));

// The key must be present, but its value may be null, which clears the accelerator.
struct AcceleratorArgs {
  std::uint32_t rid = 0;
  std::optional<std::string> accelerator;
};
constexpr auto kSetAccelerator =
    schema<AcceleratorArgs>("set_accelerator", required("rid", &AcceleratorArgs::rid),
                            required("accelerator", &AcceleratorArgs::accelerator));

// Kept as raw JSON text so icon_of can tell null from an image rid.
struct IconArgs {
  std::uint32_t rid = 0;
  bridge::JsonText icon;
};
constexpr auto kSetIcon = schema<IconArgs>("set_icon", required("rid", &IconArgs::rid),
                                           required("icon", &IconArgs::icon));

struct Point {
  double x = 0;
  double y = 0;
};
constexpr auto kPoint = bridge::args::record<Point>(required("x", &Point::x), required("y", &Point::y));

// at stays raw JSON text: empty when the key is absent, and decoded with kPoint only when it is
// neither empty nor null.
struct PopupArgs {
  std::uint32_t rid = 0;
  std::optional<std::string> window;
  bridge::JsonText at;
};
constexpr auto kPopup =
    schema<PopupArgs>("popup", required("rid", &PopupArgs::rid),
                      optional("window", &PopupArgs::window), optional("at", &PopupArgs::at));

// window is decoded for both menu-bar commands, but only set_as_window_menu reads it.
struct MenuBarArgs {
  std::uint32_t rid = 0;
  std::optional<std::string> window;
};
template <std::size_t N>
constexpr auto menu_bar_args(const char (&command)[N]) {
  return schema<MenuBarArgs>(command, required("rid", &MenuBarArgs::rid),
                             optional("window", &MenuBarArgs::window));
}

// State shared by every menu command: the resource table holding nodes and images, the channel
// table for click handlers, the presenter, the installed menu bar and the counter for generated
// ids.
class Menus {
 public:
  explicit Menus(const CoreGroupsContext& context)
      : resources_(context.state.resources),
        channels_(context.state.channels),
        presenter_(context.menus),
        package_name_(context.settings.package.name) {}

  // Any node kind is accepted here; container narrows this to nodes that hold items.
  Result<std::shared_ptr<MenuNode>> node(std::uint32_t rid) const {
    return resources_.get<MenuNode>(rid, "a menu or menu item");
  }
  // Passes a lookup failure through unchanged and refuses a node whose holds_items() is false,
  // with an error naming the rid.
  Result<std::shared_ptr<MenuNode>> container(std::uint32_t rid) const {
    auto found = node(rid);
    if (found && !(*found)->holds_items()) {
      return fail("resource id " + std::to_string(rid) + " is a menu item, not a menu or submenu");
    }
    return found;
  }

  // Builds a node from the kind name and the options, checking each option before it is stored.
  // The node enters the resource table only at the end, so a failing option leaves no resource
  // behind.
  Answer make(const NewArgs& args, const PageCommandCall& call) {
    const std::optional<MenuKind> kind = menu_kind_from_name(args.kind);
    if (!kind) return fail("unknown menu kind \"" + args.kind + "\"");
    const MenuOptions& o = args.options;
    // Without an id the node gets a generated one of the form corvane-menu-<n>.
    auto made = std::make_shared<MenuNode>(*kind, o.id.value_or(new_id()));
    made->text = o.text.value_or("");
    made->enabled = o.enabled;
    // checked is stored only for Check items; for other kinds the option is ignored.
    if (*kind == MenuKind::Check) made->checked = o.checked;
    if (o.accelerator) {
      if (auto checked = check_accelerator(*o.accelerator); !checked) return fail(checked.error());
      made->accelerator = o.accelerator;
    }
    // A Predefined node must name a known item; an absent item is tested as the empty string.
    if (*kind == MenuKind::Predefined) {
      const std::string item = o.item.value_or("");
      if (!is_predefined_item(item)) return fail("unknown predefined menu item \"" + item + "\"");
      made->predefined = item;
    }
    // The icon rid must name an image resource; the node then shares that image with the table.
    if (o.icon != 0) {
      auto icon = resources_.get<const Image>(o.icon, "an image");
      if (!icon) return fail(icon.error());
      made->icon = *icon;
    }
    // The click channel is opened for the calling page before the node records it as activations.
    if (o.handler != 0) {
      if (auto opened = channels_.open(o.handler, page_of(call)); !opened) {
        return fail(opened.error());
      }
      made->activations = o.handler;
    }
    return reference(made);
  }

  // The default menu draws its ids from the same counter as make.
  Answer make_default() {
    return reference(default_menu(package_name_, [this] { return new_id(); }));
  }

  // An empty at means the end of the container. Items are inserted one after another from that
  // position, so they keep their given order: with [A, B], prepend [X, Y] puts X at 0 and Y at 1,
  // giving [X, Y, A, B].
  Answer add_items(std::uint32_t rid, const bridge::JsonText& items, std::optional<std::size_t> at,
                   std::string_view command) {
    auto target = container(rid);
    if (!target) return fail(target.error());
    // The whole list is parsed and every rid resolved before any item is inserted.
    auto list = item_list(items, command);
    if (!list) return fail(list.error());
    std::size_t position = at.value_or((*target)->items.size());
    for (const auto& item : *list) {
      if (auto added = (*target)->insert(position++, item); !added) return fail(added.error());
    }
    return changed();
  }

  Answer remove(const RemoveArgs& args) {
    auto target = container(args.rid);
    if (!target) return fail(target.error());
    auto item = node(args.item);
    if (!item) return fail(item.error());
    // std::erase compares shared pointers, so it removes by identity every entry that is this
    // exact node.
    const auto removed = std::erase((*target)->items, *item);
    if (removed == 0) return fail("the item is not in this menu");
    return changed();
  }

  Answer remove_at(const RemoveAtArgs& args) {
    auto target = container(args.rid);
    if (!target) return fail(target.error());
    auto& items = (*target)->items;
    // A position past the end is no error; it answers null and changes nothing.
    if (args.position >= items.size()) return Json(nullptr);
    // The copy keeps the node alive after it leaves the vector, so it can still be described.
    const std::shared_ptr<MenuNode> item = items[args.position];
    items.erase(items.begin() + args.position);
    Json described = describe(*item);
    (void)changed();
    return described;
  }

  Json describe(const MenuNode& item) {
    // An item the page holds keeps its rid; one it never held (the default
    // menu's) is given one now so the page can work with it.
    std::optional<ResourceId> rid = resources_.id_of(&item);
    // rid is 0 when the resource table has no id for the node; describe itself never adds one.
    Json out = {{"rid", rid ? *rid : 0},
                {"id", item.id()},
                {"kind", menu_kind_name(item.kind())},
                {"text", item.text},
                {"enabled", item.enabled}};
    // checked and accelerator appear only when set, and item only for Predefined nodes.
    if (item.checked) out["checked"] = *item.checked;
    if (item.accelerator) out["accelerator"] = *item.accelerator;
    if (item.kind() == MenuKind::Predefined) out["item"] = item.predefined;
    return out;
  }

  // Adds the node to the resource table first when it has no id, so items and get always answer a
  // usable rid.
  Json describe_shared(const std::shared_ptr<MenuNode>& item) {
    if (!resources_.id_of(item.get())) resources_.add(item);
    return describe(*item);
  }

  // Shows the edit when it touches the menu bar.
  Answer changed() {
    // Once a bar is installed, every edit re-presents the whole bar, whichever node was edited;
    // before that nothing is shown.
    if (menu_bar_) presenter_.set_menu_bar(*menu_bar_);
    return Json(nullptr);
  }

  Answer install(std::uint32_t rid) {
    auto menu = node(rid);
    if (!menu) return fail(menu.error());
    // Submenus and items are refused; a later install replaces the bar rather than merging with
    // it.
    if ((*menu)->kind() != MenuKind::Menu) return fail("only a Menu can be a menu bar");
    menu_bar_ = *menu;
    return changed();
  }

  MenuPresenter& presenter() { return presenter_; }

 private:
  // The counter starts at 0, so the first generated id ends in 1.
  std::string new_id() { return "corvane-menu-" + std::to_string(++last_id_); }

  // Registers the new node as a resource and answers its rid together with its id.
  Json reference(const std::shared_ptr<MenuNode>& made) {
    const ResourceId rid = resources_.add(made);
    return {{"rid", rid}, {"id", made->id()}};
  }

  Result<std::vector<std::shared_ptr<MenuNode>>> item_list(const bridge::JsonText& items,
                                                           std::string_view command) {
    // Parsing without exceptions yields a discarded value for bad text, which fails the array
    // test.
    const Json list = Json::parse(items.text, nullptr, false);
    if (!list.is_array()) {
      return fail(bridge::invalid_args_message("items", command, "expected an array of resource ids"));
    }
    std::vector<std::shared_ptr<MenuNode>> nodes;
    for (const Json& rid : list) {
      // Each entry must be a non-negative integer that fits a 32-bit rid; any other entry fails
      // the whole list with the same message.
      if (!rid.is_number_unsigned() || rid.get<std::uint64_t>() > UINT32_MAX) {
        return fail(bridge::invalid_args_message("items", command,
                                                 "expected an array of resource ids"));
      }
      auto item = node(rid.get<std::uint32_t>());
      if (!item) return fail(item.error());
      nodes.push_back(*item);
    }
    return nodes;
  }

  ResourceTable& resources_;
  ChannelTable& channels_;
  MenuPresenter& presenter_;
  std::string package_name_;
  // Null until install, and changed() presents the bar only when it is set.
  std::shared_ptr<MenuNode> menu_bar_;
  std::uint64_t last_id_ = 0;
};

// A command reading or changing one node.
template <class Description, class Body>
void on_node(CommandTable& table, const std::shared_ptr<Menus>& menus, const Description& d,
             Body body) {
  // Resolves the rid with node(), so these commands accept menus, submenus and items alike, then
  // runs body on the node.
  table.on(d, [menus, body](auto& args, PageCommandCall&) -> Answer {
    auto item = menus->node(args.rid);
    if (!item) return fail(item.error());
    return body(*menus, **item, args);
  });
}

// The image an icon argument names (its rid), or none for null.
Result<std::shared_ptr<const Image>> icon_of(ResourceTable& resources, const bridge::JsonText& icon) {
  // Text that is not valid JSON parses to a discarded value, not null, so it fails the rid test
  // below.
  const Json value = Json::parse(icon.text, nullptr, false);
  // An empty pointer clears the icon.
  if (value.is_null()) return std::shared_ptr<const Image>();
  if (!value.is_number_unsigned() || value.get<std::uint64_t>() > UINT32_MAX) {
    return fail(bridge::invalid_args_message("icon", "set_icon", "expected an image rid or null"));
  }
  auto image = resources.get<const Image>(value.get<std::uint32_t>(), "an image");
  if (!image) return fail(image.error());
  return std::shared_ptr<const Image>(*image);
}

}  // namespace

std::shared_ptr<CommandTable> menu_group(const CoreGroupsContext& context) {
  auto table = std::make_shared<CommandTable>();
  // One Menus object is shared by all the lambdas below, so the installed bar and the id counter
  // are common to every command of the group.
  auto menus = std::make_shared<Menus>(context);
  ResourceTable& resources = context.state.resources;
  CommandTable& t = *table;

  t.on(kNew, [menus](NewArgs& args, PageCommandCall& call) { return menus->make(args, call); });
  // Takes no arguments, so it is registered by name with no schema.
  t.on("create_default", [menus](PageCommandCall&) { return menus->make_default(); });
  t.on(items_args("append"), [menus](ItemsArgs& args, PageCommandCall&) {
    return menus->add_items(args.rid, args.items, std::nullopt, "append");
  });
  t.on(items_args("prepend"), [menus](ItemsArgs& args, PageCommandCall&) {
    return menus->add_items(args.rid, args.items, 0, "prepend");
  });
  t.on(kInsert, [menus](ItemsArgs& args, PageCommandCall&) {
    return menus->add_items(args.rid, args.items, args.position, "insert");
  });
  t.on(kRemove, [menus](RemoveArgs& args, PageCommandCall&) { return menus->remove(args); });
  t.on(kRemoveAt, [menus](RemoveAtArgs& args, PageCommandCall&) { return menus->remove_at(args); });
  t.on(rid_args("items"), [menus](RidArgs& args, PageCommandCall&) -> Answer {
    auto menu = menus->container(args.rid);
    if (!menu) return fail(menu.error());
    Json list = Json::array();
    for (const auto& item : (*menu)->items) list.push_back(menus->describe_shared(item));
    return list;
  });
  t.on(kGet, [menus](GetArgs& args, PageCommandCall&) -> Answer {
    auto menu = menus->container(args.rid);
    if (!menu) return fail(menu.error());
    const std::shared_ptr<MenuNode> item = (*menu)->find(args.id);
    return item ? menus->describe_shared(item) : Json(nullptr);
  });

  on_node(t, menus, rid_args("text"), [](Menus&, MenuNode& n, auto&) -> Answer { return Json(n.text); });
  on_node(t, menus, kSetText, [](Menus& m, MenuNode& n, TextArgs& a) {
    n.text = a.text;
    return m.changed();
  });
  on_node(t, menus, rid_args("is_enabled"),
          [](Menus&, MenuNode& n, auto&) -> Answer { return Json(n.enabled); });
  on_node(t, menus, kSetEnabled, [](Menus& m, MenuNode& n, FlagArgs& a) {
    n.enabled = a.value;
    return m.changed();
  });
  on_node(t, menus, rid_args("is_checked"), [](Menus&, MenuNode& n, auto&) -> Answer {
    // A node whose checked was never set has no mark to read; make sets it only for Check items.
    if (!n.checked) return fail("only a Check item has a check mark");
    return Json(*n.checked);
  });
  on_node(t, menus, kSetChecked, [](Menus& m, MenuNode& n, FlagArgs& a) -> Answer {
    if (!n.checked) return fail("only a Check item has a check mark");
    n.checked = a.value;
    return m.changed();
  });
  on_node(t, menus, kSetAccelerator, [](Menus& m, MenuNode& n, AcceleratorArgs& a) -> Answer {
    // A null accelerator skips the check and clears the accelerator.
    if (a.accelerator) {
      if (auto checked = check_accelerator(*a.accelerator); !checked) return fail(checked.error());
    }
    n.accelerator = a.accelerator;
    return m.changed();
  });
  on_node(t, menus, kSetIcon, [&resources](Menus& m, MenuNode& n, IconArgs& a) -> Answer {
    // The kind is checked before the icon argument is decoded.
    if (n.kind() != MenuKind::Icon) return fail("only an Icon item has an icon");
    auto icon = icon_of(resources, a.icon);
    if (!icon) return fail(icon.error());
    n.icon = *icon;
    return m.changed();
  });

  t.on(kPopup, [menus](PopupArgs& args, PageCommandCall& call) -> Answer {
    // The menu must hold items; a plain item cannot pop up.
    auto menu = menus->container(args.rid);
    if (!menu) return fail(menu.error());
    std::optional<std::pair<double, double>> at;
    // An absent or null at leaves at empty, which the presenter takes as showing the menu at the
    // pointer.
    if (!args.at.text.empty() && args.at.text != "null") {
      auto point = bridge::args::decode(kPoint, args.at, "popup", "at");
      if (!point) return fail(point.error());
      at = {point->x, point->y};
    }
    // Without window, the pop-up goes to the window the call came from.
    auto shown = menus->presenter().popup(**menu, args.window.value_or(call.window_label), at);
    if (!shown) return fail(shown.error());
    return Json(nullptr);
  });
  t.on(menu_bar_args("set_as_app_menu"), [menus](MenuBarArgs& args, PageCommandCall&) {
    return menus->install(args.rid);
  });
  // A window named in the arguments must be the caller's; otherwise the call fails as not found.
  t.on(menu_bar_args("set_as_window_menu"), [menus](MenuBarArgs& args, PageCommandCall& call) -> Answer {
    // The windows show the application's menu bar; the shell has one window.
    if (args.window && *args.window != call.window_label) return fail("window not found: " + *args.window);
    return menus->install(args.rid);
  });
  // Both commands share one handler, which only checks that the rid names a Submenu and then
  // answers null.
  for (const auto* command : {"set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp"}) {
    // The captured command pointer comes from a string literal, so it stays valid for the
    // handler's whole life.
    t.on(command, [menus, command](PageCommandCall& call) -> Answer {
      // The schema is built on each call from the captured command name rather than from a
      // constant.
      const auto args = bridge::args::decode(
          schema<RidArgs>(command, required("rid", &RidArgs::rid)), call.payload);
      if (!args) return fail(args.error());
      auto menu = menus->node(args->rid);
      if (!menu) return fail(menu.error());
      if ((*menu)->kind() != MenuKind::Submenu) return fail("only a Submenu can be used here");
      return Json(nullptr);
    });
  }
  return table;
}

}  // namespace corvane::core_groups
