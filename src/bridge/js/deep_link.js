/**
 * `corvane.deepLink`: links of the shell's own URL scheme. The shell handles
 * deep links itself; pages are not granted these commands.
 */
(function () {
  'use strict';
  const corvane = window.corvane;
  if (!corvane || corvane.deepLink) return;
  const invoke = corvane.core.invoke;

  corvane.deepLink = Object.freeze({
    /** @returns {Promise<string[]|null>} The links the shell was opened with. */
    getCurrent: () => invoke('plugin:deep-link|get_current'),
    /** @param {string} scheme */
    isRegistered: (scheme) => invoke('plugin:deep-link|is_registered', { protocol: scheme }),
    /** @param {string} scheme */
    register: (scheme) => invoke('plugin:deep-link|register', { protocol: scheme }),
    /** @param {string} scheme */
    unregister: (scheme) => invoke('plugin:deep-link|unregister', { protocol: scheme }),
  });
})();
