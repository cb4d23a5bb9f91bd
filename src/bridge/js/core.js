/**
 * The Corvane page-script API: `window.corvane`.
 *
 * Every frame of every page the main window loads gets this object before its
 * own scripts run. This script makes the global object and its core sections:
 *
 *   core           command calls and channels (callbacks from the shell)
 *   app            the application's name, version, identifier...
 *   dpi            screen units: logical and physical positions and sizes
 *   event          listening to and emitting events
 *   image          images as resources
 *   menu           menus: the application menu bar and pop-ups
 *   mocks          test mocks: replace the command channel in a page's own tests
 *   path           path arithmetic and per-user folders
 *   tray           tray icons (no tray on this shell: every call fails)
 *   webview        web views
 *   webviewWindow  a window and its web view together
 *   window         windows, monitors and the pointer
 *
 * The later scripts add deepLink, dialog, log, notification and opener.
 * Every section is typed in corvane.d.ts beside this file, with the argument
 * and reply shapes of the commands; docs/page-api.md is the authors' guide.
 *
 * A call resolves with the shell's answer (any JSON value) or rejects with its
 * error message (a string), for instance "Command plugin:window|title not
 * allowed by ACL". Which commands a page may call is decided by the shell.
 *
 * The shell evaluates this file as a function expression and calls it with the
 * transport configuration: { endpoint, keyHeader, key, lengthHeader,
 * clearanceHeader, clearanceFrom, documentSchemeHeader }.
 */
