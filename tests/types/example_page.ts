// A page script using every section of the page-script API, checked against
// corvane.d.ts with `tsc --noEmit` (CTest: types.page_api). It is compiled,
// never run.
/// <reference path="../../src/bridge/js/corvane.d.ts" />

async function saveReport(text: string): Promise<string> {
  const bytes = new TextEncoder().encode(text);
  const path = await corvane.core.invoke('save_download', { filename: 'report.txt', bytes });
  return path.toUpperCase();
}

async function everySection(): Promise<void> {
  // core and mocks
  const folder: string | null = await corvane.core.invoke('get_download_dir');
  const channel = new corvane.core.Channel<number>((n) => console.log(n + 1));
  await corvane.core.invoke('plugin:app|register_listener', { event: 'back-button', handler: channel });
  corvane.mocks.mockIPC((command) => (command === 'plugin:window|title' ? 'Mocked' : null));
  corvane.mocks.clearMocks();

  // app
  const about = `${await corvane.app.getName()} ${await corvane.app.getVersion()}`;
  const packaged: string | null = await corvane.app.getBundleType();
  const stop = await corvane.app.addListener('back-button', () => {});
  await stop();

  // window, dpi, webview, webviewWindow
  const win = corvane.window.getCurrentWindow();
  const scale = await win.scaleFactor();
  const logical: Corvane.LogicalSize = (await win.innerSize()).toLogical(scale);
  const back: Corvane.PhysicalSize = new corvane.dpi.LogicalSize(logical.width, 10).toPhysical(scale);
  if (!(await win.isMaximized())) await win.toggleMaximize();
  const monitors = await corvane.window.availableMonitors();
  const widest = Math.max(...monitors.map((m) => m.size.width), back.width);
  const theme: 'light' | 'dark' | null = await win.theme();
  const view = corvane.webview.getCurrentWebview();
  const place = await view.position();
  const both = corvane.webviewWindow.getCurrentWebviewWindow();
  console.log(folder, about, packaged, widest, theme, place.x, (await both.size()).height);

  // events, with the shell's payloads typed by name
  const unlisten = await corvane.event.listen(corvane.event.ShellEvent.DRAG_DROP, (event) => {
    const first: string | undefined = event.payload.paths[0];
    console.log(first, event.payload.position.x);
  });
  await corvane.event.listen('deep-link://new-url', (event) => event.payload.forEach((url) => console.log(url)));
  await corvane.event.emit('saved', { path: 'a' });
  await corvane.event.emitTo('main', 'saved', 1);
  await unlisten();

  // images and menus
  const image = await corvane.image.Image.new(new Uint8Array(4), 1, 1);
  const size = await image.size();
  const pixels: Uint8Array = await image.rgba();
  const open = await corvane.menu.MenuItem.new({ text: 'Open', accelerator: 'CmdOrCtrl+O', action: (id) => console.log(id) });
  const wrap = await corvane.menu.CheckMenuItem.new({ text: 'Wrap', checked: true });
  const icon = await corvane.menu.IconMenuItem.new({ text: 'Picture', icon: image });
  const quit = await corvane.menu.PredefinedMenuItem.new({ item: 'Quit' });
  const file = await corvane.menu.Submenu.new({ text: 'File', items: [open, wrap, icon, quit] });
  const menu = await corvane.menu.Menu.new({ items: [file] });
  await wrap.setChecked(!(await wrap.isChecked()));
  const items: Corvane.MenuItemDescription[] = await file.items();
  await menu.setAsAppMenu();
  await menu.popup(new corvane.dpi.LogicalPosition(10, 10));
  await (await corvane.menu.Menu.default()).setAsAppMenu();
  await image.close();
  console.log(size.width, pixels.length, items.length);

  // paths
  const saved = await corvane.path.join(await corvane.path.downloadDir(), 'a', '..', 'b.txt');
  const base = await corvane.path.resolveDirectory(corvane.path.BaseDirectory.AppConfig, 'settings.json');
  console.log(saved, base, await corvane.path.extname(saved), await corvane.path.isAbsolute(base));

  // tray: rejects with "plugin tray not found"
  await corvane.tray.TrayIcon.new({ tooltip: 'Corvane' }).catch((error: string) => console.log(error));

  // the features' sections
  if (await corvane.notification.isPermissionGranted()) {
    corvane.notification.sendNotification({ title: 'Saved', body: saved, sound: 'message-new-instant' });
  }
  await corvane.dialog.open({ multiple: true }).catch(() => null);
  await corvane.opener.openUrl('https://example.com').catch(() => null);
  await corvane.deepLink.getCurrent().catch(() => null);
  await corvane.log.info('hello').catch(() => null);
  console.log(await saveReport('done'));
}

void everySection();
