// Local pages tell the test service (another origin) what they saw: a simple
// cross-origin POST, sent without CORS (the answer is not read).
const service = "https://@CORVANE_SERVICE_AUTHORITY@";
function report(name, value) {
  return fetch(service + "/report/" + encodeURIComponent(name), {
    method: "POST",
    mode: "no-cors",
    headers: {"Content-Type": "text/plain"},
    body: JSON.stringify(value === undefined ? null : value),
  });
}
// A call's outcome as data: {ok, value} or {ok: false, error}.
function settle(promise) {
  return Promise.resolve(promise).then((value) => ({ok: true, value}), (error) => ({ok: false, error: String(error)}));
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// Polls `read` until it answers `wanted` (or 5 s pass); the last answer.
async function until(read, wanted) {
  let value;
  for (let i = 0; i < 50; ++i) {
    value = await read();
    if (value === wanted) break;
    await sleep(100);
  }
  return value;
}
