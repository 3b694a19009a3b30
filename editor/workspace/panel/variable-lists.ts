// The slate's variables in three sublists, one per heap. "+" adds "var" + a counter of type
// float4 to its heap; items expand to show a type selector and are dragged onto node graphs.

import type { ProjectStore } from "../../model/store";
import { SLATE_IDS, type Heap, type Variable, type VariableType } from "../../model/types";
import { emptyHint, focusTypeSearch, typedItem } from "./item-parts";
import { textElement } from "../dom";
import { matchesSearch, nextVariableNumber, type PanelState } from "./panel-state";
import { holdToDrag, type PanelDrag } from "./press-and-hold";

const HEAPS: readonly Heap[] = ["upload", "default", "readback"];
const HEAP_SYMBOLS: Record<Heap, string> = { upload: "↑", default: "•", readback: "↓" };

export class VariableLists {
  constructor(
    private readonly store: ProjectStore,
    private readonly state: PanelState,
    private readonly drag: PanelDrag,
    private readonly previewImage: HTMLImageElement,
  ) {}

  wire(): void {
    for (const heap of HEAPS) {
      const sublist = document.querySelector<HTMLElement>(`.lateral-sublist[data-category="${heap}"]`);
      if (!sublist) continue;
      sublist.querySelector(".lateral-sublist-header")?.addEventListener("click", (event) => {
        if ((event.target as Element).closest(".lateral-sublist-new")) return;
        setExpanded(sublist, !sublist.classList.contains("expanded"));
      });
      sublist.querySelector(".lateral-sublist-new")?.addEventListener("click", () => {
        const names = SLATE_IDS.flatMap((slate) => this.store.getVariablesForProject(slate)).map(
          (v) => v.name,
        );
        const number = nextVariableNumber(this.state.variableCounter, names);
        this.store.addVariable({ name: `var${number}`, type: "float4", heap });
        this.state.variableCounter = number + 1;
        setExpanded(sublist, true);
      });
    }
  }

  draw(): void {
    for (const heap of HEAPS) {
      const list = document.getElementById(`lateral-list-${heap}`);
      if (!list) continue;
      const shown = this.store
        .getVariablesByHeap(heap)
        .filter((variable) => matchesSearch(this.state.searchText, variable.name, variable.type));
      list.replaceChildren(
        ...(shown.length ? shown.map((variable) => this.item(variable)) : [emptyHint("No variables")]),
      );
    }
  }

  private item(variable: Variable): HTMLElement {
    const expanded = this.state.expandedVariableId === variable.id;
    const symbol = textElement(
      "span",
      `lateral-heap-symbol heap-${variable.heap}`,
      HEAP_SYMBOLS[variable.heap] ?? "",
    );
    const item = typedItem({
      name: variable.name,
      type: variable.type,
      expanded,
      symbol,
      onRename: (text) => {
        // An emptied field shows the name again: empty names are not taken.
        if (text.trim()) this.store.updateVariable(variable.id, { name: text.trim() });
        else this.draw();
      },
      onDelete: () => {
        if (this.state.expandedVariableId === variable.id) this.state.expandedVariableId = null;
        this.store.removeVariable(variable.id);
      },
      onChooseType: (type) => this.store.updateVariable(variable.id, { type: type as VariableType }),
      onToggle: () => {
        this.state.expandedVariableId = expanded ? null : variable.id;
        this.draw();
        if (!expanded) focusTypeSearch("#variables-content");
      },
    });
    item.dataset.variableId = variable.id;
    item.dataset.name = variable.name;
    item.dataset.type = variable.type;
    item.dataset.heap = variable.heap;
    const payload = { id: variable.id, name: variable.name, type: variable.type, heap: variable.heap };
    holdToDrag(item, this.drag, this.previewImage, () => ({
      item: { type: "variable", payload },
      // The node the drop makes: titled by the variable, its output the type's "Value".
      title: variable.name,
      outputName: "Value",
    }));
    return item;
  }
}

function setExpanded(sublist: HTMLElement, expanded: boolean): void {
  sublist.classList.toggle("expanded", expanded);
  sublist.querySelector(".lateral-list")?.classList.toggle("hidden", !expanded);
}
