// The corner controls of a canvas: the zoom readout (a click returns to zoom 1 at the origin) and
// a button that frames every node. Bottom-left, clear of panels other parts put in a corner.

export class ViewControls {
  readonly element: HTMLElement;
  private readonly readout: HTMLButtonElement;
  private shownZoom = NaN;

  constructor(container: HTMLElement, actions: { resetView(): void; frameAll(): void }) {
    this.element = document.createElement("div");
    this.element.className = "canvas-view-controls";
    this.readout = button(
      "canvas-zoom-readout",
      "Zoom: click for 100 % at the origin (Home)",
      actions.resetView,
    );
    const frame = button("canvas-frame-all", "Frame all nodes (F)", actions.frameAll);
    frame.append(frameIcon());
    this.element.append(frame, this.readout);
    container.append(this.element);
  }

  showZoom(zoom: number): void {
    if (zoom === this.shownZoom) return;
    this.shownZoom = zoom;
    this.readout.textContent = `${Math.round(zoom * 100)}%`;
  }

  destroy(): void {
    this.element.remove();
  }
}

function button(className: string, title: string, action: () => void): HTMLButtonElement {
  const element = document.createElement("button");
  element.type = "button";
  element.className = className;
  element.title = title;
  element.tabIndex = -1;
  // A press here must not start a gesture or take the focus from the canvas.
  element.addEventListener("mousedown", (event) => event.preventDefault());
  element.addEventListener("click", action);
  return element;
}

/** Four corner brackets. */
function frameIcon(): SVGSVGElement {
  const ns = "http://www.w3.org/2000/svg";
  const svg = document.createElementNS(ns, "svg");
  svg.setAttribute("viewBox", "0 0 14 14");
  svg.setAttribute("width", "14");
  svg.setAttribute("height", "14");
  const path = document.createElementNS(ns, "path");
  path.setAttribute("d", "M1 5V1h4M9 1h4v4M13 9v4H9M5 13H1V9");
  path.setAttribute("fill", "none");
  path.setAttribute("stroke", "currentColor");
  path.setAttribute("stroke-width", "1.6");
  svg.append(path);
  return svg;
}
