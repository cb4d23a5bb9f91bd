/**
 * Types of the Corvane page-script API: the global object `corvane` that the
 * shell puts in every frame of the pages its main window loads, before their
 * own scripts run. Add this file to a page's TypeScript project (for
 * instance with a `/// <reference path="corvane.d.ts" />` line).
 *
 * Every call returns a promise. It resolves with the shell's answer, or
 * rejects with the shell's message as a string:
 *  - "Command <name> not allowed by ACL": the page may not call it. The
 *    service page may call the download commands and the notification
 *    section; the shell's local pages also the core sections (app, event,
 *    image, menu, path, resources, webview, window, tray). No page may call
 *    the dialog, opener, deep-link or log commands.
 *  - "invalid args `<key>` for command `<command>`: <reason>": an argument
 *    of the wrong type or value.
 *  - "plugin tray not found": the shell has no tray.
 *
 * Screen units: the shell answers positions and sizes in physical (device)
 * pixels; `toLogical(scaleFactor)` turns them into the CSS pixels the page
 * lays out in (logical = physical / scale factor).
 */

declare namespace Corvane {
  // ------------------------------------------------------------------ core --

  /** The shell's commands with their arguments and answers. */
  interface Commands {
    save_download: [{ filename: string; bytes: Uint8Array | ArrayBuffer | number[] }, string];
    get_download_dir: [Record<string, never> | undefined, string | null];
    pick_download_dir: [Record<string, never> | undefined, string | null];
    reset_download_dir: [Record<string, never> | undefined, null];
  }

  type InvokeArgs = Record<string, unknown> | ArrayBuffer | ArrayBufferView | number[];

  interface Core {
    /** Calls a command by name ("save_download", "plugin:window|title"...). */
    invoke<C extends keyof Commands>(command: C, args?: Commands[C][0]): Promise<Commands[C][1]>;
    invoke<T = unknown>(command: string, args?: InvokeArgs): Promise<T>;
    /**
     * A stream of messages from the shell, passed as an argument of a command
     * that streams; `onmessage` receives them once that call has succeeded.
     */
    Channel: {
      new <T = unknown>(onmessage?: (message: T) => void): Channel<T>;
    };
  }

  interface Channel<T = unknown> {
    readonly id: number;
    onmessage: (message: T) => void;
    toJSON(): number;
  }

  // ------------------------------------------------------------------ mocks --

  interface Mocks {
    /** Every call made through the API goes to `handler`; its value is the answer. */
    mockIPC(handler: (command: string, args: unknown) => unknown): void;
    /** Puts the shell's command channel back. */
    clearMocks(): void;
  }

  // -------------------------------------------------------------------- dpi --

  interface LogicalSize {
    readonly type: 'Logical';
    width: number;
    height: number;
    toLogical(): LogicalSize;
    toPhysical(scaleFactor: number): PhysicalSize;
  }
  interface PhysicalSize {
    readonly type: 'Physical';
    width: number;
    height: number;
    toPhysical(): PhysicalSize;
    toLogical(scaleFactor: number): LogicalSize;
  }
  interface LogicalPosition {
    readonly type: 'Logical';
    x: number;
    y: number;
    toLogical(): LogicalPosition;
    toPhysical(scaleFactor: number): PhysicalPosition;
  }
  interface PhysicalPosition {
    readonly type: 'Physical';
    x: number;
    y: number;
    toPhysical(): PhysicalPosition;
    toLogical(scaleFactor: number): LogicalPosition;
  }
  interface Dpi {
    LogicalSize: new (width: number, height: number) => LogicalSize;
    PhysicalSize: new (width: number, height: number) => PhysicalSize;
    LogicalPosition: new (x: number, y: number) => LogicalPosition;
    PhysicalPosition: new (x: number, y: number) => PhysicalPosition;
  }

  // -------------------------------------------------------------------- app --

  interface App {
    /** "Corvane". */
    getName(): Promise<string>;
    /** "1.2.0". */
    getVersion(): Promise<string>;
    /** The reverse-domain application identifier. */
    getIdentifier(): Promise<string>;
    /** The toolkit and web engine the shell runs on, e.g. "GTK 4.8.3, WebKitGTK 2.50.6". */
    getPlatformVersion(): Promise<string>;
    /** How the running copy was packaged; null when unknown. */
    getBundleType(): Promise<string | null>;
    /** False: the shell shows one window. */
    supportsMultipleWindows(): Promise<boolean>;
    /** Mobile lifecycle events; a desktop sends none. Resolves with the remover. */
    addListener(event: string, handler: (payload: unknown) => void): Promise<() => Promise<null>>;
  }

