// Questions before something that loses work (loading over unsaved changes, closing, deleting),
// asked in the page so that the buttons can say what they do. The safe answer holds the focus, so
// Enter keeps the work; Escape and a click beside the panel keep it too.

import "./ask.css";
import { textElement } from "../dom";

export interface Question {
  /** The question itself, one line. */
  text: string;
  /** What follows from the answer, when the question alone does not say it. */
  detail?: string;
  /** The label of the button that goes ahead, naming what it does ("Move to Trash"). */
  proceed: string;
  /** The label of the safe answer. */
  keep?: string;
}

/** Answers true when the user chose to go ahead. */
export function ask(question: Question): Promise<boolean> {
  return show(question.text, question.detail, question.proceed, question.keep ?? "Cancel");
}

/** A message that needs acknowledging: for a loss the user must not miss in a passing notification. */
export async function tell(text: string, detail?: string): Promise<void> {
  await show(text, detail, null, "OK");
}

function show(
  text: string,
  detail: string | undefined,
  proceed: string | null,
  keep: string,
): Promise<boolean> {
  // The desktop trace and the page's own console show what was asked.
  console.info(`Asked: ${text}`);
  return new Promise((resolve) => {
    const overlay = document.createElement("div");
    overlay.className = "ask-overlay";
    const panel = document.createElement("div");
    panel.className = "ask-panel";
    panel.setAttribute("role", "alertdialog");
    panel.setAttribute("aria-modal", "true");
    panel.append(textElement("div", "ask-text", text));
    if (detail) panel.append(textElement("div", "ask-detail", detail));
    const buttons = document.createElement("div");
    buttons.className = "ask-buttons";
    const keepButton = button("ask-keep", keep);
    buttons.append(keepButton);
    if (proceed !== null) buttons.append(button("ask-proceed", proceed));
    panel.append(buttons);
    overlay.append(panel);

    const previousFocus = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const answer = (proceeding: boolean) => {
      overlay.remove();
      previousFocus?.focus();
      resolve(proceeding);
    };
    buttons.addEventListener("click", (event) => {
      const choice = (event.target as HTMLElement).closest("button");
      if (choice) answer(choice.classList.contains("ask-proceed"));
    });
    overlay.addEventListener("click", (event) => {
      if (event.target === overlay) answer(false);
    });
    // The page's own keys (undo, delete) stay out while the question is open.
    overlay.addEventListener("keydown", (event) => {
      event.stopPropagation();
      if (event.key === "Escape") answer(false);
      else if (event.key === "Tab") {
        event.preventDefault();
        const choices = [...buttons.querySelectorAll("button")];
        const at = choices.indexOf(document.activeElement as HTMLButtonElement);
        choices[(at + (event.shiftKey ? choices.length - 1 : 1)) % choices.length]?.focus();
      }
    });
    overlay.addEventListener("focusout", (event) => {
      // A click on the panel's text would leave the page without a focused answer.
      if (!overlay.contains(event.relatedTarget as Node | null))
        queueMicrotask(() => keepFocusIn(overlay, keepButton));
    });
    document.body.append(overlay);
    keepButton.focus();
  });
}

function keepFocusIn(overlay: HTMLElement, fallback: HTMLElement): void {
  if (overlay.isConnected && !overlay.contains(document.activeElement)) fallback.focus();
}

function button(className: string, label: string): HTMLButtonElement {
  const element = document.createElement("button");
  element.type = "button";
  element.className = `ask-button ${className}`;
  element.textContent = label;
  return element;
}
