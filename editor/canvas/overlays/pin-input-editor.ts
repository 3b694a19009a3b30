// The field that edits a pin's value text over its value box. The text is kept exactly as typed.

import { keepEventsIn, OverlayInput } from "./overlay-input";

export interface PinValueTarget {
  readonly nodeId: string;
  readonly pinId: string;
}

const BLUR_CONFIRM_DELAY_MS = 100;
const REFOCUS_DELAY_MS = 10;
const MIN_WIDTH = 60;

export class PinInputEditor {
  private target: PinValueTarget | null = null;
  private readonly field = new OverlayInput("pin-input-editor", (input) => {
    input.addEventListener("keydown", (event) => {
      event.stopPropagation();
      if (event.key === "Enter") {
        event.preventDefault();
        this.confirm();
      } else if (event.key === "Escape") {
        event.preventDefault();
        this.hide();
      }
    });
    keepEventsIn(input, ["keyup", "input", "mousedown", "mouseup", "click", "dblclick"]);
    input.addEventListener("blur", () => {
      const target = this.target;
      setTimeout(() => {
        // Only the edit that lost the focus, and only if the focus has not come back.
        if (target !== null && this.target === target && document.activeElement !== input) this.confirm();
      }, BLUR_CONFIRM_DELAY_MS);
    });
  });

  constructor(private readonly onConfirm: (target: PinValueTarget, value: string) => void) {}

  get isOpen(): boolean {
    return this.target !== null;
  }

  get editingPinNodeId(): string | null {
    return this.target?.nodeId ?? null;
  }

  get editingPinId(): string | null {
    return this.target?.pinId ?? null;
  }

  /** Opens at a viewport position, `width` layout pixels wide at the least. */
  show(target: PinValueTarget, value: string, left: number, top: number, width: number): void {
    this.target = target;
    const input = this.field.show(value, left, top);
    input.style.width = `${Math.max(MIN_WIDTH, width)}px`;
    // The pressed canvas may still be taking the focus: claim it now and twice more.
    const claim = () => {
      if (this.target === target) {
        input.focus();
        input.select();
      }
    };
    claim();
    requestAnimationFrame(claim);
    setTimeout(claim, REFOCUS_DELAY_MS);
  }

  hide(): void {
    this.target = null;
    this.field.hide();
  }

  confirm(): void {
    const target = this.target;
    const value = this.field.value;
    this.hide();
    if (target) this.onConfirm(target, value);
  }

  destroy(): void {
    this.hide();
    this.field.destroy();
  }
}
