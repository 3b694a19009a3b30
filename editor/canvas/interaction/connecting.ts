// Drawing a wire from a pin. The editor only checks that the ends are on different nodes, on
// opposite sides and of the same kind; every other rule belongs to the owner.

import type { ScreenPoint } from "../coords";
import { hitBody, hitPin } from "../hit-test";
import { AUTO_CREATE_PIN_ID } from "../options";
import type { PendingWire } from "../render-pass";
import type { EditorContext, Gesture } from "./gesture";

export interface WireStart {
  readonly nodeId: string;
  readonly pinId: string;
  readonly isOutput: boolean;
  readonly isExec: boolean;
}

export class Connecting implements Gesture {
  private connectionEnd: ScreenPoint;

  constructor(
    private readonly editor: EditorContext,
    private readonly start: WireStart,
    press: ScreenPoint,
  ) {
    this.connectionEnd = press;
  }

  get pendingWire(): PendingWire {
    return { ...this.start, end: this.connectionEnd };
  }

  move(event: MouseEvent): void {
    this.connectionEnd = this.editor.canvasPosition(event);
    this.editor.render();
  }

  release(event: MouseEvent): void {
    const options = this.editor.options;
    if (!options.addConnection) return;
    const start = this.start;
    const point = this.editor.worldPosition(event);
    const frame = this.editor.snapshot();
    for (const record of frame.nodes) {
      if (record.id === start.nodeId) continue;
      const laid = frame.layOut(record);
      if (!laid) continue;
      const slot = hitPin(laid.layout, point, frame.config);
      if (slot) {
        if (slot.isOutput === start.isOutput) continue;
        if ((slot.pin.type === "exec") !== start.isExec) continue;
        if (start.isOutput) options.addConnection(start.nodeId, start.pinId, record.id, slot.pin.id);
        else options.addConnection(record.id, slot.pin.id, start.nodeId, start.pinId);
        return;
      }
      if (start.isOutput && hitBody(laid.layout, point)) {
        options.addConnection(start.nodeId, start.pinId, record.id, AUTO_CREATE_PIN_ID);
        return;
      }
    }
  }
}
