// Shows the browser identity as the page reads it and as the service received it.
(async () => {
  const marker = "CorvaneDesktop/1.0";
  const pageIdentity = navigator.userAgent;
  document.getElementById("page-identity").textContent = pageIdentity;
  const verdict = document.getElementById("identity-verdict");
  try {
    const headers = await (await fetch("/whoami", {cache: "no-store"})).json();
    const serviceIdentity = headers["User-Agent"] || headers["user-agent"] || "";
    document.getElementById("service-identity").textContent = serviceIdentity;
    const inShell = pageIdentity.endsWith(marker) && serviceIdentity === pageIdentity;
    verdict.textContent = inShell
      ? "You are in the Corvane shell: both sides see its identity."
      : "This looks like an ordinary browser, not the Corvane shell.";
    verdict.classList.add(inShell ? "good" : "plain");
  } catch (error) {
    verdict.textContent = "The service could not be asked: " + error;
  }
})();
