/**
 * The Corvane page-script API: `window.corvane`.
 *
 * Every frame of every page the main window loads gets this object before its
 * own scripts run. Its section `core` calls the shell's commands:
 *
 *   const path = await corvane.core.invoke('save_download', {
 *     filename: 'report.pdf',
 *     bytes: new Uint8Array(buffer),   // or an ArrayBuffer, or a plain array of numbers
 *   });
 *
 * A call resolves with the shell's answer (any JSON value) or rejects with its
 * error message (a string), for instance "Command plugin:dialog|open not
 * allowed by ACL". Which commands a page may call is decided by the shell.
 *
 * The shell evaluates this file as a function expression and calls it with the
 * transport configuration: { endpoint, keyHeader, key, lengthHeader,
 * clearanceHeader, clearanceFrom }.
 */
(function (config) {
  'use strict';

  if (window.corvane) return;

  // Taken now, before any page script runs, so a page that replaces these
  // later can neither see the key nor change how calls travel.
  const fetchNative = window.fetch.bind(window);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const encodeURIComponentNative = encodeURIComponent;
  const utf8 = new TextEncoder();
  // The length of the bytes actually sent, whatever a page later makes the
  // typed arrays' own getter say.
  const byteLengthOf = Function.prototype.call.bind(
      Object.getOwnPropertyDescriptor(Object.getPrototypeOf(Uint8Array.prototype), 'byteLength').get);

  const JSON_TYPE = 'application/json';
  const BYTES_TYPE = 'application/octet-stream';
  const ARGS_WITH_BYTES_TYPE = 'application/x-corvane-args';

  /** The bytes of an ArrayBuffer or of any view of one, without copying. */
  function byteView(value) {
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  }

  /** Values that travel as raw bytes: array buffers and unsigned-byte arrays. */
  function isByteValue(value) {
    return value instanceof ArrayBuffer || value instanceof Uint8Array ||
        value instanceof Uint8ClampedArray || value instanceof DataView;
  }

  /** JSON.stringify replacer: byte data deeper inside becomes arrays of numbers. */
  function jsonValue(key, value) {
    if (isByteValue(value)) return Array.from(byteView(value));
    if (ArrayBuffer.isView(value)) return Array.from(value);
    return value;
  }

  /**
   * Encodes the argument of a call as a request body (always bytes, so that
   * its length in bytes is known).
   *  - a byte buffer, typed array or plain array as the whole payload: raw bytes;
   *  - an object with byte members: those travel beside the JSON as raw bytes;
   *  - anything else: JSON.
   */
  function encode(args) {
    if (args instanceof ArrayBuffer || ArrayBuffer.isView(args)) {
      return { type: BYTES_TYPE, body: byteView(args) };
    }
    if (Array.isArray(args)) {
      return { type: BYTES_TYPE, body: Uint8Array.from(args) };
    }
    if (args === null || typeof args !== 'object' || typeof args.toJSON === 'function') {
      return { type: JSON_TYPE, body: utf8.encode(stringify(args === undefined ? {} : args, jsonValue)) };
    }
    const rest = {};
    const members = [];
    for (const name of Object.keys(args)) {
      const value = args[name];
      if (isByteValue(value)) {
        members.push([utf8.encode(name), byteView(value)]);
      } else {
        rest[name] = value;
      }
    }
    if (members.length === 0) return { type: JSON_TYPE, body: utf8.encode(stringify(rest, jsonValue)) };

    // u32 json length; per member: u32 key length, key, u32 content length,
    // content; then the JSON text. Little-endian.
    const json = utf8.encode(stringify(rest, jsonValue));
    let size = 4 + json.length;
    for (const [name, content] of members) size += 8 + name.length + content.length;
    const body = new Uint8Array(size);
    const header = new DataView(body.buffer);
    header.setUint32(0, json.length, true);
    let at = 4;
    for (const [name, content] of members) {
      header.setUint32(at, name.length, true);
      body.set(name, at + 4);
      at += 4 + name.length;
      header.setUint32(at, content.length, true);
      body.set(content, at + 4);
      at += 4 + content.length;
    }
    body.set(json, at);
    return { type: ARGS_WITH_BYTES_TYPE, body };
  }

  /**
   * Calls a shell command.
   *
   * @param {string} command  The command name, compared byte for byte, e.g.
   *     "get_download_dir" or "plugin:notification|notify".
   * @param {object|ArrayBuffer|ArrayBufferView|number[]} [args={}]  The named
   *     arguments. Members that are ArrayBuffers or Uint8Arrays are sent as
   *     raw bytes; a buffer or array given as the whole argument is sent as a
   *     raw byte body.
   * @returns {Promise<any>} The command's answer; rejects with the error
   *     message (a string).
   */
  async function invoke(command, args = {}) {
    const { type, body } = encode(args);
    const length = byteLengthOf(body);
    const address = config.endpoint + encodeURIComponentNative(String(command));
    const headers = {
      'Content-Type': type,
      [config.keyHeader]: config.key,
      // Lets the shell read the body into one buffer of the right size.
      [config.lengthHeader]: String(length),
    };
    // The engine hands the shell a body before the shell sees the call, so a
    // large body is sent only once the shell has cleared the call.
    if (length >= config.clearanceFrom) {
      const clearance = await fetchNative(address, {
        method: 'POST',
        headers: { ...headers, [config.clearanceHeader]: '1' },
      });
      if (!clearance.ok) return answer(clearance);
    }
    return answer(await fetchNative(address, { method: 'POST', headers, body }));
  }

  /** The call's value, or a rejection with its error. */
  async function answer(response) {
    const text = await response.text();
    let value;
    try {
      value = text === '' ? null : parse(text);
    } catch (_) {
      value = text;
    }
    if (!response.ok) throw value;
    return value;
  }

  Object.defineProperty(window, 'corvane', {
    value: {
      /** Command calls. */
      core: Object.freeze({ invoke }),
    },
    enumerable: false,
    configurable: false,
    writable: false,
  });
})
