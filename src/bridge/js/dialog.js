/**
 * `corvane.dialog`: native message and file dialogs. The shell shows dialogs
 * from its own code only; pages are not granted these commands.
 */
(function () {
  'use strict';
  const corvane = window.corvane;
  if (!corvane || corvane.dialog) return;
  const invoke = corvane.core.invoke;

  corvane.dialog = Object.freeze({
    /** @param {string} message @param {object} [options] */
    message: (message, options = {}) => invoke('plugin:dialog|message', { ...options, message: String(message) }),
    /** A yes/no question. @param {string} message @param {object} [options] */
    ask: (message, options = {}) =>
      invoke('plugin:dialog|message', { ...options, message: String(message), buttons: 'YesNo' }),
    /** An ok/cancel question. @param {string} message @param {object} [options] */
    confirm: (message, options = {}) =>
      invoke('plugin:dialog|message', { ...options, message: String(message), buttons: 'OkCancel' }),
    /** @param {object} [options] @returns {Promise<string|string[]|null>} */
    open: (options = {}) => invoke('plugin:dialog|open', { options }),
    /** @param {object} [options] @returns {Promise<string|null>} */
    save: (options = {}) => invoke('plugin:dialog|save', { options }),
  });
})();
