// The selection rectangle, combined with the selection held when it began.

import { rectsOverlap, screenToWorld, type ScreenPoint } from "../coords";
import type { SelectionBox } from "../render-pass";
import type { EditorContext, Gesture } from "./gesture";
import { combineWithBase } from "./selection-rules";

export class Selecting implements Gesture {
  private readonly baseSelection: ReadonlySet<string>;
  private selectionEnd: ScreenPoint;

  constructor(
    private readonly editor: EditorContext,
    private readonly selectionStart: ScreenPoint,
  ) {
    this.baseSelection = new Set(editor.selectedNodeIds);
    this.selectionEnd = selectionStart;
  }

  get selectionBox(): SelectionBox {
    return { from: this.selectionStart, to: this.selectionEnd };
  }

  move(event: MouseEvent): void {
    this.update(event);
    this.editor.render();
  }

  release(event: MouseEvent): void {
    this.update(event);
    this.editor.announceSelection();
  }

  private update(event: MouseEvent): void {
    this.selectionEnd = this.editor.canvasPosition(event);
    this.editor.setSelection(combineWithBase(this.baseSelection, this.touchedNodeIds(), event));
  }

  /** Nodes whose body overlaps the rectangle; touching edges count. */
  private touchedNodeIds(): string[] {
    const a = screenToWorld(this.editor.view, this.selectionStart);
    const b = screenToWorld(this.editor.view, this.selectionEnd);
    const area = {
      left: Math.min(a.x, b.x),
      top: Math.min(a.y, b.y),
      width: Math.abs(a.x - b.x),
      height: Math.abs(a.y - b.y),
    };
    const frame = this.editor.snapshot();
    const touched: string[] = [];
    for (const record of frame.nodes) {
      const box = frame.boxOf(record);
      if (box && rectsOverlap(box, area)) touched.push(record.id);
    }
    return touched;
  }
}
