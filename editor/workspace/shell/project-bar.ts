// Each slate's bar above its canvas: the project name field, Save and Publish.

import type { ProjectStore } from "../../model/store";
import { SLATE_IDS, type SlateId } from "../../model/types";
import { projectExists, projectNameInput, saveProject } from "../storage";
import { notify } from "./notifications";

export interface ProjectBarActions {
  /** Called after a successful save, so the saves list shows the new name. */
  refreshSaves(): void;
  publish(): void;
}

export function wireProjectBars(store: ProjectStore, actions: ProjectBarActions): void {
  for (const button of document.querySelectorAll<HTMLElement>(".project-btn-save")) {
    button.addEventListener("click", async () => {
      const slateId = SLATE_IDS.find((id) => id === button.dataset.projectId);
      if (!slateId) return;
      const result = await saveProject(store, slateId);
      notify(result.message, !result.success);
      if (result.success) actions.refreshSaves();
    });
  }
  for (const button of document.querySelectorAll<HTMLElement>(".project-btn-publish")) {
    button.addEventListener("click", () => actions.publish());
  }
  for (const slateId of SLATE_IDS) wireNameField(slateId);
}

// A name is refused when it is empty or already taken by a saved project; the field then shows
// the name it had when it received the focus.
function wireNameField(slateId: SlateId): void {
  const field = projectNameInput(slateId);
  if (!field) return;
  let remembered = field.value;
  field.addEventListener("focus", () => {
    remembered = field.value;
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
    if (await projectExists(name)) {
      field.value = previous;
      notify(`Project "${name}" already exists`, true);
    }
  });
}
