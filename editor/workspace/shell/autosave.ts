// Variables and saved subgraphs of every slate are kept in the web view's local storage, so they
// outlive a restart of the tool. Task graphs are not: they are saved only as projects.

import { SLATE_IDS, type SavedSubGraph, type SlateId, type Variable } from "../../model/types";
import type { ProjectStore } from "../../model/store";
import { failureText } from "../storage";
import { refuseStored } from "./refused-values";
import { savedSubgraphsProblem, variablesProblem } from "./slate-records";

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
// would otherwise replace the second value before it was read. Each slate's list is checked as
// strictly as a whole stored slate; a refused value is set aside, and the valid lists restored.
export function restoreAutosave(store: ProjectStore, storage: Storage): void {
  const subgraphs = read<SavedSubGraph>(storage, SUBGRAPHS_KEY, "subgraphs", savedSubgraphsProblem);
  const variables = read<Variable>(storage, VARIABLES_KEY, "variables", variablesProblem);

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

/** The lists of the slates that pass `problemOf`; null when the value is absent or unusable as a whole. */
function read<T>(
  storage: Storage,
  key: string,
  what: string,
  problemOf: (value: unknown, where: string) => string | null,
): PerSlate<T> | null {
  const text = storage.getItem(key);
  if (text === null) return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (failure) {
    console.error(`Failed to load ${what} from storage:`, failure);
    refuseStored(storage, key, text, `Autosaved ${what}`, `it is damaged (${failureText(failure)})`);
    return null;
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) {
    refuseStored(storage, key, text, `Autosaved ${what}`, "it is not a record of slates");
    return null;
  }
  const perSlate: PerSlate<T> = {};
  const problems: string[] = [];
  // Only the four slates can hold a list; any other key in a stored value is left alone.
  for (const slateId of SLATE_IDS) {
    const list = (value as Record<string, unknown>)[slateId];
    if (list === undefined) continue;
    const problem = problemOf(list, `slate ${slateId}`);
    if (problem) problems.push(problem);
    else perSlate[slateId] = list as T[];
  }
  if (problems.length > 0) {
    refuseStored(storage, key, text, `Autosaved ${what}`, `it is damaged (${problems.join("; ")})`);
  }
  return perSlate;
}

function restoreEach<T>(perSlate: PerSlate<T>, load: (slateId: SlateId, list: T[]) => void): void {
  for (const slateId of SLATE_IDS) {
    const list = perSlate[slateId];
    if (list && list.length > 0) load(slateId, list);
  }
}
