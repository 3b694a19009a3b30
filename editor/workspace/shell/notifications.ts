// Short messages in the bottom-right corner. Each lives 2.8 s; several may overlap.

import { textElement } from "../dom";

const SHOWN_MS = 2500;
const FADE_MS = 300;

export function notify(message: string, isError = false): void {
  const panel = document.createElement("div");
  panel.className = "save-notification-modal";
  const content = document.createElement("div");
  content.className = `save-notification-content ${isError ? "error" : "success"}`;
  content.append(textElement("span", "save-notification-text", message));
  panel.append(content);
  document.body.append(panel);

  setTimeout(() => {
    panel.classList.add("fade-out");
    setTimeout(() => panel.remove(), FADE_MS);
  }, SHOWN_MS);
}
