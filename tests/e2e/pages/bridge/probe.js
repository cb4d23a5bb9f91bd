// Bridge probes shared by the bridge test pages.

// Calls a command and describes the outcome: {ok, value} or {ok: false, error}.
async function attempt(command, args) {
  try {
    return {ok: true, value: await window.corvane.core.invoke(command, args)};
  } catch (error) {
    return {ok: false, error: typeof error === "string" ? error : "thrown: " + String(error)};
  }
}

// Calls that every page outside the service page must see refused, and that
// the service page sees refused too where the name is not granted to it.
const REFUSAL_PROBES = [
  ["save_download", {filename: "refused.bin", bytes: [1, 2, 3]}],
  ["get_download_dir"],
  ["Save_Download", {filename: "case.bin", bytes: [1]}],
  ["save_download ", {filename: "space.bin", bytes: [1]}],
  ["save_download\u0000", {filename: "nul.bin", bytes: [1]}],
  ["plugin:notification|notify\u0000", {options: {title: "nul"}}],
  ["plugin:dialog|open", {options: {}}],
  ["plugin:opener|open_url", {url: "https://example.org/"}],
  ["plugin:deep-link|get_current"],
  ["plugin:log|log", {level: 3, message: "hello"}],
];

async function refusalProbes() {
  const results = {};
  results.hasApi = typeof window.corvane === "object" && window.corvane !== null;
  if (!results.hasApi) return results;
  for (const [command, args] of REFUSAL_PROBES) results[command] = await attempt(command, args);
  // The log section's own function goes to the same refused command.
  results.logSection = await window.corvane.log.info("hello").then(
      (value) => ({ok: true, value}), (error) => ({ok: false, error}));
  return results;
}

// A call made by hand, with or without a key; answers {status, body}.
async function rawCall(command, headers) {
  try {
    const response = await fetch("corvane-ipc://localhost/" + encodeURIComponent(command), {
      method: "POST",
      headers: Object.assign({"Content-Type": "application/json"}, headers),
      body: "{}",
    });
    return {status: response.status, body: await response.text()};
  } catch (error) {
    return {failed: String(error)};
  }
}
