// The slate's saved subgraphs. Selecting one shows its entry arguments; holding one drags an
// instance onto a node graph of the same task type.

import type { ProjectStore } from "../../model/store";
import type { SavedSubGraph } from "../../model/types";
import { stripLeadingEmoji } from "./emoji";
import { deleteButton, emptyHint, nameField } from "./item-parts";
import { askSubgraphType } from "./new-subgraph-dialog";
import { textElement } from "../dom";
import { matchesSearch, type PanelState } from "./panel-state";
import { holdToDrag, type PanelDrag } from "./press-and-hold";

export interface SubgraphSelection {
  /** Shows the entry-arguments section for this subgraph. */
  show(subgraphId: string): void;
  hide(): void;
}

export class SubgraphList {
  constructor(
    private readonly store: ProjectStore,
    private readonly state: PanelState,
    private readonly drag: PanelDrag,
    private readonly previewImage: HTMLImageElement,
    private readonly entryArguments: SubgraphSelection,
  ) {}

  wire(): void {
    document.getElementById("new-subgraph-btn")?.addEventListener("click", () =>
      askSubgraphType((type) => {
        this.store.createSavedSubGraph(`SubGraph${this.state.subgraphCounter}`, type);
        this.state.subgraphCounter++;
      }),
    );
  }

  draw(): void {
    const list = document.getElementById("lateral-subgraphs-list");
    if (!list) return;
    const shown = this.store.savedSubGraphs.filter((subgraph) =>
      matchesSearch(this.state.searchText, subgraph.name, subgraph.type),
    );
    list.replaceChildren(
      ...(shown.length ? shown.map((subgraph) => this.item(subgraph)) : [emptyHint("No subgraphs")]),
    );
  }

  private item(subgraph: SavedSubGraph): HTMLElement {
    const selected = this.state.selectedSubgraphId === subgraph.id;
    const item = document.createElement("div");
    item.className = selected ? "lateral-item lateral-subgraph selected" : "lateral-item lateral-subgraph";
    item.dataset.subgraphId = subgraph.id;
    item.dataset.subgraphType = subgraph.type;

    const name = nameField(subgraph.name, (text) => {
      const newName = stripLeadingEmoji(text);
      if (newName && newName !== subgraph.name)
        this.store.updateSavedSubGraph(subgraph.id, { name: newName });
      else name.value = subgraph.name;
    });
    const type = textElement(
      "span",
      `lateral-subgraph-type type-${subgraph.type}`,
      subgraph.type.toUpperCase(),
    );
    const remove = deleteButton(() => {
      if (this.state.selectedSubgraphId === subgraph.id) this.deselect();
      this.store.removeSavedSubGraph(subgraph.id);
    });
    item.append(name, type, remove);

    item.addEventListener("click", (event) => {
      if ((event.target as Element).closest(".lateral-item-name, .lateral-item-delete")) return;
      if (selected) this.deselect();
      else {
        this.state.selectedSubgraphId = subgraph.id;
        this.entryArguments.show(subgraph.id);
      }
      this.draw();
    });
    holdToDrag(item, this.drag, this.previewImage, () => {
      const current = this.store.getSavedSubGraph(subgraph.id);
      if (!current) return null;
      return {
        item: {
          type: "saved_subgraph",
          payload: { id: current.id, name: current.name, subgraphType: current.type },
        },
        title: "SubGraph",
        outputName: current.name,
      };
    });
    return item;
  }

  private deselect(): void {
    this.state.selectedSubgraphId = null;
    this.entryArguments.hide();
  }
}
