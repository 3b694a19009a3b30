// Dragging the selection: every selected node keeps its offset from the pointer.

import { worldPoint, type WorldPoint } from "../coords";
import type { GraphFrame } from "../graph-frame";
import type { EditorContext, Gesture } from "./gesture";

export class DraggingNodes implements Gesture {
  /** Press point minus node position, per dragged node, in world units. */
  private readonly dragOffsets = new Map<string, { x: number; y: number }>();

  constructor(
    private readonly editor: EditorContext,
    readonly draggedNodeId: string,
    press: WorldPoint,
    frame: GraphFrame,
  ) {
    for (const id of editor.selectedNodeIds) {
      const node = frame.nodeById(id);
      if (node) this.dragOffsets.set(id, { x: press.x - node.x, y: press.y - node.y });
    }
  }

  move(event: MouseEvent): void {
    const pointer = this.editor.worldPosition(event);
    const moves = new Map<string, WorldPoint>();
    for (const [id, offset] of this.dragOffsets)
      moves.set(id, worldPoint(pointer.x - offset.x, pointer.y - offset.y));
    this.editor.dragNodes(moves);
  }

  release(): void {}
}