  // ------------------------------------------------------------------ event --

  /** What a listener receives. */
  interface Event<T> {
    /** The event's name. */
    event: string;
    /** The listener's id. */
    id: number;
    payload: T;
  }

  /** A position in logical pixels from the web view's top-left corner. */
  interface DragPosition {
    x: number;
    y: number;
  }

  /** The events the shell sends, by name, with their payloads. */
  interface ShellEvents {
    /** Files dragged from elsewhere entered the web view. */
    'corvane://drag-enter': { paths: string[]; position: DragPosition };
    /** The drag moved over the web view. */
    'corvane://drag-over': { position: DragPosition };
    /** The drag left without a drop. */
    'corvane://drag-leave': null;
    /** The files were dropped. */
    'corvane://drag-drop': { paths: string[]; position: DragPosition };
    /** Links of the shell's scheme ("corvane:...") the system handed over. */
    'deep-link://new-url': string[];
  }

  type UnlistenFn = () => Promise<void>;
  /** Event names: letters, digits, "-", "/", ":" and "_". */
  type EventName = keyof ShellEvents | (string & {});
  type PayloadOf<E extends string> = E extends keyof ShellEvents ? ShellEvents[E] : unknown;

  interface EventSection {
    ShellEvent: {
      readonly DRAG_ENTER: 'corvane://drag-enter';
      readonly DRAG_OVER: 'corvane://drag-over';
      readonly DRAG_LEAVE: 'corvane://drag-leave';
      readonly DRAG_DROP: 'corvane://drag-drop';
      readonly DEEP_LINK: 'deep-link://new-url';
    };
    listen<E extends EventName>(event: E, handler: (event: Event<PayloadOf<E>>) => void): Promise<UnlistenFn>;
    once<E extends EventName>(event: E, handler: (event: Event<PayloadOf<E>>) => void): Promise<UnlistenFn>;
    /** To every page listener of the event (the shell's own code hears nothing). */
    emit(event: string, payload?: unknown): Promise<null>;
    /** To the listeners in the window or web view labelled `target`. */
    emitTo(target: string, event: string, payload?: unknown): Promise<null>;
  }

  // ------------------------------------------------------------------ image --

  /** A shell resource, addressed by its id; close() frees it. */
  interface Resource {
    readonly rid: number;
    close(): Promise<null>;
  }

  interface Image extends Resource {
    /** Straight-alpha RGBA pixels, 4 bytes a pixel, rows top to bottom. */
    rgba(): Promise<Uint8Array>;
    size(): Promise<{ width: number; height: number }>;
  }

  type Bytes = Uint8Array | ArrayBuffer | number[];

  interface ImageSection {
    Image: {
      /** From exactly width * height * 4 RGBA bytes. */
      new: (rgba: Bytes, width: number, height: number) => Promise<Image>;
      /** From an image file's bytes: PNG, JPEG, GIF, ICO... */
      fromBytes(bytes: Bytes): Promise<Image>;
      fromPath(path: string): Promise<Image>;
    };
  }

  // ------------------------------------------------------------------- menu --

  type MenuKind = 'Menu' | 'Submenu' | 'MenuItem' | 'Check' | 'Icon' | 'Predefined';
  type PredefinedItem =
    | 'Separator' | 'Copy' | 'Cut' | 'Paste' | 'SelectAll' | 'Undo' | 'Redo' | 'Minimize'
    | 'Maximize' | 'Fullscreen' | 'Hide' | 'CloseWindow' | 'Quit' | 'About';

  /** An item as `items()` and `get()` describe it. */
  interface MenuItemDescription {
    rid: number;
    id: string;
    kind: MenuKind;
    text: string;
    enabled: boolean;
    checked?: boolean;
    /** "CmdOrCtrl+Shift+S": modifiers and one key joined by "+". */
    accelerator?: string;
    item?: PredefinedItem;
  }

  interface ItemOptions {
    /** Unique in its menu; the shell makes one when absent. */
    id?: string;
    text?: string;
    enabled?: boolean;
    accelerator?: string;
    /** Runs with the item's id when the user picks it. */
    action?: (id: string) => void;
  }

