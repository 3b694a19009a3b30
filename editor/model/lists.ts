// Edits of record lists. Lists are shared with whoever holds them, so they are changed in
// place, never swapped for new ones.

/** Removes the entries that match. */
export function removeWhere<T>(list: T[], predicate: (item: T) => boolean): void {
  for (let i = list.length - 1; i >= 0; i--) if (predicate(list[i]!)) list.splice(i, 1);
}

/** Replaces the record with that id by a copy overwritten by `changes`; answers the copy. */
export function replaceMerged<T extends { id: string }>(
  list: T[],
  id: string,
  changes: Partial<T>,
): T | undefined {
  const index = list.findIndex((item) => item.id === id);
  if (index < 0) return undefined;
  const merged = { ...list[index]!, ...changes };
  list[index] = merged;
  return merged;
}

/** Removes the record with that id; answers whether there was one. */
export function removeById<T extends { id: string }>(list: T[], id: string): boolean {
  const index = list.findIndex((item) => item.id === id);
  if (index >= 0) list.splice(index, 1);
  return index >= 0;
}

/** A shallow copy of `fields` carrying `id` (placed first, overriding any id in `fields`). */
export function withId<T extends object>(fields: T, id: string): T & { id: string } {
  const record = { id, ...fields };
  record.id = id;
  return record;
}
