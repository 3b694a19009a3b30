// Undo and redo, one history per slate. Whatever changes a slate's records (a store operation or
// the slate manager's in-place edits) is announced through the store; after each user action the
// history compares the slate with its own copy of the slate as it was and keeps only what differs,
// so a step costs memory in proportion to the edit, not to the graph. Edits made while a gesture
// holds the history (a node drag from press to release) become one step.

import { applyChanges, cloneTree, diff, type Change } from "./patch";
import type { ProjectStore } from "./store";
import { SLATE_IDS, type SlateContent } from "./types";

/** Undo keeps at least this many steps per slate; older ones are dropped. */
export const HISTORY_LIMIT = 10_000;

interface Step {
  readonly serial: number;
  readonly changes: readonly Change[];
}

interface SlateHistory {
  /** The slate as of the last step: the base every next step is measured against. */
  shadow: SlateContent;
  undo: Step[];
  redo: Step[];
  /** Serial of the state before any step, for a slate whose history is empty. */
  baseSerial: number;
  /** Serial of the state last saved or loaded; -1 for work that was never saved. */
  savedSerial: number;
  /** Stored name of the saved project that state went to or came from; null for none. */
  savedProject: string | null;
}

export interface HistoryOptions {
  /** Runs the pending commit after the current action; a microtask unless tests say otherwise. */
  schedule?: (commit: () => void) => void;
  limit?: number;
}

/** Events that make every reader of a slate re-read it after an undo or redo. */
const REREAD_EVENTS = [
  "tasks-changed",
  "task-graph-changed",
  "node-graph-changed",
  "variables-changed",
  "subgraphs-changed",
  "project-changed",
] as const;

export class ProjectHistory {
  private readonly slates = new Map<string, SlateHistory>();
  private readonly pending = new Set<string>();
  private readonly listeners = new Set<() => void>();
  private readonly schedule: (commit: () => void) => void;
  private readonly limit: number;
  private serial = 0;
  private scheduled = false;
  private holds = 0;
  private applying = false;

  constructor(
    private readonly store: ProjectStore,
    options: HistoryOptions = {},
  ) {
    this.schedule = options.schedule ?? ((commit) => queueMicrotask(commit));
    this.limit = options.limit ?? HISTORY_LIMIT;
    for (const slateId of SLATE_IDS) this.reset(slateId, { saved: true });
    store.onSlateEdit((slateId) => this.edited(slateId));
  }

  /** Forgets the slate's steps and takes its records as they are now as the base, saved or not. */
  reset(
    slateId: string,
    { saved, savedProject = null }: { saved: boolean; savedProject?: string | null },
  ): void {
    this.pending.delete(slateId);
    const baseSerial = ++this.serial;
    this.slates.set(slateId, {
      shadow: cloneTree(this.store.slateContent(slateId)),
      undo: [],
      redo: [],
      baseSerial,
      savedSerial: saved ? baseSerial : -1,
      savedProject,
    });
    this.changed();
  }

  /** Called whenever something changes or could notice a change. */
  onChange(listener: () => void): void {
    this.listeners.add(listener);
  }

  /** While held, edits wait and then join one step when the last hold is released. */
  hold(): void {
    this.holds++;
  }

  release(): void {
    if (this.holds === 0) return;
    this.holds--;
    if (this.holds === 0 && this.pending.size > 0) this.requestCommit();
  }

  /** Turns the edits made since the last step into one step per slate edited. */
  commit(): void {
    for (const slateId of [...this.pending]) {
      this.pending.delete(slateId);
      const history = this.slates.get(slateId);
      if (!history) continue;
      const changes = diff(history.shadow, this.store.slateContent(slateId));
      if (changes.length === 0) continue;
      applyChanges(history.shadow, changes, "forward");
      history.undo.push({ serial: ++this.serial, changes });
      if (history.undo.length > this.limit) history.undo.splice(0, history.undo.length - this.limit);
      history.redo = [];
    }
    this.changed();
  }

  canUndo(slateId: string): boolean {
    this.commit();
    return (this.slates.get(slateId)?.undo.length ?? 0) > 0;
  }

  canRedo(slateId: string): boolean {
    this.commit();
    return (this.slates.get(slateId)?.redo.length ?? 0) > 0;
  }

  /** Takes the slate back one step; answers whether there was one. */
  undo(slateId: string): boolean {
    return this.travel(slateId, "backward");
  }

  redo(slateId: string): boolean {
    return this.travel(slateId, "forward");
  }

  /** Names the slate's state as of now, for `markSaved` once a save of that state has succeeded. */
  checkpoint(slateId: string): number {
    this.commit();
    const history = this.slates.get(slateId);
    return history ? this.currentSerial(history) : -1;
  }

  /**
   * The slate's state at `checkpoint` (by default its state now) is what was saved or loaded, as
   * the stored project `savedProject` when given.
   */
  markSaved(slateId: string, checkpoint = this.checkpoint(slateId), savedProject?: string): void {
    const history = this.slates.get(slateId);
    if (!history) return;
    history.savedSerial = checkpoint;
    if (savedProject !== undefined) history.savedProject = savedProject;
    this.changed();
  }

  /** The stored name of the saved project the slate was last saved as or loaded from, or null. */
  savedProject(slateId: string): string | null {
    return this.slates.get(slateId)?.savedProject ?? null;
  }

  /**
   * The stored project now holds another slate's work (`bySlate`), or nothing: the slates saved as
   * it no longer are, so their work shows as unsaved again.
   */
  projectReplaced(savedProject: string, bySlate: string | null): void {
    for (const [slateId, history] of this.slates) {
      if (slateId === bySlate || history.savedProject !== savedProject) continue;
      history.savedProject = null;
      history.savedSerial = -1;
    }
    this.changed();
  }

  /** Whether the slate differs from what was last saved or loaded, counting edits not yet a step. */
  isUnsaved(slateId: string): boolean {
    const history = this.slates.get(slateId);
    if (!history) return false;
    return this.pending.has(slateId) || this.currentSerial(history) !== history.savedSerial;
  }

  /** The number of steps the slate can be taken back. */
  undoDepth(slateId: string): number {
    return this.slates.get(slateId)?.undo.length ?? 0;
  }

  private currentSerial(history: SlateHistory): number {
    return history.undo.at(-1)?.serial ?? history.baseSerial;
  }

  private travel(slateId: string, direction: "forward" | "backward"): boolean {
    this.commit();
    const history = this.slates.get(slateId);
    const from = direction === "backward" ? history?.undo : history?.redo;
    const to = direction === "backward" ? history?.redo : history?.undo;
    const step = from?.pop();
    if (!history || !to || !step) return false;
    const live = this.store.slateContent(slateId);
    this.applying = true;
    try {
      applyChanges(live, step.changes, direction);
      applyChanges(history.shadow, step.changes, direction);
      this.store.setProjectName(slateId, live.name);
      for (const eventName of REREAD_EVENTS) this.store.emit(eventName);
    } finally {
      this.applying = false;
    }
    to.push(step);
    this.changed();
    return true;
  }

  private edited(slateId: string): void {
    if (this.applying || !this.slates.has(slateId)) return;
    this.pending.add(slateId);
    this.changed();
    if (this.holds === 0) this.requestCommit();
  }

  private requestCommit(): void {
    if (this.scheduled) return;
    this.scheduled = true;
    this.schedule(() => {
      this.scheduled = false;
      if (this.holds === 0) this.commit();
    });
  }

  private changed(): void {
    for (const listener of this.listeners) listener();
  }
}
