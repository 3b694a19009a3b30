// The small status panel shown while the host builds: the build's progress as Cargo tells it,
// the time it has taken, and a Cancel button. It covers only itself: the rest of the window
// stays usable during a long Cargo run.

import { textElement } from "../dom";

const OVERLAY_ID = "compile-status";
const CANCEL_ID = "compile-cancel";

let clock: ReturnType<typeof setInterval> | undefined;
let startedAt = 0;
let progressText = "";

/** Shows the panel with `text`; `onCancel` runs once when the user presses Cancel. */
export function showCompileOverlay(text: string, onCancel: () => void): void {
  let overlay = document.getElementById(OVERLAY_ID);
  if (!overlay) {
    overlay = document.createElement("div");
    overlay.id = OVERLAY_ID;
    overlay.className = "compile-status";
    document.body.append(overlay);
  }
  const panel = document.createElement("div");
  panel.className = "compile-status-panel";
  const heading = document.createElement("div");
  heading.className = "compile-status-heading";
  const spinner = document.createElement("div");
  spinner.className = "compile-spinner";
  heading.append(spinner, textElement("span", "compile-status-text", text));
  const cancel = textElement("button", "compile-cancel", "Cancel") as HTMLButtonElement;
  cancel.id = CANCEL_ID;
  cancel.addEventListener("click", () => {
    cancel.disabled = true;
    cancel.textContent = "Cancelling…";
    onCancel();
  });
  panel.append(heading, textElement("div", "compile-progress", ""), cancel);
  overlay.replaceChildren(panel);
  overlay.classList.remove("hidden");

  startedAt = Date.now();
  progressText = "";
  clearInterval(clock);
  clock = setInterval(drawProgress, 1000);
  drawProgress();
}

/** What the build is doing now, shown with the time it has taken. */
export function setCompileProgress(text: string): void {
  progressText = text;
  drawProgress();
}

export function hideCompileOverlay(): void {
  clearInterval(clock);
  clock = undefined;
  document.getElementById(OVERLAY_ID)?.classList.add("hidden");
}

function drawProgress(): void {
  const line = document.querySelector(`#${OVERLAY_ID} .compile-progress`);
  if (!line) return;
  const elapsed = elapsedText(Date.now() - startedAt);
  line.textContent = progressText ? `${progressText} · ${elapsed}` : elapsed;
}

/** "0:07", "12:30", "1:02:03". */
export function elapsedText(milliseconds: number): string {
  const seconds = Math.max(0, Math.floor(milliseconds / 1000));
  const two = (value: number) => String(value).padStart(2, "0");
  const [hours, minutes] = [Math.floor(seconds / 3600), Math.floor(seconds / 60) % 60];
  return hours > 0 ? `${hours}:${two(minutes)}:${two(seconds % 60)}` : `${minutes}:${two(seconds % 60)}`;
}
