// Drawing a wire from a pin, or carrying one lifted off its input. The editor only checks that
// the ends are on different nodes, on opposite sides and of the same kind; every other rule
// (one wire per data input among them) belongs to the owner, which may name a reason to refuse a
// wire (types that do not convert): the editor then shows it and makes nothing.

import type { ScreenPoint, WorldPoint } from "../coords";
import { hitBody, hitPin } from "../hit-test";
import { AUTO_CREATE_PIN_ID } from "../options";
import type { ConnectionRecord } from "../records";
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
    /** The wire being carried; it goes unless it is put back on its own input. */
    private readonly carried?: ConnectionRecord,
  ) {
    this.connectionEnd = press;
  }

  get carriedConnectionId(): string | undefined {
    return this.carried?.id;
  }

  get pendingWire(): PendingWire {
    return { ...this.start, end: this.connectionEnd };
  }

  move(event: MouseEvent): void {
    this.connectionEnd = this.editor.canvasPosition(event);
    this.editor.render();
  }

  release(event: MouseEvent): void {
    const target = this.target(this.editor.worldPosition(event));
    const carried = this.carried;
    const problem = target && this.problemWith(target);
    if (problem) {
      // Refused as drawn; a wire carried off its input stays where it was.
      this.editor.notify(problem, this.editor.canvasPosition(event));
      return;
    }
    if (carried) {
      if (target && target.nodeId === carried.toNodeId && target.pinId === carried.toPinId) return;
      this.editor.options.removeConnection?.(carried.id);
    }
    const addConnection = this.editor.options.addConnection;
    if (!target || !addConnection) return;
    const start = this.start;
    if (start.isOutput) addConnection(start.nodeId, start.pinId, target.nodeId, target.pinId);
    else addConnection(target.nodeId, target.pinId, start.nodeId, start.pinId);
  }

  /** The owner's reason to refuse a wire to a pin (a body's new pin is the owner's to type). */
  private problemWith(target: { nodeId: string; pinId: string }): string | undefined {
    const check = this.editor.options.connectionProblem;
    if (!check || target.pinId === AUTO_CREATE_PIN_ID) return undefined;
    const start = this.start;
    return start.isOutput
      ? check(start.nodeId, start.pinId, target.nodeId, target.pinId)
      : check(target.nodeId, target.pinId, start.nodeId, start.pinId);
  }

  /** The pin the wire would join at the release point, or a node body to join by auto-creation. */
  private target(point: WorldPoint): { nodeId: string; pinId: string } | null {
    const start = this.start;
    const frame = this.editor.snapshot();
    for (const record of frame.nodes) {
      if (record.id === start.nodeId) continue;
      const laid = frame.layOut(record);
      if (!laid) continue;
      const slot = hitPin(laid.layout, point, frame.config);
      if (slot) {
        if (slot.isOutput === start.isOutput) continue;
        if ((slot.pin.type === "exec") !== start.isExec) continue;
        return { nodeId: record.id, pinId: slot.pin.id };
      }
      if (start.isOutput && hitBody(laid.layout, point))
        return { nodeId: record.id, pinId: AUTO_CREATE_PIN_ID };
    }
    return null;
  }
}
