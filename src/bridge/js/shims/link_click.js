/**
 * Links meant for a new window: a primary click on a link with
 * target="_blank", or with Ctrl or Shift held, is cancelled and its address
 * sent to "plugin:opener|open_url" without waiting (the shell's one window
 * stays the only one; the shell decides whether the address opens). Only
 * http, https, mailto and tel addresses are taken; clicks the page has
 * cancelled, other buttons and clicks with Alt or Meta held are left alone.
 */
(function () {
  'use strict';
  const corvane = window.corvane;
  if (!corvane) return;
  const invoke = corvane.core.invoke;
  // Taken before the page's scripts can replace them.
  const composedPath = Event.prototype.composedPath;
  const preventDefault = Event.prototype.preventDefault;
  const URLNative = URL;
  const Anchor = HTMLAnchorElement;
  const Area = HTMLAreaElement;

  function nearestLink(event) {
    for (const node of composedPath.call(event)) {
      if (node instanceof Anchor || node instanceof Area) return node;
    }
    return null;
  }

  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = nearestLink(event);
    if (!link || !link.href) return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URLNative(link.href);
    } catch (_) {
      return;
    }
    const scheme = url.protocol;
    if (scheme !== 'http:' && scheme !== 'https:' && scheme !== 'mailto:' && scheme !== 'tel:') return;
    preventDefault.call(event);
    invoke('plugin:opener|open_url', { url: url.href });
  });
})();
