// A press on the canvas: the parts of the graph are tried in a fixed order and the first that
// applies handles the press, possibly starting a gesture.

import { rectContains, screenToWorld, type WorldPoint } from "../coords";
import type { GraphFrame } from "../graph-frame";
import type { ConnectionRecord, NodeRecord } from "../records";
import { hitWire } from "../wires/wire-hit";
import { hitAddPinButton, hitPin, hitSwitchToggle, hitValueBox } from "../hit-test";
import { Connecting } from "./connecting";
import { DraggingNodes } from "./dragging-nodes";
import type { EditorContext, Gesture } from "./gesture";
import { Panning } from "./panning";
import { Selecting } from "./selecting";
import { hasModifier, selectOnPress } from "./selection-rules";

const MIDDLE_BUTTON = 1;
const LEFT_BUTTON = 0;

export function handlePress(editor: EditorContext, event: MouseEvent): Gesture | null {
  const options = editor.options;
  const at = editor.canvasPosition(event);
  const point = screenToWorld(editor.view, at);
  const frame = editor.snapshot();
  editor.selectWire(null);

  if (editor.spaceHeld && event.button === LEFT_BUTTON) return new Panning(editor, event);

  if (options.onAddPin) {
    for (const laid of laidOutNodes(frame)) {
      const button = hitAddPinButton(laid.layout, point);
      if (button) {
        options.onAddPin(laid.node.id, button.isOutput);
        editor.render();
        return null;
      }
    }
  }

  if (options.onSwitchToggle) {
    for (const laid of laidOutNodes(frame)) {
      const slot = hitSwitchToggle(laid.layout, point, frame.config);
      if (slot) {
        options.onSwitchToggle(laid.node.id, slot.pin.id, !slot.pin.switchValue);
        editor.render();
        return null;
      }
    }
  }

  for (const laid of laidOutNodes(frame)) {
    const hit = hitValueBox(laid.layout, point, frame.config, editor.measure);
    if (hit) {
      event.preventDefault();
      event.stopPropagation();
      editor.openPinInputEditor(laid.node.id, hit.slot.pin.id, hit.box);
      return null;
    }
  }

  for (const laid of laidOutNodes(frame)) {
    const slot = hitPin(laid.layout, point, frame.config);
    if (slot) {
      const isExec = slot.pin.type === "exec";
      const wired = slot.isOutput ? undefined : lastWireInto(frame, laid.node.id, slot.pin.id);
      if (wired && options.removeConnection) {
        // Dragging from a wired input lifts its wire off and carries it by its output end.
        const start = { nodeId: wired.fromNodeId, pinId: wired.fromPinId, isOutput: true, isExec };
        return new Connecting(editor, start, at, wired);
      }
      return new Connecting(
        editor,
        { nodeId: laid.node.id, pinId: slot.pin.id, isOutput: slot.isOutput, isExec },
        at,
      );
    }
  }

  const pressed = topmostNodeAt(frame, point)?.id;
  if (pressed !== undefined) {
    editor.setSelection(selectOnPress(editor.selectedNodeIds, pressed, event));
    const drag = new DraggingNodes(editor, pressed, point, frame);
    editor.announceSelection();
    editor.render();
    return drag;
  }

  // A wire on empty canvas: Alt+click removes it; a left or right press selects it (a right
  // press then offers "Delete wire").
  if (event.button !== MIDDLE_BUTTON && options.removeConnection) {
    const wire = hitWire(frame, point, editor.view.zoom);
    if (wire && event.button === LEFT_BUTTON && event.altKey) {
      options.removeConnection(wire.id);
      editor.render();
      return null;
    }
    if (wire) {
      if (editor.selectedNodeIds.size > 0) {
        editor.setSelection(new Set());
        editor.announceSelection();
      }
      editor.selectWire(wire.id);
      editor.render();
      return null;
    }
  }

  if (event.button === MIDDLE_BUTTON) return new Panning(editor, event);

  if (event.button === LEFT_BUTTON) {
    if (!hasModifier(event)) {
      editor.setSelection(new Set());
      editor.announceSelection();
    }
    const rectangle = new Selecting(editor, at);
    editor.render();
    return rectangle;
  }
  return null;
}

/** The wire drawn last among those into the input: the one on top. */
function lastWireInto(frame: GraphFrame, nodeId: string, pinId: string): ConnectionRecord | undefined {
  const connections = frame.connections();
  for (let i = connections.length - 1; i >= 0; i--) {
    const c = connections[i]!;
    if (c.toNodeId === nodeId && c.toPinId === pinId) return c;
  }
  return undefined;
}

function* laidOutNodes(frame: GraphFrame) {
  for (const record of frame.nodes) {
    const laid = frame.layOut(record);
    if (laid) yield laid;
  }
}

/** The last node in drawing order whose body contains the point: the one drawn on top. */
export function topmostNodeAt(frame: GraphFrame, point: WorldPoint): NodeRecord | null {
  for (let i = frame.nodes.length - 1; i >= 0; i--) {
    const record = frame.nodes[i]!;
    const box = frame.boxOf(record);
    if (box && rectContains(box, point)) return record;
  }
  return null;
}
