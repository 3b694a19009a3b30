// The saved projects of the projects directory. A click loads one into the active slate.

import type { ProjectHistory } from "../../model/history";
import type { ProjectStore } from "../../model/store";
import type { SavedSubGraph, Task, TaskConnection, Variable } from "../../model/types";
import { ask } from "../shell/ask";
import { notify } from "../shell/notifications";
import { deleteProject, failureText, listProjects, loadProject, type ProjectData } from "../storage";
import { deleteButton, emptyHint } from "./item-parts";
import { textElement } from "../dom";
import { matchesSearch, type PanelState } from "./panel-state";

export class SavesList {
  constructor(
    private readonly store: ProjectStore,
    private readonly history: ProjectHistory,
    private readonly state: PanelState,
  ) {}

  async refresh(): Promise<void> {
    const names = await listProjects();
    const list = document.getElementById("lateral-saves-list");
    if (!list) return;
    list.replaceChildren(
      ...(names.length ? names.map((name) => this.item(name)) : [emptyHint("No saved projects")]),
    );
    this.filter();
  }

  filter(): void {
    for (const item of document.querySelectorAll<HTMLElement>("#lateral-saves-list [data-project-name]")) {
      item.classList.toggle("hidden", !matchesSearch(this.state.searchText, item.dataset.projectName ?? ""));
    }
  }

  private item(name: string): HTMLElement {
    const item = document.createElement("div");
    item.className = "lateral-item lateral-save";
    item.dataset.projectName = name;
    item.append(
      textElement("span", "lateral-save-name", name),
      deleteButton(() => void this.delete(name)),
    );
    item.addEventListener("click", () => void this.load(name));
    return item;
  }

  private async delete(name: string): Promise<void> {
    const moving = { text: `Move the saved project "${name}" to the Trash?`, proceed: "Move to Trash" };
    if (!(await ask(moving))) return;
    let outcome = await deleteProject(name, false);
    if (outcome === "no-trash") {
      const forGood = {
        text: `There is no trash for "${name}".`,
        detail:
          "Its folder lies where the system keeps no trash. Deleting it removes it for good: it cannot be restored.",
        proceed: "Delete Permanently",
      };
      if (!(await ask(forGood))) return;
      outcome = await deleteProject(name, true);
    }
    if (typeof outcome === "object") {
      notify(outcome.failure, true);
    } else {
      notify(
        outcome === "trashed" ? `Project "${name}" moved to the Trash` : `Project "${name}" deleted for good`,
      );
      this.history.projectReplaced(name, null);
    }
    await this.refresh();
  }

  private async load(name: string): Promise<void> {
    const slateId = this.store.activeProjectId;
    if (!(await mayLoadOver(this.store, this.history, slateId, name))) return;
    const record = await loadProject(name);
    if (!record) {
      notify("Failed to load project", true);
      return;
    }
    let contents: ProjectContents;
    try {
      contents = parseProjectData(record);
    } catch (failure) {
      notify(`Failed to parse project: ${failureText(failure)}`, true);
      return;
    }
    this.store.loadProjectData(
      slateId,
      contents.tasks,
      contents.connections,
      contents.variables,
      contents.subgraphs,
    );
    this.store.emit("project-loaded");
    this.store.setProjectName(slateId, record.name);
    this.history.markSaved(slateId, undefined, name);
    notify("Graph charged");
  }
}

export interface ProjectContents {
  tasks: Task[];
  connections: TaskConnection[];
  variables: Variable[];
  subgraphs: SavedSubGraph[];
}

/** The four graph texts of a saved project; an empty or absent one reads as an empty list. */
export function parseProjectData(record: Partial<ProjectData>): ProjectContents {
  return {
    tasks: parseList(record.nodes, "nodes"),
    connections: parseList(record.connections, "connections"),
    variables: parseList(record.variables, "variables"),
    subgraphs: parseList(record.subgraphs, "subgraphs"),
  };
}

// A stored text that parses but is not a list would break every reader of the slate.
function parseList<T>(text: string | undefined, field: string): T[] {
  if (!text) return [];
  const value: unknown = JSON.parse(text);
  if (!Array.isArray(value)) throw new Error(`${field} is not a list`);
  return value as T[];
}

/** Whether a load may replace the slate's records: asked first when it has unsaved changes. */
export async function mayLoadOver(
  store: ProjectStore,
  history: ProjectHistory,
  slateId: string,
  loaded: string,
): Promise<boolean> {
  if (!history.isUnsaved(slateId)) return true;
  return ask({
    text: `"${store.getProjectName(slateId)}" has unsaved changes.`,
    detail: `Loading "${loaded}" into this slate discards them.`,
    proceed: "Discard and load",
  });
}
