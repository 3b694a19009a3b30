// Changes between two versions of a tree of plain JSON records, small enough to keep thousands of
// them: only the keys and list entries that differ are recorded, never the whole tree. A change
// list applied forward turns the old tree into the new one; applied backward, the new into the old.
//
// Values a change holds are its own: they are copied on the way in and again on the way out, so
// nothing outside the change list can alter them later.

type Container = Record<string, unknown> | unknown[];
export type PathKey = string | number;

/** A key that is absent on one side of a change. */
export const ABSENT: unique symbol = Symbol("absent");
type Slot = unknown;

export type Change =
  | { kind: "set"; path: readonly PathKey[]; key: string; before: Slot; after: Slot }
  | { kind: "splice"; path: readonly PathKey[]; index: number; removed: unknown[]; inserted: unknown[] };

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

const sameKind = (a: unknown, b: unknown): boolean =>
  (isRecord(a) && isRecord(b)) || (Array.isArray(a) && Array.isArray(b));

/** A deep copy that shares nothing with its source, even where the source shares a value twice. */
export function cloneTree<T>(value: T): T {
  if (Array.isArray(value)) return value.map(cloneTree) as T;
  if (!isRecord(value)) return value;
  const copy: Record<string, unknown> = {};
  for (const key of Object.keys(value)) copy[key] = cloneTree(value[key]);
  return copy as T;
}

export function deepEqual(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (Array.isArray(a)) {
    if (!Array.isArray(b) || a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (!deepEqual(a[i], b[i])) return false;
    return true;
  }
  if (!isRecord(a) || !isRecord(b)) return Number.isNaN(a) && Number.isNaN(b);
  const keys = Object.keys(a);
  if (keys.length !== Object.keys(b).length) return false;
  for (const key of keys) if (!Object.hasOwn(b, key) || !deepEqual(a[key], b[key])) return false;
  return true;
}

/**
 * The changes that turn `before` into `after` (two records or two lists). Old values are taken
 * from `before` as they are: the caller hands over a tree that it changes only by applying these
 * changes, which detach every old value they record.
 */
export function diff<T extends object>(before: T, after: T): Change[] {
  const changes: Change[] = [];
  diffContainers(changes, [], before as Container, after as Container);
  return changes;
}

function diffContainers(out: Change[], path: PathKey[], before: Container, after: Container): void {
  if (Array.isArray(before)) diffLists(out, path, before, after as unknown[]);
  else diffRecords(out, path, before, after as Record<string, unknown>);
}

function diffRecords(
  out: Change[],
  path: PathKey[],
  before: Record<string, unknown>,
  after: Record<string, unknown>,
): void {
  for (const key of Object.keys(before)) {
    if (!Object.hasOwn(after, key)) out.push({ kind: "set", path, key, before: before[key], after: ABSENT });
  }
  for (const key of Object.keys(after)) {
    const old = Object.hasOwn(before, key) ? before[key] : ABSENT;
    const now = after[key];
    if (old !== ABSENT && deepEqual(old, now)) continue;
    if (old !== ABSENT && sameKind(old, now)) {
      diffContainers(out, [...path, key], old as Container, now as Container);
    } else {
      out.push({ kind: "set", path, key, before: old, after: cloneTree(now) });
    }
  }
}

/** Lists of records with distinct ids are matched by id, so an edit anywhere stays a small change. */
function diffLists(out: Change[], path: PathKey[], before: unknown[], after: unknown[]): void {
  if (!diffById(out, path, before, after)) diffByPosition(out, path, before, after);
}

function distinctIds(list: unknown[]): string[] | undefined {
  const ids = list.map((item) => (isRecord(item) && typeof item.id === "string" ? item.id : undefined));
  if (ids.some((id) => id === undefined) || new Set(ids).size !== ids.length) return undefined;
  return ids as string[];
}

function diffById(out: Change[], path: PathKey[], before: unknown[], after: unknown[]): boolean {
  const oldIds = distinctIds(before);
  const newIds = distinctIds(after);
  if (!oldIds || !newIds) return false;
  const kept = new Set(newIds);
  const existed = new Set(oldIds);
  const oldOrder = oldIds.filter((id) => kept.has(id));
  const newOrder = newIds.filter((id) => existed.has(id));
  // A reordering is left to the positional comparison.
  if (oldOrder.some((id, i) => newOrder[i] !== id)) return false;

  for (let i = before.length - 1; i >= 0; i--) {
    if (!kept.has(oldIds[i]!))
      out.push({ kind: "splice", path, index: i, removed: [before[i]], inserted: [] });
  }
  for (let j = 0; j < after.length; j++) {
    if (!existed.has(newIds[j]!)) {
      out.push({ kind: "splice", path, index: j, removed: [], inserted: [cloneTree(after[j])] });
    }
  }
  const oldById = new Map(oldIds.map((id, i) => [id, before[i]]));
  for (let j = 0; j < after.length; j++) {
    const old = oldById.get(newIds[j]!);
    if (old !== undefined && !deepEqual(old, after[j])) {
      diffContainers(out, [...path, j], old as Container, after[j] as Container);
    }
  }
  return true;
}

function diffByPosition(out: Change[], path: PathKey[], before: unknown[], after: unknown[]): void {
  let start = 0;
  while (start < before.length && start < after.length && deepEqual(before[start], after[start])) start++;
  let end = 0;
  while (
    end < before.length - start &&
    end < after.length - start &&
    deepEqual(before[before.length - 1 - end], after[after.length - 1 - end])
  ) {
    end++;
  }
  const oldMiddle = before.slice(start, before.length - end);
  const newMiddle = after.slice(start, after.length - end);
  if (oldMiddle.length === newMiddle.length && oldMiddle.every((old, i) => sameKind(old, newMiddle[i]))) {
    oldMiddle.forEach((old, i) => {
      if (!deepEqual(old, newMiddle[i])) {
        diffContainers(out, [...path, start + i], old as Container, newMiddle[i] as Container);
      }
    });
    return;
  }
  out.push({ kind: "splice", path, index: start, removed: oldMiddle, inserted: cloneTree(newMiddle) });
}

function containerAt(root: Container, path: readonly PathKey[]): Container {
  let node: unknown = root;
  for (const key of path) node = (node as Record<PathKey, unknown>)[key];
  return node as Container;
}

function setSlot(container: Container, key: string, value: Slot): void {
  const record = container as Record<string, unknown>;
  if (value === ABSENT) delete record[key];
  else record[key] = cloneTree(value);
}

/** Applies `changes` to `root` in place: forward turns the old tree into the new, backward the reverse. */
export function applyChanges(
  root: object,
  changes: readonly Change[],
  direction: "forward" | "backward",
): void {
  const forward = direction === "forward";
  for (let n = 0; n < changes.length; n++) {
    const change = changes[forward ? n : changes.length - 1 - n]!;
    const container = containerAt(root as Container, change.path);
    if (change.kind === "set") {
      setSlot(container, change.key, forward ? change.after : change.before);
    } else {
      const [take, put] = forward ? [change.removed, change.inserted] : [change.inserted, change.removed];
      (container as unknown[]).splice(change.index, take.length, ...cloneTree(put));
    }
  }
}