  interface MenuItemBase extends Resource {
    readonly id: string;
    readonly kind: MenuKind;
    text(): Promise<string>;
    setText(text: string): Promise<null>;
    isEnabled(): Promise<boolean>;
    setEnabled(enabled: boolean): Promise<null>;
    setAccelerator(accelerator: string | null): Promise<null>;
  }
  interface MenuItem extends MenuItemBase {}
  interface CheckMenuItem extends MenuItemBase {
    isChecked(): Promise<boolean>;
    setChecked(checked: boolean): Promise<null>;
  }
  interface IconMenuItem extends MenuItemBase {
    setIcon(icon: Image | number | null): Promise<null>;
  }
  interface PredefinedMenuItem extends MenuItemBase {}

  type AnyMenuItem = MenuItem | CheckMenuItem | IconMenuItem | PredefinedMenuItem | Submenu;

  interface MenuContainer extends MenuItemBase {
    append(items: AnyMenuItem | AnyMenuItem[]): Promise<null>;
    prepend(items: AnyMenuItem | AnyMenuItem[]): Promise<null>;
    insert(items: AnyMenuItem | AnyMenuItem[], position: number): Promise<null>;
    remove(item: AnyMenuItem): Promise<null>;
    /** The removed item, or null when there is none at `position`. */
    removeAt(position: number): Promise<MenuItemDescription | null>;
    items(): Promise<MenuItemDescription[]>;
    /** The item with that id, at any depth, or null. */
    get(id: string): Promise<MenuItemDescription | null>;
    /** Shows the menu at `at` (logical pixels in the window) or at the pointer. */
    popup(at?: LogicalPosition | { x: number; y: number }, window?: string): Promise<null>;
  }
  interface Submenu extends MenuContainer {
    /** Checks the submenu; Linux desktops have no window list menu. */
    setAsWindowsMenuForNSApp(): Promise<null>;
    /** Checks the submenu; Linux desktops have no help menu of their own. */
    setAsHelpMenuForNSApp(): Promise<null>;
  }
  interface Menu extends MenuContainer {
    /** The menu bar from now on, until another menu is set. */
    setAsAppMenu(): Promise<null>;
    setAsWindowMenu(window?: string): Promise<null>;
  }

  interface MenuSection {
    Menu: { new: (options?: { id?: string; items?: AnyMenuItem[] }) => Promise<Menu>; default(): Promise<Menu> };
    Submenu: { new: (options: ItemOptions & { items?: AnyMenuItem[] }) => Promise<Submenu> };
    MenuItem: { new: (options: ItemOptions) => Promise<MenuItem> };
    CheckMenuItem: { new: (options: ItemOptions & { checked?: boolean }) => Promise<CheckMenuItem> };
    IconMenuItem: { new: (options: ItemOptions & { icon?: Image | number }) => Promise<IconMenuItem> };
    PredefinedMenuItem: {
      new: (options: { item: PredefinedItem; text?: string; id?: string }) => Promise<PredefinedMenuItem>;
    };
  }

  // ------------------------------------------------------------------- path --

  type BaseDirectory =
    | 'Audio' | 'Cache' | 'Config' | 'Data' | 'LocalData' | 'Document' | 'Download' | 'Picture'
    | 'Public' | 'Video' | 'Resource' | 'Temp' | 'AppConfig' | 'AppData' | 'AppLocalData'
    | 'AppCache' | 'AppLog' | 'Desktop' | 'Executable' | 'Font' | 'Home' | 'Runtime' | 'Template';

  /** POSIX paths, with the answers of JavaScript's path module. */
  interface Path {
    BaseDirectory: { readonly [K in BaseDirectory]: K };
    readonly sep: '/';
    readonly delimiter: ':';
    /** join('a', '', '../b') === 'b'; empty parts are skipped; '.' for nothing. */
    join(...paths: string[]): Promise<string>;
    /** Resolves '.' and '..', keeps a trailing '/'. */
    normalize(path: string): Promise<string>;
    /** The absolute path the parts lead to, from the shell's working folder. */
    resolve(...paths: string[]): Promise<string>;
    dirname(path: string): Promise<string>;
    basename(path: string, ext?: string): Promise<string>;
    /** '.gz' for 'a.tar.gz'; '' for '.profile'. */
    extname(path: string): Promise<string>;
    isAbsolute(path: string): Promise<boolean>;
    /** A per-user folder, or a relative path below it. */
    resolveDirectory(directory: BaseDirectory, path?: string): Promise<string>;
    homeDir(): Promise<string>;
    downloadDir(): Promise<string>;
    documentDir(): Promise<string>;
    desktopDir(): Promise<string>;
    pictureDir(): Promise<string>;
    tempDir(): Promise<string>;
    appConfigDir(): Promise<string>;
    appDataDir(): Promise<string>;
    appCacheDir(): Promise<string>;
    appLogDir(): Promise<string>;
  }

