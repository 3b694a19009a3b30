// The workspace's editing keys, for the slate whose graph has the keyboard: undo and redo, copy,
// paste at the pointer and duplicate. They never act while a text field has the keyboard, so
// typing keeps the field's own keys.

import { isTextField } from "../../canvas";
import type { ProjectHistory } from "../../model/history";
import type { SlateManager } from "../slates";
import type { Clip } from "../slates/clipboard";
import { notify } from "./notifications";

export type EditAction = "undo" | "redo" | "copy" | "paste" | "duplicate";

/** The action of a key press, if it is one of the editing keys. */
export function editAction(event: KeyboardEvent): EditAction | null {
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return null;
  const key = event.key.toLowerCase();
  if (key === "z") return event.shiftKey ? "redo" : "undo";
  if (event.shiftKey) return null;
  const plain: Record<string, EditAction> = { y: "redo", c: "copy", v: "paste", d: "duplicate" };
  return plain[key] ?? null;
}

const KIND_NAMES = { task: "a task graph", cpu: "a CPU node graph", gpu: "a GPU node graph" } as const;

export function wireEditKeys(history: ProjectHistory, slates: Pick<SlateManager, "slateWithKeyboard">): void {
  // One clipboard for the four slates.
  let clip: Clip | null = null;
  document.addEventListener("keydown", (event) => {
    const action = editAction(event);
    if (!action || isTextField(document.activeElement)) return;
    const slate = slates.slateWithKeyboard();
    if (!slate) return;
    event.preventDefault();
    switch (action) {
      case "undo":
        history.undo(slate.slateId);
        break;
      case "redo":
        history.redo(slate.slateId);
        break;
      case "copy":
        clip = slate.copySelection() ?? clip;
        break;
      case "paste":
        if (clip && !slate.paste(clip))
          notify(`Nodes copied from ${KIND_NAMES[clip.kind]} cannot go here`, true);
        break;
      case "duplicate": {
        const copy = slate.copySelection();
        if (copy) slate.paste(copy, true);
        break;
      }
    }
  });
}

/**
 * Everything a pointer gesture changes, from press to release (a node drag, a wire drawn), is one
 * step. The release is taken after the page's own release handlers have made their edits.
 */
export function holdHistoryDuringGestures(history: ProjectHistory): void {
  let holding = false;
  const release = () => {
    if (!holding) return;
    holding = false;
    setTimeout(() => history.release(), 0);
  };
  window.addEventListener(
    "mousedown",
    () => {
      if (holding) return;
      holding = true;
      history.hold();
    },
    { capture: true },
  );
  window.addEventListener("mouseup", release, { capture: true });
  window.addEventListener("blur", release);
}
