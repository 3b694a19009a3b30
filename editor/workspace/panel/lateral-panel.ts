// The framed panel at the left edge: search, variables by heap, saved subgraphs with their entry
// arguments, the example projects and the saved projects. It always works on the store's active slate.

import type { ProjectHistory } from "../../model/history";
import type { ProjectStore } from "../../model/store";
import { EntryArguments } from "./entry-arguments";
import { ExamplesList } from "./examples-list";
import { initialPanelState } from "./panel-state";
import type { PanelDrag } from "./press-and-hold";
import { SavesList } from "./saves-list";
import { SubgraphList } from "./subgraph-list";
import { VariableLists } from "./variable-lists";

/** What the workspace shell does for the panel while it starts. */
export interface PanelShell {
  wireSlateNavigation(): void;
  placeSlateViews(): void;
}

export interface LateralPanel {
  refreshSaves(): Promise<void>;
}

export function initLateralPanel(
  store: ProjectStore,
  history: ProjectHistory,
  shell: PanelShell,
  drag: PanelDrag,
): LateralPanel | null {
  const panel = document.getElementById("lateral-panel");
  if (!panel) {
    console.error("Lateral panel not found");
    return null;
  }
  const previewImage = new Image();
  previewImage.src = "/NodeSmall.png";

  const state = initialPanelState();
  const variables = new VariableLists(store, state, drag, previewImage);
  const entryArguments = new EntryArguments(store, state);
  const subgraphs = new SubgraphList(store, state, drag, previewImage, entryArguments);
  const saves = new SavesList(store, history, state);
  const examples = new ExamplesList(store, history, state);

  shell.wireSlateNavigation();
  wireCategories(panel);
  variables.wire();
  subgraphs.wire();
  entryArguments.wire();
  shell.placeSlateViews();

  const search = document.getElementById("lateral-search-input") as HTMLInputElement | null;
  search?.addEventListener("input", () => {
    state.searchText = search.value;
    variables.draw();
    subgraphs.draw();
    saves.filter();
    examples.filter();
  });

  store.on("variables-changed", () => variables.draw());
  store.on("subgraphs-changed", () => subgraphs.draw());
  store.on("project-changed", () => {
    variables.draw();
    subgraphs.draw();
    if (entryArguments.isShown) entryArguments.draw();
  });
  variables.draw();
  subgraphs.draw();
  examples.draw();

  return { refreshSaves: () => saves.refresh() };
}

// Headers fold their category; a "+" inside a header keeps its own click.
function wireCategories(panel: HTMLElement): void {
  for (const header of panel.querySelectorAll<HTMLElement>(".lateral-category-header")) {
    header.addEventListener("click", (event) => {
      if ((event.target as Element).closest("button")) return;
      header.classList.toggle("collapsed");
      document.getElementById(`${header.dataset.category}-content`)?.classList.toggle("hidden");
    });
  }
}
