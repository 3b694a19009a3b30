// The small status panel shown while the host builds. It covers only itself: the rest of the
// window stays usable during a long Cargo run.

import { textElement } from "../dom";

const OVERLAY_ID = "compile-status";

export function showCompileOverlay(text: string): void {
  let overlay = document.getElementById(OVERLAY_ID);
  if (!overlay) {
    overlay = document.createElement("div");
    overlay.id = OVERLAY_ID;
    overlay.className = "compile-status";
    document.body.append(overlay);
  }
  const panel = document.createElement("div");
  panel.className = "compile-status-panel";
  const spinner = document.createElement("div");
  spinner.className = "compile-spinner";
  panel.append(spinner, textElement("span", "compile-status-text", text));
  overlay.replaceChildren(panel);
  overlay.classList.remove("hidden");
}

export function hideCompileOverlay(): void {
  document.getElementById(OVERLAY_ID)?.classList.add("hidden");
}
