// Variables and saved subgraphs of every slate are kept in the web view's local storage, so they
// outlive a restart of the tool. Task graphs are not: they are saved only as projects.

import { SLATE_IDS, type SavedSubGraph, type SlateId, type Variable } from "../../model/types";
import type { ProjectStore } from "../../model/store";

export const SUBGRAPHS_KEY = "volmar_subgraphs";
export const VARIABLES_KEY = "volmar_variables";

type PerSlate<T> = Partial<Record<SlateId, T[]>>;

export function registerAutosave(store: ProjectStore, storage: Storage): void {
  store.on("subgraphs-changed", () => {
    write(storage, SUBGRAPHS_KEY, "subgraphs", (slateId) => store.getSavedSubGraphsForProject(slateId));
  });
  store.on("variables-changed", () => {
    write(storage, VARIABLES_KEY, "variables", (slateId) => store.getVariablesForProject(slateId));
  });
}

function write<T>(storage: Storage, key: string, what: string, listFor: (slateId: SlateId) => T[]): void {
  try {
    const perSlate: PerSlate<T> = {};
    for (const slateId of SLATE_IDS) {
      const list = listFor(slateId);
      if (list.length > 0) perSlate[slateId] = list;
    }
    storage.setItem(key, JSON.stringify(perSlate));
  } catch (failure) {
    console.error(`Failed to auto-save ${what}:`, failure);
  }
}

// Both keys are read before anything is restored: restoring triggers the writers above, which
// would otherwise replace the second value before it was read.
export function restoreAutosave(store: ProjectStore, storage: Storage): void {
  const subgraphs = read<SavedSubGraph>(storage, SUBGRAPHS_KEY, "subgraphs");
  const variables = read<Variable>(storage, VARIABLES_KEY, "variables");

  if (subgraphs) {
    restoreEach(subgraphs, (slateId, list) => {
      const { tasks, connections } = store.getTaskGraphForProject(slateId);
      store.loadProjectData(slateId, tasks, connections, store.getVariablesForProject(slateId), list);
    });
    console.log("Subgraphs loaded from storage");
  }
  if (variables) {
    restoreEach(variables, (slateId, list) => {
      const { tasks, connections } = store.getTaskGraphForProject(slateId);
      store.loadProjectData(slateId, tasks, connections, list, store.getSavedSubGraphsForProject(slateId));
    });
    console.log("Variables loaded from storage");
  }
}

function read<T>(storage: Storage, key: string, what: string): PerSlate<T> | null {
  const text = storage.getItem(key);
  if (text === null) return null;
  try {
    const value: unknown = JSON.parse(text);
    return value !== null && typeof value === "object" ? (value as PerSlate<T>) : {};
  } catch (failure) {
    console.error(`Failed to load ${what} from storage:`, failure);
    return null;
  }
}

// Only the four slates can hold a list; any other key in a stored value is left alone.
function restoreEach<T>(perSlate: PerSlate<T>, load: (slateId: SlateId, list: T[]) => void): void {
  for (const slateId of SLATE_IDS) {
    const list = perSlate[slateId];
    if (Array.isArray(list) && list.length > 0) load(slateId, list);
  }
}