  // ------------------------------------------------------------------- tray --

  interface TrayIconOptions {
    id?: string;
    icon?: Image | number;
    menu?: Menu;
    tooltip?: string;
    title?: string;
  }
  /** The shell shows no tray icon: every call rejects with "plugin tray not found". */
  interface TrayIcon extends Resource {
    readonly id: string;
    setIcon(icon: Image | number): Promise<null>;
    setMenu(menu: Menu | null): Promise<null>;
    setTooltip(tooltip: string | null): Promise<null>;
    setTitle(title: string | null): Promise<null>;
    setVisible(visible: boolean): Promise<null>;
    setTempDirPath(path: string | null): Promise<null>;
    setIconAsTemplate(asTemplate: boolean): Promise<null>;
    setShowMenuOnLeftClick(onLeft: boolean): Promise<null>;
  }
  interface Tray {
    TrayIcon: {
      new: (options?: TrayIconOptions) => Promise<TrayIcon>;
      getById(id: string): Promise<TrayIcon | null>;
      removeById(id: string): Promise<null>;
    };
  }

  // ----------------------------------------------------------------- window --

  interface Monitor {
    name: string | null;
    position: PhysicalPosition;
    size: PhysicalSize;
    workArea: { position: PhysicalPosition; size: PhysicalSize };
    scaleFactor: number;
  }

  interface Window {
    readonly label: string;
    title(): Promise<string>;
    scaleFactor(): Promise<number>;
    /** The content area's top-left corner on the screen. */
    innerPosition(): Promise<PhysicalPosition>;
    /** The frame's top-left corner on the screen. */
    outerPosition(): Promise<PhysicalPosition>;
    /** The page's area. */
    innerSize(): Promise<PhysicalSize>;
    /** With the menu bar and the window manager's frame. */
    outerSize(): Promise<PhysicalSize>;
    theme(): Promise<'light' | 'dark' | null>;
    isFocused(): Promise<boolean>;
    isMaximized(): Promise<boolean>;
    isMinimized(): Promise<boolean>;
    isFullscreen(): Promise<boolean>;
    isResizable(): Promise<boolean>;
    isDecorated(): Promise<boolean>;
    isClosable(): Promise<boolean>;
    isMaximizable(): Promise<boolean>;
    isMinimizable(): Promise<boolean>;
    isVisible(): Promise<boolean>;
    isEnabled(): Promise<boolean>;
    isAlwaysOnTop(): Promise<boolean>;
    /** Mobile systems only: null. */
    activityName(): Promise<string | null>;
    /** Mobile systems only: null. */
    sceneIdentifier(): Promise<string | null>;
    currentMonitor(): Promise<Monitor | null>;
    /** Maximises the window, or restores it when maximised. */
    toggleMaximize(): Promise<null>;
    listen: EventSection['listen'];
  }

  interface WindowSection {
    getCurrentWindow(): Window;
    getAllWindows(): Promise<Window[]>;
    primaryMonitor(): Promise<Monitor | null>;
    availableMonitors(): Promise<Monitor[]>;
    /** The monitor holding a point in physical screen pixels, or null. */
    monitorFromPoint(x: number, y: number): Promise<Monitor | null>;
    /** The pointer on the screen. */
    cursorPosition(): Promise<PhysicalPosition>;
  }

  // ---------------------------------------------------------------- webview --

  interface Webview {
    readonly label: string;
    readonly windowLabel: string;
    /** The web view's place in its window. */
    position(): Promise<PhysicalPosition>;
    size(): Promise<PhysicalSize>;
    /** Opens or closes the developer tools; nothing while the shell has them off. */
    toggleDevtools(): Promise<null>;
    listen: EventSection['listen'];
  }
  interface WebviewSection {
    getCurrentWebview(): Webview;
    getAllWebviews(): Promise<Webview[]>;
  }
  interface WebviewWindow extends Window {
    position(): Promise<PhysicalPosition>;
    size(): Promise<PhysicalSize>;
    toggleDevtools(): Promise<null>;
  }
  interface WebviewWindowSection {
    getCurrentWebviewWindow(): WebviewWindow;
  }

