/**
 * `alert` and `confirm` as shell dialogs. `alert` returns at once; `confirm`
 * returns a promise that settles with the shell's reply instead of a boolean.
 * The shell shows no dialog for a page it does not grant them to: `alert`
 * then does nothing and `confirm` rejects with the refusal.
 */
(function () {
  'use strict';
  const corvane = window.corvane;
  if (!corvane) return;
  const invoke = corvane.core.invoke;
  const text = (message) => (message === undefined ? '' : String(message));

  window.alert = function alert(message) {
    invoke('plugin:dialog|message', { message: text(message) });
  };
  window.confirm = function confirm(message) {
    return invoke('plugin:dialog|confirm', { message: text(message) });
  };
})();
