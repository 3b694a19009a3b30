// The menu a right click on a wire opens: one action, "Delete wire". It closes on a choice,
// Escape, or a press anywhere outside it.

import type { ViewportPoint } from "../coords";

export class WireMenu {
  readonly panel = document.createElement("div");
  private wireId: string | null = null;
  private readonly listeners = new AbortController();

  constructor(private readonly deleteWire: (wireId: string) => void) {
    this.panel.className = "canvas-context-menu hidden";
    const item = document.createElement("button");
    item.type = "button";
    item.className = "canvas-context-item";
    item.textContent = "Delete wire";
    item.addEventListener("click", () => {
      const wireId = this.wireId;
      this.hide();
      if (wireId !== null) this.deleteWire(wireId);
    });
    this.panel.append(item);
    // The menu's own presses are not the canvas's or the page's.
    this.panel.addEventListener("mousedown", (event) => event.stopPropagation());
    this.panel.addEventListener("contextmenu", (event) => event.preventDefault());
    const signal = this.listeners.signal;
    document.addEventListener("mousedown", () => this.hide(), { signal });
    document.addEventListener(
      "keydown",
      (event) => {
        if (event.key === "Escape" && this.isOpen) this.hide();
      },
      { signal },
    );
    document.body.append(this.panel);
  }

  get isOpen(): boolean {
    return this.wireId !== null;
  }

  show(wireId: string, at: ViewportPoint): void {
    this.wireId = wireId;
    this.panel.style.left = `${at.x}px`;
    this.panel.style.top = `${at.y}px`;
    this.panel.classList.remove("hidden");
  }

  hide(): void {
    this.wireId = null;
    this.panel.classList.add("hidden");
  }

  destroy(): void {
    this.listeners.abort();
    this.panel.remove();
  }
}
