// Asks whether a new saved subgraph is for CPU or GPU tasks. A click beside the panel cancels.

import type { TaskType } from "../../model/types";
import { textElement } from "../dom";

export function askSubgraphType(onChoose: (type: TaskType) => void): void {
  const overlay = document.createElement("div");
  overlay.className = "new-subgraph-overlay";
  overlay.id = "new-subgraph-dialog";
  const panel = document.createElement("div");
  panel.className = "new-subgraph-panel";
  const title = textElement("div", "new-subgraph-title", "New SubGraph");
  const buttons = document.createElement("div");
  buttons.className = "new-subgraph-buttons";
  for (const type of ["cpu", "gpu"] as const) {
    const button = document.createElement("button");
    button.type = "button";
    button.className = `new-subgraph-choice new-subgraph-${type}`;
    button.dataset.subgraphType = type;
    button.textContent = type.toUpperCase();
    button.addEventListener("click", () => {
      overlay.remove();
      onChoose(type);
    });
    buttons.append(button);
  }
  panel.append(title, buttons);
  overlay.append(panel);
  overlay.addEventListener("click", (event) => {
    if (event.target === overlay) overlay.remove();
  });
  document.body.append(overlay);
}
