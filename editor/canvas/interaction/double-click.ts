// Double click on a node: rename a pin by its label, rename the node in its header band, or hand
// the node to the owner.

import { HEADER_BAND } from "../config";
import { viewportPoint } from "../coords";
import { hitPinLabel } from "../hit-test";
import type { EditorContext } from "./gesture";
import { topmostNodeAt } from "./press";

export function handleDoubleClick(editor: EditorContext, event: MouseEvent): void {
  const options = editor.options;
  const point = editor.worldPosition(event);
  const frame = editor.snapshot();
  const record = topmostNodeAt(frame, point);
  const laid = record && frame.layOut(record);
  if (!laid) return;

  if (options.isPinRenamable && options.onPinRename) {
    const slot = hitPinLabel(laid.layout, point, frame.config, editor.measure);
    if (slot && options.isPinRenamable(laid.node.id, slot.pin.id, slot.isOutput)) {
      const at = viewportPoint(event.clientX - 40, event.clientY - 10);
      editor.openRenameField(
        { nodeId: laid.node.id, pin: { id: slot.pin.id, isOutput: slot.isOutput } },
        at,
        slot.pin.name,
      );
      return;
    }
  }

  if (
    options.isNodeRenamable?.(laid.node.id) &&
    options.onNodeRename &&
    point.y - laid.node.y <= HEADER_BAND
  ) {
    editor.openRenameField(
      { nodeId: laid.node.id },
      viewportPoint(event.clientX - 60, event.clientY - 15),
      laid.node.name,
    );
    return;
  }

  options.onNodeDoubleClick?.(laid.node.id);
}
