// Each slate's bar above its canvas: the project name field, Save and Publish.

import type { ProjectHistory } from "../../model/history";
import type { ProjectStore } from "../../model/store";
import { SLATE_IDS, type SlateId } from "../../model/types";
import { projectExists, projectNameInput, saveProject } from "../storage";
import { ask, type Question } from "./ask";
import { notify } from "./notifications";

export interface ProjectBarActions {
  /** Called after a successful save, so the saves list shows the new name. */
  refreshSaves(): void;
  publish(): void;
}

export function wireProjectBars(
  store: ProjectStore,
  history: ProjectHistory,
  actions: ProjectBarActions,
): void {
  // A name check answers after the user may have moved on: the field focused again or the slate
  // saved (the save asks its own question). A check of an earlier turn then changes nothing.
  const turns = new Map<SlateId, number>();
  const nextTurn = (slateId: SlateId): void => {
    turns.set(slateId, (turns.get(slateId) ?? 0) + 1);
  };
  for (const button of document.querySelectorAll<HTMLElement>(".project-btn-save")) {
    button.addEventListener("click", async () => {
      const slateId = SLATE_IDS.find((id) => id === button.dataset.projectId);
      if (!slateId) return;
      nextTurn(slateId);
      // The name typed is the name saved, even while the field's own check is still under way.
      const typed = projectNameInput(slateId)?.value.trim();
      if (typed) store.setProjectName(slateId, typed);
      // What is saved is the slate as of the click; edits made while the host writes stay unsaved.
      const checkpoint = history.checkpoint(slateId);
      let result = await saveProject(store, slateId, history.savedProject(slateId) ?? "");
      // A saved project that did not come from this slate is replaced only when the user says so.
      if (!result.success && result.existing !== undefined) {
        if (!(await ask(replaceQuestion(store, history, slateId, typed ?? "", result.existing)))) return;
        result = await saveProject(store, slateId, result.existing, typed);
      }
      notify(result.message, !result.success);
      if (!result.success) return;
      history.markSaved(slateId, checkpoint, result.savedProject);
      history.projectReplaced(result.savedProject, slateId);
      actions.refreshSaves();
    });
  }
  for (const button of document.querySelectorAll<HTMLElement>(".project-btn-publish")) {
    button.addEventListener("click", () => actions.publish());
  }
  for (const slateId of SLATE_IDS) {
    wireNameField(
      store,
      slateId,
      () => nextTurn(slateId),
      () => turns.get(slateId),
    );
  }
  // An undo or a loaded project can change a name; a field being typed in keeps its text.
  store.on("project-name-changed", () => {
    for (const slateId of SLATE_IDS) {
      const field = projectNameInput(slateId);
      if (field && field !== document.activeElement) field.value = store.getProjectName(slateId);
    }
  });
}

function replaceQuestion(
  store: ProjectStore,
  history: ProjectHistory,
  slateId: SlateId,
  typed: string,
  existing: string,
): Question {
  const source = SLATE_IDS.find((id) => id !== slateId && history.savedProject(id) === existing);
  const storedAs = typed === existing ? "" : `"${typed}" is stored as "${existing}". `;
  const from = source
    ? `It holds the work of slate "${store.getProjectName(source)}", which will show as unsaved.`
    : "It was not saved from this slate.";
  return {
    text: `Replace the saved project "${existing}"?`,
    detail: `${storedAs}${from} Replacing it loses what it holds.`,
    proceed: "Replace",
  };
}

// A name is refused when it is empty or already taken by a saved project; the field then shows
// the name it had when it received the focus. An accepted name becomes the slate's name.
function wireNameField(
  store: ProjectStore,
  slateId: SlateId,
  nextTurn: () => void,
  currentTurn: () => number | undefined,
): void {
  const field = projectNameInput(slateId);
  if (!field) return;
  let remembered = field.value;
  field.addEventListener("focus", () => {
    remembered = field.value;
    nextTurn();
  });
  field.addEventListener("keydown", (event) => {
    if (event.key === "Enter") field.blur();
  });
  field.addEventListener("blur", async () => {
    const name = field.value.trim();
    if (name === remembered) return;
    if (!name) {
      field.value = remembered;
      notify("Project name cannot be empty", true);
      return;
    }
    const previous = remembered;
    const turn = currentTurn();
    const taken = await projectExists(name);
    if (currentTurn() !== turn) return;
    if (taken) {
      field.value = previous;
      notify(`Project "${name}" already exists`, true);
      return;
    }
    store.setProjectName(slateId, field.value);
  });
}
