// Unsaved changes made visible and protected: a marker on each slate's indicator, card and project
// bar, the window title after the active slate (its dot for any slate with unsaved changes), and a
// question before the window closes over them.

import type { ProjectHistory } from "../../model/history";
import { ask, type Question } from "./ask";
import type { ProjectStore } from "../../model/store";
import { SLATE_IDS } from "../../model/types";

declare global {
  interface Window {
    /** Asked by the desktop shell when the user closes the window: may it close? */
    volmarCloseRequest?: () => Promise<boolean>;
  }
}

const UNTITLED_NAME = "Untitled";
const UNSAVED_TITLE_MARK = "● ";

/** "<name> — Volmar", marked while some slate has unsaved changes. */
export function windowTitle(name: string, unsaved: boolean): string {
  return `${unsaved ? UNSAVED_TITLE_MARK : ""}${name} — Volmar`;
}

export function closeQuestion(names: readonly string[]): Question {
  const quoted = names.map((name) => `"${name}"`).join(", ");
  return {
    text: `${quoted} ${names.length === 1 ? "has" : "have"} unsaved changes.`,
    detail: "The autosave keeps them for the next start, but they are not saved as a project.",
    proceed: "Close without saving",
  };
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
    // Work unsaved in any slate is at risk when the window closes, so the dot stands for all four.
    const anyUnsaved = SLATE_IDS.some((each) => history.isUnsaved(each));
    const title = windowTitle(slateId === null ? UNTITLED_NAME : store.getProjectName(slateId), anyUnsaved);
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
  // The shell waits for the answer and asks once at a time.
  window.volmarCloseRequest = async () => {
    const names = changes.unsavedNames();
    const mayClose = names.length === 0 || (await ask(closeQuestion(names)));
    if (mayClose) beforeClose();
    return mayClose;
  };
}
