// Unsaved changes made visible and protected: a marker on each slate's indicator, card and project
// bar, the window title after the active slate, and a question before the window closes over them.

import type { ProjectHistory } from "../../model/history";
import type { ProjectStore } from "../../model/store";
import { SLATE_IDS } from "../../model/types";

declare global {
  interface Window {
    /** Asked by the desktop shell when the user closes the window: may it close? */
    volmarCloseRequest?: () => boolean;
  }
}

export const UNTITLED_TITLE = "Untitled — Volmar";
const UNSAVED_TITLE_MARK = "● ";

/** "<name> — Volmar", marked while the slate has unsaved changes. */
export function windowTitle(name: string, unsaved: boolean): string {
  return `${unsaved ? UNSAVED_TITLE_MARK : ""}${name} — Volmar`;
}

export function closeQuestion(names: readonly string[]): string {
  const quoted = names.map((name) => `"${name}"`).join(", ");
  return `${quoted} ${names.length === 1 ? "has" : "have"} unsaved changes. Close Volmar anyway?`;
}

export interface UnsavedChanges {
  /** Names of the slates with unsaved changes, in slate order. */
  unsavedNames(): string[];
  /** Shows the state again, for a change the history and the store do not announce (a slate opened). */
  refresh(): void;
}

/**
 * Keeps markers and title up to date. The title stays "Untitled — Volmar" until a slate is first
 * opened (`openedSlate` answers null until then).
 */
export function showUnsavedChanges(
  store: ProjectStore,
  history: ProjectHistory,
  openedSlate: () => string | null,
): UnsavedChanges {
  const unsavedNames = () =>
    SLATE_IDS.filter((slateId) => history.isUnsaved(slateId)).map((slateId) => store.getProjectName(slateId));

  const update = () => {
    for (const slateId of SLATE_IDS) {
      const unsaved = history.isUnsaved(slateId);
      const selectors = [
        `#lateral-panel .slate-indicator[data-slate-id="${slateId}"]`,
        `#projects-workspace .slate-card[data-project-id="${slateId}"]`,
        `#project-${slateId}-view .project-info-bar`,
      ];
      for (const element of document.querySelectorAll(selectors.join(","))) {
        element.classList.toggle("unsaved", unsaved);
      }
    }
    const slateId = openedSlate() === null ? null : store.activeProjectId;
    const title =
      slateId === null
        ? UNTITLED_TITLE
        : windowTitle(store.getProjectName(slateId), history.isUnsaved(slateId));
    if (document.title !== title) document.title = title;
  };
  history.onChange(update);
  store.on("project-name-changed", update);
  store.on("project-changed", update);
  update();
  return { unsavedNames, refresh: update };
}

/**
 * Closing the page (browser) or the window (desktop) over unsaved changes asks first.
 * `beforeClose` runs once the window may close (the desktop shell closes it without unloading).
 */
export function askBeforeClosing(changes: UnsavedChanges, beforeClose: () => void): void {
  window.addEventListener("beforeunload", (event) => {
    if (changes.unsavedNames().length === 0) return;
    event.preventDefault();
    // Older engines ask only when a return value is set.
    event.returnValue = "";
  });
  window.volmarCloseRequest = () => {
    const names = changes.unsavedNames();
    const mayClose = names.length === 0 || window.confirm(closeQuestion(names));
    if (mayClose) beforeClose();
    return mayClose;
  };
}
