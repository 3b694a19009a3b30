// Delete: removes the selected wire, or the selected nodes except entry and result nodes, their
// wires first.

import { PROTECTED_NODE_TYPES } from "../options";
import type { EditorContext } from "./gesture";

export function deleteSelection(editor: EditorContext): void {
  const options = editor.options;
  const wire = editor.selectedWireId;
  if (wire !== null) {
    editor.selectWire(null);
    if (
      options.removeConnection &&
      editor
        .snapshot()
        .connections()
        .some((c) => c.id === wire)
    ) {
      options.removeConnection(wire);
    }
    editor.render();
    return;
  }
  if (editor.selectedNodeIds.size === 0 || !options.removeNode) return;
  const frame = editor.snapshot();
  const deletable = [...editor.selectedNodeIds].filter((id) => {
    const node = frame.nodeById(id);
    return node !== undefined && !PROTECTED_NODE_TYPES.has(node.type);
  });
  if (deletable.length === 0) return;

  if (options.removeConnection) {
    const doomed = new Set(deletable);
    const wires = frame.connections().filter((c) => doomed.has(c.fromNodeId) || doomed.has(c.toNodeId));
    for (const wire of wires) options.removeConnection(wire.id);
  }
  for (const id of deletable) options.removeNode(id);
  editor.setSelection(new Set());
  editor.announceSelection();
  editor.render();
}
