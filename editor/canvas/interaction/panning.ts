// Pan with the middle button, or the left one while Space is held: the view follows the pointer
// one to one.

import type { EditorContext, Gesture } from "./gesture";

export class Panning implements Gesture {
  private readonly panStartX: number;
  private readonly panStartY: number;

  constructor(
    private readonly editor: EditorContext,
    press: MouseEvent,
  ) {
    this.panStartX = press.clientX - editor.view.panX;
    this.panStartY = press.clientY - editor.view.panY;
  }

  move(event: MouseEvent): void {
    this.editor.setPan(event.clientX - this.panStartX, event.clientY - this.panStartY);
  }

  release(): void {}
}
