// A short notice at a point of the canvas (a wire refused, a value that is not a number of its
// pin's type), gone after a few seconds or at the next notice.

import type { ScreenPoint } from "../coords";

const SHOWN_MS = 3000;

export class CanvasNotice {
  readonly element = document.createElement("div");
  private timer: ReturnType<typeof setTimeout> | undefined;

  constructor(container: HTMLElement) {
    this.element.className = "canvas-notice hidden";
    this.element.setAttribute("role", "status");
    container.append(this.element);
  }

  /** Shows the text just below and right of a canvas point. */
  show(text: string, at: ScreenPoint): void {
    this.element.textContent = text;
    this.element.style.left = `${at.x + 12}px`;
    this.element.style.top = `${at.y + 12}px`;
    this.element.classList.remove("hidden");
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.element.classList.add("hidden"), SHOWN_MS);
  }

  destroy(): void {
    clearTimeout(this.timer);
    this.element.remove();
  }
}
