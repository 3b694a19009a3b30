// Every slate, whole (name, task graph with every node graph, variables, saved subgraphs), kept in
// the web view's local storage a moment after each change, so a crash or a restart loses nothing.
// The write waits for a pause in the edits and never runs inside an input handler.

import type { ProjectHistory } from "../../model/history";
import type { ProjectStore } from "../../model/store";
import {
  SLATE_IDS,
  type SavedSubGraph,
  type SlateId,
  type Task,
  type TaskConnection,
  type Variable,
} from "../../model/types";
import { failureText } from "../storage";
import { notify } from "./notifications";
import { refuseStored } from "./refused-values";
import { slateProblem } from "./slate-records";

export const SLATES_KEY = "volmar_slates";
const FORMAT = "volmar-slates";
const VERSION = 1;
const WRITE_DELAY_MS = 400;

interface StoredSlate {
  name: string;
  tasks: Task[];
  connections: TaskConnection[];
  variables: Variable[];
  subgraphs: SavedSubGraph[];
  /** Whether the slate held changes that were never saved as a project. */
  unsaved: boolean;
  /** The stored name of the saved project the slate was last saved as or loaded from. */
  savedProject?: string;
}

interface StoredSlates {
  format: typeof FORMAT;
  version: typeof VERSION;
  slates: Record<SlateId, StoredSlate>;
}

export class SlateAutosave {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private failing = false;

  constructor(
    private readonly store: ProjectStore,
    private readonly history: ProjectHistory,
    private readonly storage: Storage,
  ) {}

  /** Writes after every change the history hears of, and at once when the page goes away. */
  start(): void {
    this.history.onChange(() => this.schedule());
    window.addEventListener("pagehide", () => this.flush());
  }

  /** Writes now what is waiting to be written. */
  flush(): void {
    if (this.timer === null) return;
    clearTimeout(this.timer);
    this.timer = null;
    this.write();
  }

  private schedule(): void {
    if (this.timer !== null) return;
    this.timer = setTimeout(() => {
      this.timer = null;
      this.write();
    }, WRITE_DELAY_MS);
  }

  private write(): void {
    const slates = {} as Record<SlateId, StoredSlate>;
    for (const slateId of SLATE_IDS) {
      const content = this.store.slateContent(slateId);
      slates[slateId] = {
        name: content.name,
        tasks: content.taskGraph.tasks,
        connections: content.taskGraph.connections,
        variables: content.variables,
        subgraphs: content.subgraphs,
        unsaved: this.history.isUnsaved(slateId),
        savedProject: this.history.savedProject(slateId) ?? undefined,
      };
    }
    const record: StoredSlates = { format: FORMAT, version: VERSION, slates };
    try {
      this.storage.setItem(SLATES_KEY, JSON.stringify(record));
      this.failing = false;
    } catch (failure) {
      console.error("Failed to auto-save slates:", failure);
      // Said once per run of failures, not on every edit.
      if (!this.failing) notify(`Autosave failed: ${failureText(failure)}`, true);
      this.failing = true;
    }
  }
}

/** Which restored slates held unsaved work, and which saved project each was saved as, by slate. */
export type RestoredSlates = Map<SlateId, { unsaved: boolean; savedProject: string | null }>;

/**
 * Puts the stored slates back, each one that passes the check; a refused value or slate is set
 * aside and shown. Answers null when nothing could be used (nothing stored, or the value as a
 * whole refused), so that the older keys are read instead.
 */
export function restoreSlates(store: ProjectStore, storage: Storage): RestoredSlates | null {
  const text = storage.getItem(SLATES_KEY);
  if (text === null) return null;
  const stored = readStoredSlates(text);
  if (typeof stored === "string") {
    refuseStored(storage, SLATES_KEY, text, "Autosaved slates", stored);
    return null;
  }
  const restored: RestoredSlates = new Map();
  const refused: SlateId[] = [];
  const problems: string[] = [];
  for (const slateId of SLATE_IDS) {
    const slate = stored.slates[slateId];
    if (slate === undefined) continue;
    const problem = slateProblem(slate, `slate ${slateId}`);
    if (problem) {
      refused.push(slateId);
      problems.push(problem);
      continue;
    }
    store.loadProjectData(slateId, slate.tasks, slate.connections, slate.variables, slate.subgraphs);
    store.setProjectName(slateId, slate.name);
    const savedProject = typeof slate.savedProject === "string" ? slate.savedProject : null;
    restored.set(slateId, { unsaved: slate.unsaved === true, savedProject });
  }
  // The whole value is kept once: the refused slates as they were stored, byte for byte.
  if (refused.length > 0) {
    const what = `Autosaved slate${refused.length > 1 ? "s" : ""} ${refused.join(", ")}`;
    refuseStored(storage, SLATES_KEY, text, what, `it is damaged (${problems.join("; ")})`);
  }
  console.log("Slates loaded from storage");
  return restored;
}

/** The stored slates (not yet checked one by one), or what is wrong with the value as a whole. */
function readStoredSlates(text: string): StoredSlates | string {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (failure) {
    return `it is damaged (${failureText(failure)})`;
  }
  const record = value as Partial<StoredSlates> | null;
  if (
    typeof record !== "object" ||
    record === null ||
    record.format !== FORMAT ||
    record.version !== VERSION
  ) {
    return "it was not written by this version of Volmar";
  }
  if (typeof record.slates !== "object" || record.slates === null) return "it holds no slates";
  return record as StoredSlates;
}
