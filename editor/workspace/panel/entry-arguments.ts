// Arguments of the saved subgraph selected in the list: "Add Argument" appends "arg" + their
// count of type float; each change reaches every instance through the store's events.

import type { ProjectStore } from "../../model/store";
import type { SubGraphArgument, VariableType } from "../../model/types";
import { emptyHint, focusTypeSearch, typedItem } from "./item-parts";
import type { PanelState } from "./panel-state";
import type { SubgraphSelection } from "./subgraph-list";

export class EntryArguments implements SubgraphSelection {
  private subgraphId: string | null = null;

  constructor(
    private readonly store: ProjectStore,
    private readonly state: PanelState,
  ) {}

  wire(): void {
    // One action for whichever subgraph is shown, so selecting another one drops the earlier binding.
    document.getElementById("new-entry-arg-btn")?.addEventListener("click", () => {
      if (this.subgraphId === null) return;
      const count = this.store.getSavedSubGraph(this.subgraphId)?.arguments.length ?? 0;
      this.store.addSubGraphArgument(this.subgraphId, `arg${count}`, "float");
      this.draw();
    });
  }

  show(subgraphId: string): void {
    this.subgraphId = subgraphId;
    document.getElementById("lateral-entry-panel")?.classList.remove("hidden");
    this.draw();
  }

  hide(): void {
    this.subgraphId = null;
    document.getElementById("lateral-entry-panel")?.classList.add("hidden");
  }

  get isShown(): boolean {
    return this.subgraphId !== null;
  }

  draw(): void {
    const list = document.getElementById("lateral-entry-list");
    if (!list || this.subgraphId === null) return;
    const subgraphId = this.subgraphId;
    const args = this.store.getSavedSubGraph(subgraphId)?.arguments ?? [];
    list.replaceChildren(
      ...(args.length ? args.map((arg) => this.item(subgraphId, arg)) : [emptyHint("No arguments")]),
    );
  }

  private item(subgraphId: string, argument: SubGraphArgument): HTMLElement {
    const expanded = this.state.expandedArgumentId === argument.id;
    const item = typedItem({
      name: argument.name,
      type: argument.type,
      expanded,
      onRename: (text) => {
        if (text.trim()) this.store.updateSubGraphArgument(subgraphId, argument.id, { name: text.trim() });
        this.draw();
      },
      onDelete: () => {
        if (this.state.expandedArgumentId === argument.id) this.state.expandedArgumentId = null;
        this.store.removeSubGraphArgument(subgraphId, argument.id);
        this.draw();
      },
      onChooseType: (type) =>
        this.store.updateSubGraphArgument(subgraphId, argument.id, { type: type as VariableType }),
      onToggle: () => {
        this.state.expandedArgumentId = expanded ? null : argument.id;
        this.draw();
        if (!expanded) focusTypeSearch("#lateral-entry-list");
      },
    });
    item.dataset.argumentId = argument.id;
    return item;
  }
}
