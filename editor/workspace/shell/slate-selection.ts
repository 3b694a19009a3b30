// Switching between the quadrant view and one slate opened full size beside the lateral panel.

import { SLATE_IDS, type SlateId } from "../../model/types";
import { projectNameInput } from "../storage";

const GAP_RIGHT_OF_PANEL = 15;

export class SlateSelection {
  /** The slate opened full size, or null in the quadrant view. */
  selected: SlateId | null = null;

  constructor(private readonly activateSlate: (slateId: SlateId) => void) {}

  /**
   * Cards open their slate; so do indicators, which switch slates, or return to the quadrant view
   * from the open one.
   */
  wire(): void {
    for (const card of document.querySelectorAll<HTMLElement>("#projects-workspace [data-project-id]")) {
      const slateId = asSlateId(card.dataset.projectId);
      if (slateId) card.addEventListener("click", () => this.select(slateId));
    }
    for (const indicator of indicators()) {
      const slateId = asSlateId(indicator.dataset.slateId);
      if (!slateId) continue;
      indicator.addEventListener("click", () => {
        if (slateId === this.selected) this.showQuadrants();
        else this.select(slateId);
      });
    }
  }

  /** Keeps the open slate against the panel's right edge whatever the window's size. */
  followWindowSize(): void {
    // Opening a slate places it; placing now would only force a layout while the page is built.
    window.addEventListener("resize", () => {
      if (this.selected !== null && isShown(byId("slate-huge"))) this.place();
    });
  }

  select(slateId: SlateId): void {
    hide(byId("projects-workspace"));
    for (const indicator of indicators()) {
      indicator.classList.remove("active");
      indicator.classList.toggle("selected", indicator.dataset.slateId === slateId);
    }
    show(byId("slate-huge"));
    this.place();
    for (const view of slateViews()) hide(view);
    show(byId(`project-${slateId}-view`));
    show(byId("lateral-variables-panel"));
    show(byId("lateral-content"));
    this.activateSlate(slateId);
    this.selected = slateId;
  }

  showQuadrants(): void {
    showProjectNames();
    show(byId("projects-workspace"));
    for (const indicator of indicators()) indicator.classList.add("active");
    hide(byId("slate-huge"));
    for (const view of slateViews()) hide(view);
    hide(byId("lateral-content"));
    hide(byId("lateral-variables-panel"));
    this.selected = null;
  }

  place(): void {
    const panel = byId("lateral-panel");
    if (!panel) return;
    // A whole pixel, as every other edge of the slate view: its graph canvases then sit on the
    // pixel grid, crisp, with pointer positions in whole canvas pixels.
    const left = `${Math.round(panel.getBoundingClientRect().right) + GAP_RIGHT_OF_PANEL}px`;
    for (const element of [byId("slate-huge"), ...slateViews()]) if (element) element.style.left = left;
  }
}

/**
 * Each card shows the name of the project in its slate, as its name field holds it now, on one
 * line: a long name is cut with "…" and shown whole as the card's hover text.
 */
function showProjectNames(): void {
  for (const card of document.querySelectorAll<HTMLElement>("#projects-workspace [data-project-id]")) {
    const name = projectNameInput(card.dataset.projectId ?? "")?.value.trim();
    const label = card.querySelector(".slate-card-label");
    if (!label || !name) continue;
    const text = document.createElement("span");
    text.className = "slate-card-label-text";
    text.textContent = name;
    label.replaceChildren(text);
    card.title = name;
  }
}

function asSlateId(text: string | undefined): SlateId | null {
  return SLATE_IDS.find((slateId) => slateId === text) ?? null;
}

function indicators(): HTMLElement[] {
  return [...document.querySelectorAll<HTMLElement>("#lateral-panel .slate-indicator[data-slate-id]")];
}

function slateViews(): HTMLElement[] {
  return [...document.querySelectorAll<HTMLElement>(".slate-view")];
}

function byId(id: string): HTMLElement | null {
  return document.getElementById(id);
}

// Visibility goes through the `hidden` class so that each element keeps its own display style.
function show(element: HTMLElement | null): void {
  element?.classList.remove("hidden");
}

function hide(element: HTMLElement | null): void {
  element?.classList.add("hidden");
}

function isShown(element: HTMLElement | null): boolean {
  return element !== null && !element.classList.contains("hidden");
}
