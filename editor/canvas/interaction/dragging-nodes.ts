// Dragging the selection: every selected node keeps its offset from the pointer.

import type { WorldPoint } from "../coords";
import type { GraphFrame } from "../graph-frame";
import type { EditorContext, Gesture } from "./gesture";

export class DraggingNodes implements Gesture {
  /** Press point minus node position, per dragged node, in world units. */
  private readonly dragOffsets = new Map<string, { x: number; y: number }>();
  private readonly dragged: ReadonlySet<string>;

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
    this.dragged = new Set(this.dragOffsets.keys());
  }

  move(event: MouseEvent): void {
    const pointer = this.editor.worldPosition(event);
    for (const [id, offset] of this.dragOffsets) {
      this.editor.options.moveNode(id, pointer.x - offset.x, pointer.y - offset.y);
    }
    this.editor.renderMoving(this.dragged);
  }

  release(): void {}
}
