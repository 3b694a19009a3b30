// How modifier keys combine a pressed node or a rectangle's nodes with the selection. Sets keep
// insertion order, which is the order Delete removes nodes in.

export interface ModifierKeys {
  readonly ctrlKey: boolean;
  readonly shiftKey: boolean;
  readonly altKey: boolean;
}

export function hasModifier(keys: ModifierKeys): boolean {
  return keys.ctrlKey || keys.shiftKey || keys.altKey;
}

/** A press on a node. Without keys a selected node keeps the group, so it can be dragged. */
export function selectOnPress(
  selection: ReadonlySet<string>,
  nodeId: string,
  keys: ModifierKeys,
): Set<string> {
  const next = new Set(selection);
  if (keys.ctrlKey) {
    if (!next.delete(nodeId)) next.add(nodeId);
  } else if (keys.shiftKey) next.add(nodeId);
  else if (keys.altKey) next.delete(nodeId);
  else if (!next.has(nodeId)) return new Set([nodeId]);
  return next;
}

/** The nodes a selection rectangle touches, combined with the selection held when it began. */
export function combineWithBase(
  base: ReadonlySet<string>,
  touched: readonly string[],
  keys: ModifierKeys,
): Set<string> {
  if (!hasModifier(keys)) return new Set(touched);
  const next = new Set(base);
  for (const id of touched) {
    if (keys.ctrlKey) {
      if (!next.delete(id)) next.add(id);
    } else if (keys.shiftKey) next.add(id);
    else next.delete(id);
  }
  return next;
}
