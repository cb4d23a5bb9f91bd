/**
 * `corvane.opener`: hands addresses and files to the system. The shell opens
 * addresses from its own code only; pages are not granted these commands.
 */
(function () {
  'use strict';
  const corvane = window.corvane;
  if (!corvane || corvane.opener) return;
  const invoke = corvane.core.invoke;

  corvane.opener = Object.freeze({
    /** @param {string} url */
    openUrl: (url) => invoke('plugin:opener|open_url', { url: String(url) }),
    /** @param {string} path */
    openPath: (path) => invoke('plugin:opener|open_path', { path: String(path) }),
    /** @param {string} path */
    revealItemInDir: (path) => invoke('plugin:opener|reveal_item_in_dir', { path: String(path) }),
  });
})();
