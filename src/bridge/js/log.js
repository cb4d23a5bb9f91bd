/**
 * `corvane.log`: writes to the shell's log. The shell keeps no log service, so
 * every call is refused.
 */
(function () {
  'use strict';
  const corvane = window.corvane;
  if (!corvane || corvane.log) return;
  const invoke = corvane.core.invoke;

  /** Log levels, most verbose first. */
  const LEVELS = Object.freeze({ trace: 1, debug: 2, info: 3, warn: 4, error: 5 });
  const log = (level) => (message) => invoke('plugin:log|log', { level: LEVELS[level], message: String(message) });

  corvane.log = Object.freeze({
    LEVELS,
    trace: log('trace'),
    debug: log('debug'),
    info: log('info'),
    warn: log('warn'),
    error: log('error'),
  });
})();
