/**
 * `print()` asks the shell ("plugin:webview|print") and returns that call's
 * promise; the shell refuses it to every page, so nothing prints.
 */
(function () {
  'use strict';
  const corvane = window.corvane;
  if (!corvane) return;
  const invoke = corvane.core.invoke;

  window.print = function print() {
    return invoke('plugin:webview|print');
  };
})();
