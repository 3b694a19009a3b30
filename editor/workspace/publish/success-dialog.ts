// Shown after a successful build: "Reach" reveals the executable's folder, "Run" starts it.

import { invoke } from "../../host/bridge";
import { textElement } from "../dom";

const DIALOG_ID = "compile-success";

export function showSuccessDialog(displayName: string, exePath: string): void {
  const dialog = dialogElement();
  dialog.className = "compile-success";

  const panel = document.createElement("div");
  panel.className = "compile-success-panel";
  const title = textElement("div", "compile-success-title", "Volmar Succeed");
  const subtitle = textElement("div", "compile-success-subtitle", displayName || "Application");

  const reach = button("compile-success-reach", "Reach", async () => {
    try {
      await invoke("open_directory", { path: folderOf(exePath) });
    } catch (failure) {
      console.error("Failed to open directory:", failure);
    }
    hide(dialog);
  });
  const run = button("compile-success-launch", "Run", async () => {
    try {
      await invoke("launch_app", { exePath });
    } catch (failure) {
      console.error("Failed to run app:", failure);
    }
    hide(dialog);
  });
  const buttons = document.createElement("div");
  buttons.className = "compile-success-buttons";
  buttons.append(reach, run);

  panel.append(title, subtitle, buttons);
  dialog.replaceChildren(panel);
}

// Created once; a click on the backdrop itself, not on the panel, closes it.
function dialogElement(): HTMLElement {
  const existing = document.getElementById(DIALOG_ID);
  if (existing) return existing;
  const dialog = document.createElement("div");
  dialog.id = DIALOG_ID;
  dialog.addEventListener("click", (event) => {
    if (event.target === dialog) hide(dialog);
  });
  document.body.append(dialog);
  return dialog;
}

/** The path without its last component; unchanged when nothing follows the last separator. */
export function folderOf(path: string): string {
  const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  return cut >= 0 && cut < path.length - 1 ? path.slice(0, cut) : path;
}

function button(id: string, label: string, action: () => void): HTMLButtonElement {
  const element = document.createElement("button");
  element.id = id;
  element.type = "button";
  element.className = "compile-success-button";
  element.textContent = label;
  element.addEventListener("click", action);
  return element;
}

function hide(dialog: HTMLElement): void {
  dialog.classList.add("hidden");
}
