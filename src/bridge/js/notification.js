/**
 * `corvane.notification`: native notifications.
 *
 *   if (await corvane.notification.isPermissionGranted()) {
 *     corvane.notification.sendNotification({ title: 'Done', body: 'Saved' });
 *   }
 */
(function () {
  'use strict';
  const corvane = window.corvane;
  if (!corvane || corvane.notification) return;
  const invoke = corvane.core.invoke;

  corvane.notification = Object.freeze({
    /** @returns {Promise<boolean>} */
    isPermissionGranted: () => invoke('plugin:notification|is_permission_granted'),
    /** @returns {Promise<string>} "granted", "denied" or "prompt". */
    requestPermission: () => invoke('plugin:notification|request_permission'),
    /**
     * @param {{title?: string, body?: string, sound?: string}|string} options
     *     The notification, or just its title.
     */
    sendNotification: (options) =>
      invoke('plugin:notification|notify', { options: typeof options === 'string' ? { title: options } : options }),
  });
})();
