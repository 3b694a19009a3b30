// Change events: a name without payload; listeners re-read the store.

export const CHANGE_EVENTS = [
  "tasks-changed",
  "task-graph-changed",
  "node-graph-changed",
  "variables-changed",
  "subgraphs-changed",
  "subgraph-arguments-changed",
  "buffers-changed",
  "project-changed",
  "before-task-change",
  "active-task-changed",
  "view-changed",
  "palette-context-changed",
  "project-loaded",
  "project-name-changed",
] as const;

export type ChangeEventName = (typeof CHANGE_EVENTS)[number];

export type ChangeListener = () => void;

/** The events that announce a change to a slate's records, as opposed to navigation. */
export const SLATE_EDIT_EVENTS: ReadonlySet<ChangeEventName> = new Set<ChangeEventName>([
  "tasks-changed",
  "task-graph-changed",
  "node-graph-changed",
  "variables-changed",
  "subgraphs-changed",
  "subgraph-arguments-changed",
  "project-name-changed",
]);

/**
 * Synchronous named events. Listeners run in registration order inside `emit`; one that calls
 * back into the emitter gets its events delivered at once, nested in the outer emission.
 */
export class ChangeEmitter {
  private readonly _listeners = new Map<ChangeEventName, Set<ChangeListener>>();

  /** Registering the same callback twice for one name has no further effect. */
  on(eventName: ChangeEventName, callback: ChangeListener): void {
    let callbacks = this._listeners.get(eventName);
    if (!callbacks) {
      callbacks = new Set();
      this._listeners.set(eventName, callbacks);
    }
    callbacks.add(callback);
  }

  off(eventName: ChangeEventName, callback: ChangeListener): void {
    this._listeners.get(eventName)?.delete(callback);
  }

  emit(eventName: ChangeEventName): void {
    const callbacks = this._listeners.get(eventName);
    if (!callbacks) return;
    // A snapshot, so that on/off inside a callback does not disturb this emission.
    for (const callback of [...callbacks]) callback();
  }
}
