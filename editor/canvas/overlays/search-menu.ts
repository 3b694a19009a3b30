// The add-node search menu: a text field over the matching types grouped by category. Names and
// categories are set as text, never as markup.

import { searchNodeTypes } from "../../catalog/catalog";
import type { NodeTypeDefinition } from "../../catalog/types";
import type { ViewportPoint } from "../coords";

export interface SearchMenuHost {
  /** The editor's types followed by the owner's custom ones. */
  candidates(): readonly NodeTypeDefinition[];
  choose(typeId: string): void;
}

/** Space kept between the menu and the window's edges. */
const WINDOW_MARGIN = 4;

export class SearchMenu {
  readonly panel = document.createElement("div");
  private readonly input = document.createElement("input");
  private readonly results = document.createElement("div");
  private firstTypeId: string | null = null;

  constructor(private readonly host: SearchMenuHost) {
    this.panel.className = "node-search-menu hidden";
    this.input.className = "node-search-input";
    this.input.type = "text";
    this.input.placeholder = "Search nodes...";
    this.results.className = "node-search-results";
    this.panel.append(this.input, this.results);
    this.input.addEventListener("input", () => this.update());
    this.input.addEventListener("keydown", (event) => {
      if (event.key === "Enter" && this.firstTypeId !== null) this.host.choose(this.firstTypeId);
      else if (event.key === "Escape") this.hide();
    });
    document.body.append(this.panel);
  }

  get isOpen(): boolean {
    return !this.panel.classList.contains("hidden");
  }

  get query(): string {
    return this.input.value;
  }

  /**
   * Opens with its top-left corner at the point, moved left or opened upwards where it would
   * leave the window. Laid out at its full height (all results) before it is placed.
   */
  show(at: ViewportPoint): void {
    this.panel.style.left = `${at.x}px`;
    this.panel.style.top = `${at.y}px`;
    this.panel.classList.remove("hidden");
    this.input.value = "";
    this.update();
    const { width, height } = this.panel.getBoundingClientRect();
    const right = window.innerWidth - WINDOW_MARGIN;
    const bottom = window.innerHeight - WINDOW_MARGIN;
    const left = at.x + width > right ? right - width : at.x;
    const top = at.y + height > bottom ? at.y - height : at.y;
    this.panel.style.left = `${Math.max(WINDOW_MARGIN, left)}px`;
    this.panel.style.top = `${Math.max(WINDOW_MARGIN, Math.min(top, bottom - height))}px`;
    this.input.focus();
  }

  hide(): void {
    this.panel.classList.add("hidden");
  }

  update(): void {
    const groups = searchNodeTypes(this.host.candidates(), this.input.value.trim());
    this.firstTypeId = groups[0]?.types[0]?.id ?? null;
    const rows: HTMLElement[] = [];
    for (const group of groups) {
      rows.push(row("node-search-category", group.category));
      for (const type of group.types) {
        const item = row("node-search-item", type.name);
        item.dataset.typeId = type.id;
        if (type.description) item.title = type.description;
        item.addEventListener("click", () => this.host.choose(type.id));
        rows.push(item);
      }
    }
    if (rows.length === 0) rows.push(row("node-search-empty", "No nodes found"));
    this.results.replaceChildren(...rows);
  }

  destroy(): void {
    this.panel.remove();
  }
}

function row(className: string, text: string): HTMLElement {
  const element = document.createElement("div");
  element.className = className;
  element.textContent = text;
  return element;
}