  // ------------------------------------------------ sections of the features --

  /** Links of the shell's scheme. Every call is refused for pages. */
  interface DeepLink {
    getCurrent(): Promise<string[] | null>;
    isRegistered(scheme: string): Promise<boolean>;
    register(scheme: string): Promise<null>;
    unregister(scheme: string): Promise<null>;
  }

  interface MessageOptions {
    title?: string;
    kind?: 'info' | 'warning' | 'error';
    okLabel?: string;
    cancelLabel?: string;
  }
  interface DialogFilter {
    name: string;
    extensions: string[];
  }
  interface OpenOptions {
    title?: string;
    defaultPath?: string;
    directory?: boolean;
    multiple?: boolean;
    filters?: DialogFilter[];
  }
  /** Native dialogs. Every call is refused for pages. */
  interface Dialog {
    message(message: string, options?: MessageOptions): Promise<string>;
    ask(message: string, options?: MessageOptions): Promise<boolean>;
    confirm(message: string, options?: MessageOptions): Promise<boolean>;
    open(options?: OpenOptions): Promise<string | string[] | null>;
    save(options?: Omit<OpenOptions, 'directory' | 'multiple'>): Promise<string | null>;
  }

  /** The shell keeps no log: every call is refused. */
  interface Log {
    readonly LEVELS: { readonly trace: 1; readonly debug: 2; readonly info: 3; readonly warn: 4; readonly error: 5 };
    trace(message: unknown): Promise<null>;
    debug(message: unknown): Promise<null>;
    info(message: unknown): Promise<null>;
    warn(message: unknown): Promise<null>;
    error(message: unknown): Promise<null>;
  }

  /** A notification; keys the desktop does not show are accepted and ignored. */
  interface NotificationOptions {
    /** 32-bit integer. */
    id?: number;
    channelId?: string | null;
    /** "Corvane" when absent. */
    title?: string | null;
    body?: string | null;
    schedule?: null | { at: unknown } | { interval: unknown } | { every: unknown };
    largeBody?: string | null;
    summary?: string | null;
    actionTypeId?: string | null;
    group?: string | null;
    groupSummary?: boolean;
    /** A system sound's name, played with the notification. */
    sound?: string | null;
    inboxLines?: string[];
    icon?: string | null;
    largeIcon?: string | null;
    iconColor?: string | null;
    attachments?: { id: string; url: string }[];
    extra?: Record<string, unknown>;
    ongoing?: boolean;
    autoCancel?: boolean;
    silent?: boolean;
  }
  type PermissionState = 'granted' | 'denied' | 'default';

  /**
   * Native notifications: granted to the service page and the shell's local
   * pages. The functions about pending and active notifications, channels,
   * action types and listeners reject with "Command <command> not found";
   * channels() is refused.
   */
  interface NotificationSection {
    isPermissionGranted(): Promise<boolean>;
    requestPermission(): Promise<PermissionState>;
    /** Shows a notification, or one with just a title; the page learns no outcome. */
    sendNotification(options: NotificationOptions | string): void;
    registerActionTypes(types: object[]): Promise<never>;
    pending(): Promise<never>;
    cancel(notifications: number[]): Promise<never>;
    cancelAll(): Promise<never>;
    active(): Promise<never>;
    removeActive(notifications: { id: number; tag?: string }[]): Promise<never>;
    removeAllActive(): Promise<never>;
    createChannel(channel: object): Promise<never>;
    removeChannel(id: string): Promise<never>;
    channels(): Promise<never>;
    onNotificationReceived(handler: (notification: object) => void): Promise<never>;
    onAction(handler: (notification: object) => void): Promise<never>;
  }

  /** Hands addresses and files to the system. Every call is refused for pages. */
  interface Opener {
    openUrl(url: string): Promise<null>;
    openPath(path: string): Promise<null>;
    revealItemInDir(path: string): Promise<null>;
  }

  interface Api {
    core: Core;
    mocks: Mocks;
    dpi: Dpi;
    app: App;
    event: EventSection;
    image: ImageSection;
    menu: MenuSection;
    path: Path;
    tray: Tray;
    window: WindowSection;
    webview: WebviewSection;
    webviewWindow: WebviewWindowSection;
    deepLink: DeepLink;
    dialog: Dialog;
    log: Log;
    notification: NotificationSection;
    opener: Opener;
  }
}

declare const corvane: Corvane.Api;
interface Window {
  readonly corvane: Corvane.Api;
}
