/**
 * `corvane.notification`: native notifications.
 *
 *   if (await corvane.notification.isPermissionGranted()) {
 *     corvane.notification.sendNotification({ title: 'Done', body: 'Saved' });
 *   }
 *
 * Showing and asking for permission go through the page's `Notification`
 * (which the shell replaces, see shims/notification.js). The desktop keeps no
 * list of notifications, channels or action types for the shell, so the
 * functions for those reject with "Command <command> not found".
 */
(function () {
  'use strict';
  const corvane = window.corvane;
  if (!corvane || corvane.notification) return;
  const invoke = corvane.core.invoke;
  const call = (command, args) => invoke('plugin:notification|' + command, args);

  corvane.notification = Object.freeze({
    /** @returns {Promise<boolean>} */
    isPermissionGranted: async () => {
      const permission = window.Notification.permission;
      if (permission !== 'default') return permission === 'granted';
      return call('is_permission_granted');
    },
    /** @returns {Promise<string>} The shell's answer, "granted" here. */
    requestPermission: () => window.Notification.requestPermission(),
    /**
     * Shows a notification: `{ title, body, sound, ... }`, or just its title.
     * Returns at once; the page learns nothing of the outcome.
     */
    sendNotification: (options) => {
      if (typeof options === 'string') {
        new window.Notification(options);
      } else {
        new window.Notification(options.title, options);
      }
    },

    /** @param {object[]} types */
    registerActionTypes: (types) => call('register_action_types', { types }),
    /** @returns {Promise<object[]>} */
    pending: () => call('get_pending'),
    /** @param {number[]} notifications Their ids. */
    cancel: (notifications) => call('cancel', { notifications }),
    cancelAll: () => call('cancel'),
    /** @returns {Promise<object[]>} */
    active: () => call('get_active'),
    /** @param {{id: number, tag?: string}[]} notifications */
    removeActive: (notifications) => call('remove_active', { notifications }),
    removeAllActive: () => call('remove_active'),
    /** @param {object} channel */
    createChannel: (channel) => call('create_channel', { ...channel }),
    /** @param {string} id */
    removeChannel: (id) => call('delete_channel', { id }),
    /** @returns {Promise<object[]>} */
    channels: () => call('listChannels'),
    /** @param {(notification: object) => void} handler */
    onNotificationReceived: (handler) => call('register_listener', { event: 'notification', handler }),
    /** @param {(action: object) => void} handler */
    onAction: (handler) => call('register_listener', { event: 'actionPerformed', handler }),
  });
})();
