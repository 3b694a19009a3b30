// Which editor a Delete press belongs to: the one that received the last press, while its
// canvas is on show. Every editor hears every key press on the page.

import { isShown } from "../shown";

let lastPressed: object | null = null;

export function markPressed(editor: object): void {
  lastPressed = editor;
}

export function forget(editor: object): void {
  if (lastPressed === editor) lastPressed = null;
}

export function ownsKeyboard(editor: object, canvas: HTMLElement): boolean {
  return lastPressed === editor && isShown(canvas);
}

/**
 * View keys (frame, home) go to the editor of the last press while it is on show, else to the
 * editor on show: opening a task by a double click leaves the last press on the task graph.
 */
export function ownsViewKeys(editor: object & { canvas: HTMLElement }, canvas: HTMLElement): boolean {
  if (!isShown(canvas)) return false;
  if (lastPressed === editor) return true;
  const other = lastPressed as { canvas?: HTMLElement } | null;
  return !other?.canvas || !isShown(other.canvas);
}

/** Keys typed into a text field are the field's. */
export function isTextField(element: Element | null): boolean {
  if (element instanceof HTMLTextAreaElement) return true;
  if (element instanceof HTMLInputElement) {
    return !["button", "checkbox", "color", "file", "image", "radio", "range", "reset", "submit"].includes(
      element.type,
    );
  }
  return element instanceof HTMLElement && element.isContentEditable;
}
