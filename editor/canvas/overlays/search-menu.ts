// The add-node search menu: a text field over the matching types grouped by category. One item
// is highlighted, the first match at each change of the text; the arrow keys and the pointer
// move the highlight and Enter takes it. Names and categories are set as text, never as markup.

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
  private items: HTMLElement[] = [];
  private highlighted = -1;

  constructor(private readonly host: SearchMenuHost) {
    this.panel.className = "node-search-menu hidden";
    this.input.className = "node-search-input";
    this.input.type = "text";
    this.input.placeholder = "Search nodes...";
    this.results.className = "node-search-results";
    this.panel.append(this.input, this.results);
    this.input.addEventListener("input", () => this.update());
    this.input.addEventListener("keydown", (event) => {
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        // The caret stays where it is; the highlight moves, round from the last item to the first.
        event.preventDefault();
        if (this.items.length === 0) return;
        const step = event.key === "ArrowDown" ? 1 : -1;
        this.highlight((this.highlighted + step + this.items.length) % this.items.length, true);
      } else if (event.key === "Enter") {
        const typeId = this.items[this.highlighted]?.dataset.typeId;
        if (typeId !== undefined) this.host.choose(typeId);
      } else if (event.key === "Escape") this.hide();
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
    const rows: HTMLElement[] = [];
    const items: HTMLElement[] = [];
    for (const group of groups) {
      rows.push(row("node-search-category", group.category));
      for (const type of group.types) {
        const item = row("node-search-item", type.name);
        item.dataset.typeId = type.id;
        if (type.description) item.title = type.description;
        const index = items.length;
        item.addEventListener("click", () => this.host.choose(type.id));
        // Moves, not enter events: a list scrolled by the keys must not move the highlight to
        // whatever item comes to lie under a pointer that stands still.
        item.addEventListener("mousemove", () => {
          if (index !== this.highlighted) this.highlight(index, false);
        });
        rows.push(item);
        items.push(item);
      }
    }
    if (rows.length === 0) rows.push(row("node-search-empty", "No nodes found"));
    this.results.replaceChildren(...rows);
    this.items = items;
    this.highlighted = -1;
    if (items.length > 0) this.highlight(0, false);
  }

  private highlight(index: number, reveal: boolean): void {
    this.items[this.highlighted]?.classList.remove("highlighted");
    this.highlighted = index;
    const item = this.items[index];
    item.classList.add("highlighted");
    if (reveal) item.scrollIntoView({ block: "nearest" });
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
