/**
 * The page's `Notification`, shown by the desktop through the shell.
 *
 *  - `new Notification(title, options)` or `Notification(title, options)`:
 *    sets `options.title` to `title`, freezes `options` and sends it to
 *    "plugin:notification|notify" without waiting. No notification event
 *    ever fires and the object returned has no methods of its own.
 *  - `Notification.permission`: "default" until the shell has answered the
 *    question this script asks on load, then "granted" or "denied"; assigning
 *    to it throws "Readonly property".
 *  - `Notification.requestPermission([callback])`: asks the shell; resolves
 *    with its answer.
 *
 * Calls the page may not make are refused by the shell: the permission then
 * stays "default" and nothing is shown.
 */
(function () {
  'use strict';
  const corvane = window.corvane;
  if (!corvane) return;
  const invoke = corvane.core.invoke;
  const freeze = Object.freeze;
  const defineProperty = Object.defineProperty;

  let permission = 'default';

  function Notification(title, options) {
    if (!new.target) return new Notification(title, options);
    const record = options === undefined || options === null ? {} : options;
    record.title = title;
    freeze(record);
    invoke('plugin:notification|notify', { options: record });
  }

  defineProperty(Notification, 'permission', {
    enumerable: true,
    get: () => permission,
    set: () => {
      throw new Error('Readonly property');
    },
  });

  defineProperty(Notification, 'requestPermission', {
    writable: true,
    configurable: true,
    value: async function requestPermission(callback) {
      const answer = await invoke('plugin:notification|request_permission');
      permission = answer === 'prompt' || answer === 'prompt-with-rationale' ? 'default' : answer;
      if (typeof callback === 'function') callback(answer);
      return answer;
    },
  });

  defineProperty(window, 'Notification', {
    value: Notification,
    writable: true,
    configurable: true,
    enumerable: false,
  });

  // Whether the page may notify is known at once here; a refusal leaves "default".
  invoke('plugin:notification|is_permission_granted').then(
    (granted) => {
      if (permission !== 'default') return;
      permission = granted === null ? 'default' : granted ? 'granted' : 'denied';
    },
    () => {},
  );
})();
