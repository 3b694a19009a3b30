// The pin or add-pin button under the pointer while no gesture is under way.

import type { WorldPoint } from "../coords";
import { ADD_INPUT_HOVER_ID, ADD_OUTPUT_HOVER_ID, type Hover } from "../draw-node";
import type { GraphFrame } from "../graph-frame";
import { hitAddPinButton, hitPin } from "../hit-test";

/** Add-pin buttons of all nodes first (when they react), then pins, both in drawing order. */
export function findHover(frame: GraphFrame, point: WorldPoint, withAddButtons: boolean): Hover | null {
  const near = [];
  for (const record of frame.nodes) {
    const layout = frame.pinLayoutNear(record, point);
    if (layout) near.push({ id: record.id, layout });
  }
  if (withAddButtons) {
    for (const { id, layout } of near) {
      const button = hitAddPinButton(layout, point);
      if (button) {
        return {
          nodeId: id,
          pinId: button.isOutput ? ADD_OUTPUT_HOVER_ID : ADD_INPUT_HOVER_ID,
          isOutput: button.isOutput,
        };
      }
    }
  }
  for (const { id, layout } of near) {
    const slot = hitPin(layout, point, frame.config);
    if (slot) return { nodeId: id, pinId: slot.pin.id, isOutput: slot.isOutput };
  }
  return null;
}

export function sameHover(a: Hover | null, b: Hover | null): boolean {
  return (
    a === b ||
    (a !== null && b !== null && a.nodeId === b.nodeId && a.pinId === b.pinId && a.isOutput === b.isOutput)
  );
}
