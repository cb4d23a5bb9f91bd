// Calls every command name of the permission data (NAMES, from names.js)
// at once and sums up the answers: how many were refused with the bridge's
// message, and every answer that was not that message.
async function probeAll() {
  if (typeof window.corvane !== "object" || window.corvane === null) {
    return {hasApi: false, origin: String(self.origin)};
  }
  const expired = (ms) => new Promise((resolve) => setTimeout(() => resolve("pending"), ms));
  const outcomes = await Promise.all(NAMES.map((name) => Promise.race([
    window.corvane.core.invoke(name, {}).then(
        (value) => ({ok: true, value}),
        (error) => ({ok: false, error: typeof error === "string" ? error : "thrown: " + String(error)})),
    expired(10000)])));
  const result = {hasApi: true, origin: String(self.origin), names: NAMES.length, refusedByAcl: 0,
                  other: {}};
  outcomes.forEach((outcome, i) => {
    if (outcome !== "pending" && !outcome.ok &&
        outcome.error === "Command " + NAMES[i] + " not allowed by ACL") {
      ++result.refusedByAcl;
    } else {
      result.other[NAMES[i]] = outcome;
    }
  });
  return result;
}

// In a frame or popup: hands the results to the page that made it.
async function probeAndTell(frame) {
  const results = await probeAll();
  const to = window.opener || window.parent;
  to.postMessage({frame, results}, "*");
}
