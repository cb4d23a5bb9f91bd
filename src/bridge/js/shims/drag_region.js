/**
 * Drag regions: elements a user can drag the window by, as by its title bar.
 *
 *   <header data-corvane-drag-region>…</header>
 *
 * The attribute marks an element and everything inside it, except:
 *  - an element inside whose attribute is "false" (and what is inside that);
 *  - clickable elements (links, buttons, form fields, labels, editable text,
 *    anything with role="button") and what is inside them.
 * A primary-button press in a region sends "plugin:window|start_dragging"; a
 * double press toggles maximisation ("plugin:window|internal_toggle_maximize")
 * when its button is released without the pointer having moved. The shell
 * decides which pages may do either.
 */
(function () {
  'use strict';
  const corvane = window.corvane;
  if (!corvane) return;
  const invoke = corvane.core.invoke;
  const composedPath = Event.prototype.composedPath;
  const Element_ = Element;
  const ATTRIBUTE = 'data-corvane-drag-region';
  const CLICKABLE = 'a[href], button, input, select, textarea, label, summary, [contenteditable], [role="button"]';

  /** Whether the press of `event` is in a drag region. */
  function inRegion(event) {
    for (const node of composedPath.call(event)) {
      if (!(node instanceof Element_)) continue;
      if (node.hasAttribute(ATTRIBUTE)) return node.getAttribute(ATTRIBUTE) !== 'false';
      if (node.matches(CLICKABLE)) return false;
    }
    return false;
  }

  let doublePress = null;  // where a double press went down, until its release

  window.addEventListener('mousedown', (event) => {
    doublePress = null;
    if (event.button !== 0 || !inRegion(event)) return;
    if (event.detail === 2) {
      doublePress = { x: event.screenX, y: event.screenY };
    } else {
      invoke('plugin:window|start_dragging');
    }
  });

  window.addEventListener('mouseup', (event) => {
    const press = doublePress;
    doublePress = null;
    if (!press || event.button !== 0) return;
    if (event.screenX === press.x && event.screenY === press.y) {
      invoke('plugin:window|internal_toggle_maximize');
    }
  });
})();