(function (config) {
  'use strict';

  if (window.corvane) return;

  // Taken now, before any page script runs, so a page that replaces these
  // later can neither see the key nor change how calls travel.
  const fetchNative = window.fetch.bind(window);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const encodeURIComponentNative = encodeURIComponent;
  // This frame's own scheme ("blob" for a document a page made from a blob),
  // which the shell cannot learn from the engine.
  const documentScheme = location.protocol.slice(0, -1);
  const utf8 = new TextEncoder();
  // The length of the bytes actually sent, whatever a page later makes the
  // typed arrays' own getter say.
  const byteLengthOf = Function.prototype.call.bind(
      Object.getOwnPropertyDescriptor(Object.getPrototypeOf(Uint8Array.prototype), 'byteLength').get);

  const JSON_TYPE = 'application/json';
  const BYTES_TYPE = 'application/octet-stream';
  const ARGS_WITH_BYTES_TYPE = 'application/x-corvane-args';

  /** The bytes of an ArrayBuffer or of any view of one, without copying. */
  function byteView(value) {
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  }

  /** Values that travel as raw bytes: array buffers and unsigned-byte arrays. */
  function isByteValue(value) {
    return value instanceof ArrayBuffer || value instanceof Uint8Array ||
        value instanceof Uint8ClampedArray || value instanceof DataView;
  }

  /** JSON.stringify replacer: byte data deeper inside becomes arrays of numbers. */
  function jsonValue(key, value) {
    if (isByteValue(value)) return Array.from(byteView(value));
    if (ArrayBuffer.isView(value)) return Array.from(value);
    return value;
  }

  /**
   * Encodes the argument of a call as a request body (always bytes, so that
   * its length in bytes is known).
   *  - a byte buffer, typed array or plain array as the whole payload: raw bytes;
   *  - an object with byte members: those travel beside the JSON as raw bytes;
   *  - anything else: JSON.
   */
  function encode(args) {
    if (args instanceof ArrayBuffer || ArrayBuffer.isView(args)) {
      return { type: BYTES_TYPE, body: byteView(args) };
    }
    if (Array.isArray(args)) {
      return { type: BYTES_TYPE, body: Uint8Array.from(args) };
    }
    if (args === null || typeof args !== 'object' || typeof args.toJSON === 'function') {
      return { type: JSON_TYPE, body: utf8.encode(stringify(args === undefined ? {} : args, jsonValue)) };
    }
    const rest = {};
    const members = [];
    for (const name of Object.keys(args)) {
      const value = args[name];
      if (isByteValue(value)) {
        members.push([utf8.encode(name), byteView(value)]);
      } else {
        rest[name] = value;
      }
    }
    if (members.length === 0) return { type: JSON_TYPE, body: utf8.encode(stringify(rest, jsonValue)) };

    // u32 json length; per member: u32 key length, key, u32 content length,
    // content; then the JSON text. Little-endian.
    const json = utf8.encode(stringify(rest, jsonValue));
    let size = 4 + json.length;
    for (const [name, content] of members) size += 8 + name.length + content.length;
    const body = new Uint8Array(size);
    const header = new DataView(body.buffer);
    header.setUint32(0, json.length, true);
    let at = 4;
    for (const [name, content] of members) {
      header.setUint32(at, name.length, true);
      body.set(name, at + 4);
      at += 4 + name.length;
      header.setUint32(at, content.length, true);
      body.set(content, at + 4);
      at += 4 + content.length;
    }
    body.set(json, at);
    return { type: ARGS_WITH_BYTES_TYPE, body };
  }

  /** Channels serialised by the call being encoded (see Channel#toJSON). */
  let serialised = [];

  /** Sends one call to the shell, without mocks. */
  async function send(command, args) {
    serialised = [];
    const { type, body } = encode(args);
    const opened = serialised;
    serialised = [];
    const length = byteLengthOf(body);
    const address = config.endpoint + encodeURIComponentNative(String(command));
    const headers = {
      'Content-Type': type,
      [config.keyHeader]: config.key,
      [config.documentSchemeHeader]: documentScheme,
      // Lets the shell read the body into one buffer of the right size.
      [config.lengthHeader]: String(length),
    };
    // The engine hands the shell a body before the shell sees the call, so a
    // large body is sent only once the shell has cleared the call.
    if (length >= config.clearanceFrom) {
      const clearance = await fetchNative(address, {
        method: 'POST',
        headers: { ...headers, [config.clearanceHeader]: '1' },
      });
      if (!clearance.ok) return answer(clearance, []);
    }
    return answer(await fetchNative(address, { method: 'POST', headers, body }), opened);
  }

  /**
   * The call's value, or a rejection with its error. Channels the call
   * carried start receiving once it has succeeded.
   */
  async function answer(response, opened) {
    const text = await response.text();
    let value;
    try {
      value = text === '' ? null : parse(text);
    } catch (_) {
      value = text;
    }
    if (!response.ok) throw value;
    // The command has opened the channels it was given: they start receiving.
    for (const channel of opened) channel[START]();
    return value;
  }

  /** The page's own stand-in for the shell (corvane.mocks), or null. */
  let mock = null;

  /**
   * Calls a shell command.
   *
   * @param {string} command  The command name, compared byte for byte, e.g.
   *     "get_download_dir" or "plugin:window|title".
   * @param {object|ArrayBuffer|ArrayBufferView|number[]} [args={}]  The named
   *     arguments. Members that are ArrayBuffers or Uint8Arrays are sent as
   *     raw bytes; a buffer or array given as the whole argument is sent as a
   *     raw byte body; a Channel is sent as its id.
   * @returns {Promise<any>} The command's answer; rejects with the error
   *     message (a string).
   */
  async function invoke(command, args = {}) {
    if (mock !== null) return mock(command, args);
    return send(command, args);
  }

  const FETCH_CHANNEL = 'plugin:__bridge|fetch_channel_data';
  const START = Symbol('start');
  const getRandomValues = crypto.getRandomValues.bind(crypto);

  /** A number no other channel of this page is likely to have (53 bits). */
  function channelId() {
    const words = getRandomValues(new Uint32Array(2));
    return (words[0] & 0x1fffff) * 0x100000000 + words[1] || 1;
  }

  /**
   * A stream of messages from the shell. Pass it as an argument of a command
   * that streams (event listening, a menu item's clicks); once that call has
   * succeeded, `onmessage` receives each message in order.
   */
  class Channel {
    constructor(onmessage) {
      this.id = channelId();
      this.onmessage = typeof onmessage === 'function' ? onmessage : () => {};
      this.started = false;
    }

    toJSON() {
      serialised.push(this);
      return this.id;
    }

    async [START]() {
      if (this.started) return;
      this.started = true;
      for (;;) {
        let batch;
        try {
          batch = await send(FETCH_CHANNEL, { id: this.id });
        } catch (_) {
          return; // the channel is gone (its page is leaving)
        }
        if (batch === null) return; // closed by the shell
        for (const message of batch) {
          try {
            this.onmessage(message);
          } catch (error) {
            console.error(error);
          }
        }
      }
    }
  }

  const corvane = {};

  /** Command calls and callbacks. */
  corvane.core = Object.freeze({ invoke, Channel });

  // ---------------------------------------------------------------- mocks --

  /** Test mocks: a page's tests answer its own calls. */
  corvane.mocks = Object.freeze({
    /**
     * Replaces the command channel: every call made through the API goes to
     * `handler(command, args)`, whose value (or promise) is the answer.
     */
    mockIPC(handler) {
      if (typeof handler !== 'function') throw new TypeError('mockIPC needs a function');
      mock = async (command, args) => handler(command, args);
    },
    /** Puts the shell's command channel back. */
    clearMocks() {
      mock = null;
    },
  });

  // ------------------------------------------------------------------ dpi --

  /** Screen units. The shell answers physical pixels; logical = physical / scale. */
  class LogicalSize {
    constructor(width, height) { this.type = 'Logical'; this.width = width; this.height = height; }
    toLogical() { return this; }
    toPhysical(scaleFactor) {
      return new PhysicalSize(Math.round(this.width * scaleFactor), Math.round(this.height * scaleFactor));
    }
  }
  class PhysicalSize {
    constructor(width, height) { this.type = 'Physical'; this.width = width; this.height = height; }
    toPhysical() { return this; }
    toLogical(scaleFactor) { return new LogicalSize(this.width / scaleFactor, this.height / scaleFactor); }
  }
  class LogicalPosition {
    constructor(x, y) { this.type = 'Logical'; this.x = x; this.y = y; }
    toLogical() { return this; }
    toPhysical(scaleFactor) {
      return new PhysicalPosition(Math.round(this.x * scaleFactor), Math.round(this.y * scaleFactor));
    }
  }
  class PhysicalPosition {
    constructor(x, y) { this.type = 'Physical'; this.x = x; this.y = y; }
    toPhysical() { return this; }
    toLogical(scaleFactor) { return new LogicalPosition(this.x / scaleFactor, this.y / scaleFactor); }
  }
  const size = (value) => new PhysicalSize(value.width, value.height);
  const position = (value) => new PhysicalPosition(value.x, value.y);
  corvane.dpi = Object.freeze({ LogicalSize, PhysicalSize, LogicalPosition, PhysicalPosition });

  // ------------------------------------------------------------------ app --

  corvane.app = Object.freeze({
    getName: () => invoke('plugin:app|name'),
    getVersion: () => invoke('plugin:app|version'),
    getIdentifier: () => invoke('plugin:app|identifier'),
    /** The window-shell platform: the toolkit and web engine versions. */
    getPlatformVersion: () => invoke('plugin:app|platform_version'),
    /** How the running copy was packaged; null when unknown. */
    getBundleType: () => invoke('plugin:app|bundle_type'),
    supportsMultipleWindows: () => invoke('plugin:app|supports_multiple_windows'),
    /**
     * Listens to an application lifecycle event (mobile systems' back button
     * and the like; a desktop sends none). Resolves with a function that stops.
     */
    async addListener(event, handler) {
      const channel = new Channel(handler);
      await invoke('plugin:app|register_listener', { event, handler: channel });
      return () => invoke('plugin:app|remove_listener', { event, channelId: channel.id });
    },
  });

  // ---------------------------------------------------------------- event --

  /** Events the shell sends, and their payloads (see corvane.d.ts). */
  const ShellEvent = Object.freeze({
    DRAG_ENTER: 'corvane://drag-enter',
    DRAG_OVER: 'corvane://drag-over',
    DRAG_LEAVE: 'corvane://drag-leave',
    DRAG_DROP: 'corvane://drag-drop',
    DEEP_LINK: 'deep-link://new-url',
  });

  // One channel carries every event of this frame to its listeners.
  const handlers = new Map();
  const early = new Map();
  const events = new Channel((message) => {
    const handler = handlers.get(message.id);
    if (handler) {
      handler(message);
    } else {
      // Sent before the listen call's answer was read.
      if (!early.has(message.id)) early.set(message.id, []);
      early.get(message.id).push(message);
    }
  });

  /**
   * Calls `handler({event, id, payload})` for every `event` from now on.
   * Resolves with the function that stops listening.
   */
  async function listen(event, handler) {
    const id = await invoke('plugin:event|listen', { event, handler: events });
    handlers.set(id, handler);
    for (const message of early.get(id) || []) handler(message);
    early.delete(id);
    return async () => {
      handlers.delete(id);
      await invoke('plugin:event|unlisten', { event, eventId: id });
    };
  }

  corvane.event = Object.freeze({
    ShellEvent,
    listen,
    /** Like listen, for the first event only. */
    async once(event, handler) {
      const stop = await listen(event, (message) => {
        stop();
        handler(message);
      });
      return stop;
    },
    /** Sends an event to every page listener. */
    emit: (event, payload) => invoke('plugin:event|emit', { event, payload }),
    /** Sends an event to the listeners in the window or web view labelled `target`. */
    emitTo: (target, event, payload) => invoke('plugin:event|emit_to', { target, event, payload }),
  });

  // ---------------------------------------------------------------- image --

  /** A resource of the shell, freed with close(). */
  class Resource {
    constructor(rid) { this.rid = rid; }
    close() { return invoke('plugin:resources|close', { rid: this.rid }); }
  }

  class Image extends Resource {
    /** From straight-alpha RGBA pixels, 4 bytes a pixel, rows top to bottom. */
    static async new(rgba, width, height) {
      return new Image(await invoke('plugin:image|new', { rgba: bytesOf(rgba), width, height }));
    }
    /** From the bytes of an image file (PNG, JPEG...). */
    static async fromBytes(bytes) {
      return new Image(await invoke('plugin:image|from_bytes', { bytes: bytesOf(bytes) }));
    }
    static async fromPath(path) {
      return new Image(await invoke('plugin:image|from_path', { path }));
    }
    async rgba() {
      return Uint8Array.from(await invoke('plugin:image|rgba', { rid: this.rid }));
    }
    /** @returns {Promise<{width: number, height: number}>} */
    size() { return invoke('plugin:image|size', { rid: this.rid }); }
  }

  /** Plain arrays travel as JSON; typed arrays and buffers as raw bytes. */
  function bytesOf(value) {
    return Array.isArray(value) ? Uint8Array.from(value) : value;
  }

  corvane.image = Object.freeze({ Image });

  // ----------------------------------------------------------------- menu --

  /** The rid of an image given as an Image, or nothing. */
  const iconRid = (icon) => (icon instanceof Image ? icon.rid : icon);

  class MenuItemBase extends Resource {
    constructor(reference, kind) {
      super(reference.rid);
      this.id = reference.id;
      this.kind = kind;
    }
    static async make(kind, options = {}, Kind) {
      const sent = { ...options };
      delete sent.action;
      delete sent.items;
      if (typeof options.action === 'function') sent.handler = new Channel(options.action);
      if (options.icon !== undefined) sent.icon = iconRid(options.icon);
      const made = new Kind(await invoke('plugin:menu|new', { kind, options: sent }), kind);
      if (options.items && options.items.length > 0) await made.append(options.items);
      return made;
    }
    text() { return invoke('plugin:menu|text', { rid: this.rid }); }
    setText(text) { return invoke('plugin:menu|set_text', { rid: this.rid, text }); }
    isEnabled() { return invoke('plugin:menu|is_enabled', { rid: this.rid }); }
    setEnabled(enabled) { return invoke('plugin:menu|set_enabled', { rid: this.rid, enabled }); }
    setAccelerator(accelerator) {
      return invoke('plugin:menu|set_accelerator', { rid: this.rid, accelerator });
    }
  }

  class MenuItem extends MenuItemBase {
    static new(options) { return MenuItemBase.make('MenuItem', options, MenuItem); }
  }
  class CheckMenuItem extends MenuItemBase {
    static new(options) { return MenuItemBase.make('Check', options, CheckMenuItem); }
    isChecked() { return invoke('plugin:menu|is_checked', { rid: this.rid }); }
    setChecked(checked) { return invoke('plugin:menu|set_checked', { rid: this.rid, checked }); }
  }
  class IconMenuItem extends MenuItemBase {
    static new(options) { return MenuItemBase.make('Icon', options, IconMenuItem); }
    setIcon(icon) {
      return invoke('plugin:menu|set_icon', { rid: this.rid, icon: icon == null ? null : iconRid(icon) });
    }
  }
  class PredefinedMenuItem extends MenuItemBase {
    static new(options) { return MenuItemBase.make('Predefined', options, PredefinedMenuItem); }
  }

  /** What menus and submenus share: their items. */
  class MenuContainer extends MenuItemBase {
    append(items) { return invoke('plugin:menu|append', { rid: this.rid, items: rids(items) }); }
    prepend(items) { return invoke('plugin:menu|prepend', { rid: this.rid, items: rids(items) }); }
    insert(items, position) {
      return invoke('plugin:menu|insert', { rid: this.rid, items: rids(items), position });
    }
    remove(item) { return invoke('plugin:menu|remove', { rid: this.rid, item: item.rid }); }
    removeAt(position) { return invoke('plugin:menu|remove_at', { rid: this.rid, position }); }
    /** Descriptions of the items: {rid, id, kind, text, enabled, checked?, accelerator?}. */
    items() { return invoke('plugin:menu|items', { rid: this.rid }); }
    get(id) { return invoke('plugin:menu|get', { rid: this.rid, id }); }
    /** Shows the menu at `at` (logical pixels in the window), or at the pointer. */
    popup(at, window) {
      const point = at ? at.toLogical ? at.toLogical(1) : at : undefined;
      return invoke('plugin:menu|popup', {
        rid: this.rid, at: point && { x: point.x, y: point.y }, window,
      });
    }
  }

  const rids = (items) => (Array.isArray(items) ? items : [items]).map((item) => item.rid);

  class Submenu extends MenuContainer {
    static new(options) { return MenuItemBase.make('Submenu', options, Submenu); }
    setAsWindowsMenuForNSApp() {
      return invoke('plugin:menu|set_as_windows_menu_for_nsapp', { rid: this.rid });
    }
    setAsHelpMenuForNSApp() {
      return invoke('plugin:menu|set_as_help_menu_for_nsapp', { rid: this.rid });
    }
  }

  class Menu extends MenuContainer {
    static new(options) { return MenuItemBase.make('Menu', options, Menu); }
    /** The shell's default menu bar, as a menu the page can change. */
    static async default() {
      return new Menu(await invoke('plugin:menu|create_default'), 'Menu');
    }
    /** Makes this menu the menu bar until another is set. */
    setAsAppMenu() { return invoke('plugin:menu|set_as_app_menu', { rid: this.rid }); }
    setAsWindowMenu(window) {
      return invoke('plugin:menu|set_as_window_menu', { rid: this.rid, window });
    }
  }

  corvane.menu = Object.freeze({
    Menu, Submenu, MenuItem, CheckMenuItem, IconMenuItem, PredefinedMenuItem,
  });

  // ----------------------------------------------------------------- path --

  /** Folders that path.resolveDirectory knows. */
  const BaseDirectory = Object.freeze({
    Audio: 'Audio', Cache: 'Cache', Config: 'Config', Data: 'Data', LocalData: 'LocalData',
    Document: 'Document', Download: 'Download', Picture: 'Picture', Public: 'Public',
    Video: 'Video', Resource: 'Resource', Temp: 'Temp', AppConfig: 'AppConfig', AppData: 'AppData',
    AppLocalData: 'AppLocalData', AppCache: 'AppCache', AppLog: 'AppLog', Desktop: 'Desktop',
    Executable: 'Executable', Font: 'Font', Home: 'Home', Runtime: 'Runtime', Template: 'Template',
  });
  const resolveDirectory = (directory, path) =>
    invoke('plugin:path|resolve_directory', { directory, path });
  const folder = (directory) => () => resolveDirectory(directory);

  corvane.path = Object.freeze({
    BaseDirectory,
    sep: '/',
    delimiter: ':',
    join: (...paths) => invoke('plugin:path|join', { paths }),
    normalize: (path) => invoke('plugin:path|normalize', { path }),
    resolve: (...paths) => invoke('plugin:path|resolve', { paths }),
    dirname: (path) => invoke('plugin:path|dirname', { path }),
    basename: (path, ext) => invoke('plugin:path|basename', { path, ext }),
    extname: (path) => invoke('plugin:path|extname', { path }),
    isAbsolute: (path) => invoke('plugin:path|is_absolute', { path }),
    /** A base folder, or a path below it. */
    resolveDirectory,
    homeDir: folder('Home'),
    downloadDir: folder('Download'),
    documentDir: folder('Document'),
    desktopDir: folder('Desktop'),
    pictureDir: folder('Picture'),
    tempDir: folder('Temp'),
    appConfigDir: folder('AppConfig'),
    appDataDir: folder('AppData'),
    appCacheDir: folder('AppCache'),
    appLogDir: folder('AppLog'),
  });

  // ----------------------------------------------------------------- tray --

  /** Tray icons. The shell shows none, so every call rejects. */
  class TrayIcon extends Resource {
    constructor(reference) { super(reference.rid); this.id = reference.id; }
    static async new(options = {}) {
      const sent = { ...options };
      if (sent.icon !== undefined) sent.icon = iconRid(sent.icon);
      if (sent.menu !== undefined) sent.menu = sent.menu && sent.menu.rid;
      return new TrayIcon(await invoke('plugin:tray|new', { options: sent }));
    }
    static async getById(id) {
      const rid = await invoke('plugin:tray|get_by_id', { id });
      return rid == null ? null : new TrayIcon({ rid, id });
    }
    static removeById(id) { return invoke('plugin:tray|remove_by_id', { id }); }
    setIcon(icon) { return invoke('plugin:tray|set_icon', { rid: this.rid, icon: iconRid(icon) }); }
    setMenu(menu) { return invoke('plugin:tray|set_menu', { rid: this.rid, menu: menu && menu.rid }); }
    setTooltip(tooltip) { return invoke('plugin:tray|set_tooltip', { rid: this.rid, tooltip }); }
    setTitle(title) { return invoke('plugin:tray|set_title', { rid: this.rid, title }); }
    setVisible(visible) { return invoke('plugin:tray|set_visible', { rid: this.rid, visible }); }
    setTempDirPath(path) { return invoke('plugin:tray|set_temp_dir_path', { rid: this.rid, path }); }
    setIconAsTemplate(asTemplate) {
      return invoke('plugin:tray|set_icon_as_template', { rid: this.rid, asTemplate });
    }
    setShowMenuOnLeftClick(onLeft) {
      return invoke('plugin:tray|set_show_menu_on_left_click', { rid: this.rid, onLeft });
    }
  }
  corvane.tray = Object.freeze({ TrayIcon });

  // --------------------------------------------------------------- window --

  const monitor = (value) => value && {
    name: value.name,
    position: position(value.position),
    size: size(value.size),
    workArea: { position: position(value.workArea.position), size: size(value.workArea.size) },
    scaleFactor: value.scaleFactor,
  };

  /** A window by label; positions and sizes come as PhysicalPosition / PhysicalSize. */
  class Window {
    constructor(label) { this.label = label; }
    call(command, convert = (value) => value) {
      return invoke('plugin:window|' + command, { label: this.label }).then(convert);
    }
    title() { return this.call('title'); }
    scaleFactor() { return this.call('scale_factor'); }
    innerPosition() { return this.call('inner_position', position); }
    outerPosition() { return this.call('outer_position', position); }
    innerSize() { return this.call('inner_size', size); }
    outerSize() { return this.call('outer_size', size); }
    /** "light", "dark" or null. */
    theme() { return this.call('theme'); }
    isFocused() { return this.call('is_focused'); }
    isMaximized() { return this.call('is_maximized'); }
    isMinimized() { return this.call('is_minimized'); }
    isFullscreen() { return this.call('is_fullscreen'); }
    isResizable() { return this.call('is_resizable'); }
    isDecorated() { return this.call('is_decorated'); }
    isClosable() { return this.call('is_closable'); }
    isMaximizable() { return this.call('is_maximizable'); }
    isMinimizable() { return this.call('is_minimizable'); }
    isVisible() { return this.call('is_visible'); }
    isEnabled() { return this.call('is_enabled'); }
    isAlwaysOnTop() { return this.call('is_always_on_top'); }
    activityName() { return this.call('activity_name'); }
    sceneIdentifier() { return this.call('scene_identifier'); }
    currentMonitor() { return this.call('current_monitor', monitor); }
    /** Maximises the window, or restores it when maximised. */
    toggleMaximize() { return this.call('internal_toggle_maximize'); }
    listen(event, handler) { return listen(event, handler); }
  }

  const windowLabel = 'main';
  corvane.window = Object.freeze({
    Window,
    getCurrentWindow: () => new Window(windowLabel),
    getAllWindows: async () =>
      (await invoke('plugin:window|get_all_windows')).map((label) => new Window(label)),
    primaryMonitor: () => invoke('plugin:window|primary_monitor').then(monitor),
    availableMonitors: () => invoke('plugin:window|available_monitors').then((list) => list.map(monitor)),
    /** The monitor holding a point given in physical pixels, or null. */
    monitorFromPoint: (x, y) => invoke('plugin:window|monitor_from_point', { x, y }).then(monitor),
    cursorPosition: () => invoke('plugin:window|cursor_position').then(position),
  });

  // -------------------------------------------------------------- webview --

  class Webview {
    constructor(label, windowLabel) { this.label = label; this.windowLabel = windowLabel; }
    /** The web view's place in its window. */
    position() { return invoke('plugin:webview|webview_position', { label: this.label }).then(position); }
    size() { return invoke('plugin:webview|webview_size', { label: this.label }).then(size); }
    /** Opens or closes the developer tools (nothing while the shell has them off). */
    toggleDevtools() { return invoke('plugin:webview|internal_toggle_devtools', { label: this.label }); }
    listen(event, handler) { return listen(event, handler); }
  }

  corvane.webview = Object.freeze({
    Webview,
    getCurrentWebview: () => new Webview(windowLabel, windowLabel),
    getAllWebviews: async () => (await invoke('plugin:webview|get_all_webviews'))
        .map((view) => new Webview(view.label, view.windowLabel)),
  });

  /** A window and the one web view it holds, under one label. */
  class WebviewWindow extends Window {
    position() { return Webview.prototype.position.call(this); }
    size() { return Webview.prototype.size.call(this); }
    toggleDevtools() { return Webview.prototype.toggleDevtools.call(this); }
  }
  corvane.webviewWindow = Object.freeze({
    WebviewWindow,
    getCurrentWebviewWindow: () => new WebviewWindow(windowLabel),
  });

  Object.defineProperty(window, 'corvane', {
    value: corvane,
    enumerable: false,
    configurable: false,
    writable: false,
  });
})
