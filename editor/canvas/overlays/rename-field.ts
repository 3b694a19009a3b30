// The field that renames a node or a pin. Enter or the loss of focus confirms, Escape cancels;
// closing forgets the target, so the blur that follows an Enter or Escape changes nothing.

import type { ViewportPoint } from "../coords";
import { keepEventsIn, OverlayInput } from "./overlay-input";

export interface RenameTarget {
  readonly nodeId: string;
  readonly pin?: { readonly id: string; readonly isOutput: boolean };
}

export class RenameField {
  private target: RenameTarget | null = null;
  private readonly field = new OverlayInput("node-rename-input", (input) => {
    input.addEventListener("keydown", (event) => {
      event.stopPropagation();
      if (event.key === "Enter") this.confirm();
      else if (event.key === "Escape") this.hide();
    });
    keepEventsIn(input, ["mousedown", "click", "dblclick"]);
    input.addEventListener("blur", () => this.confirm());
  });

  constructor(private readonly onConfirm: (target: RenameTarget, name: string) => void) {}

  get isOpen(): boolean {
    return this.target !== null;
  }

  show(target: RenameTarget, at: ViewportPoint, name: string): void {
    this.target = target;
    const input = this.field.show(name, at.x, at.y);
    input.focus();
    input.select();
  }

  hide(): void {
    this.target = null;
    this.field.hide();
  }

  /** Blank text changes nothing. */
  confirm(): void {
    const target = this.target;
    if (!target) return;
    const name = this.field.value.trim();
    this.hide();
    if (name !== "") this.onConfirm(target, name);
  }

  destroy(): void {
    this.hide();
    this.field.destroy();
  }
}
