// Saves files and chooses the download folder through the shell's page commands.
(() => {
  const dirText = document.getElementById("download-dir");
  const result = document.getElementById("download-result");
  const buttons = ["save-file", "pick-dir", "reset-dir"].map((id) => document.getElementById(id));
  const [save, pick, reset] = buttons;

  const show = (text, good) => {
    result.textContent = text;
    result.className = "verdict " + (good ? "good" : "bad");
  };

  const shell = window.corvane;
  if (!shell) {
    dirText.textContent = "(open this page in the Corvane shell)";
    return;
  }
  const invoke = shell.core.invoke;

  const refresh = async () => {
    const dir = await invoke("get_download_dir");
    dirText.textContent = dir ?? "your Downloads folder (no folder chosen)";
  };

  // Each button reports the shell's answer, or its error message, under the buttons.
  const act = (button, action) => {
    button.disabled = false;
    button.addEventListener("click", async () => {
      try {
        show(await action(), true);
      } catch (error) {
        show(String(error), false);
      }
      await refresh();
    });
  };

  act(save, async () => {
    const text = `Saved by the Corvane demo at ${new Date().toLocaleString()}\n`;
    const path = await invoke("save_download", {
      filename: "corvane-demo.txt",
      bytes: new TextEncoder().encode(text),
    });
    return "Saved as " + path;
  });
  act(pick, async () => {
    const dir = await invoke("pick_download_dir");
    return dir === null ? "No folder chosen; nothing changed." : "Files now go to " + dir;
  });
  act(reset, async () => {
    await invoke("reset_download_dir");
    return "Files go to your Downloads folder again.";
  });

  refresh().catch((error) => show(String(error), false));
})();
