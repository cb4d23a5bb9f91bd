// Tells the test service something: POST /report/<name> with a JSON body.
function report(name, value) {
  return fetch("/report/" + encodeURIComponent(name), {
    method: "POST",
    headers: {"Content-Type": "application/json"},
    body: JSON.stringify(value === undefined ? null : value),
  });
}
