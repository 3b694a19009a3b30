// A short note on the quadrant view while every slate is empty: how to start. It goes for good
// once the user closes it, and stays away while any slate holds something.

import type { ProjectStore } from "../../model/store";
import { SLATE_IDS, type SlateContent } from "../../model/types";
import { textElement } from "../dom";
import "./first-run-hint.css";

/** The storage key remembering that the user closed the note. */
export const HINT_DISMISSED_KEY = "volmar.firstRunHintDismissed";

const STEPS = [
  "Click a slate to open it.",
  "Right-click its canvas to add a node: a GPU task draws pictures.",
  "Double-click a task to open its node graph.",
  "Or start from an example: EXAMPLES in the panel beside an open slate.",
];

/** Nothing the user made: the entry task alone, empty, and no variables or saved subgraphs. */
export function isEmptySlate(content: SlateContent): boolean {
  const { tasks, connections } = content.taskGraph;
  return (
    connections.length === 0 &&
    content.variables.length === 0 &&
    content.subgraphs.length === 0 &&
    tasks.every((task) => task.isProjectEntry === true && task.nodeGraph.nodes.length === 0)
  );
}

export class FirstRunHint {
  private element: HTMLElement | null = null;

  constructor(
    private readonly store: ProjectStore,
    private readonly storage: Pick<Storage, "getItem" | "setItem">,
  ) {}

  start(): void {
    if (this.storage.getItem(HINT_DISMISSED_KEY) === "1") return;
    const home = document.getElementById("projects-workspace");
    if (!home) return;
    this.element = this.build();
    home.append(this.element);
    this.update();
    // Some edits are announced before the records change: look once they have.
    this.store.onSlateEdit(() => queueMicrotask(() => this.update()));
  }

  private update(): void {
    const empty = SLATE_IDS.every((slateId) => isEmptySlate(this.store.slateContent(slateId)));
    this.element?.classList.toggle("hidden", !empty);
  }

  private build(): HTMLElement {
    const hint = document.createElement("div");
    hint.className = "first-run-hint";
    hint.setAttribute("role", "note");
    const close = document.createElement("button");
    close.type = "button";
    close.className = "first-run-hint-close";
    close.title = "Close";
    close.textContent = "×";
    close.addEventListener("click", (event) => {
      event.stopPropagation();
      this.storage.setItem(HINT_DISMISSED_KEY, "1");
      hint.remove();
      this.element = null;
    });
    const steps = document.createElement("ol");
    steps.className = "first-run-hint-steps";
    steps.append(...STEPS.map((step) => textElement("li", "", step)));
    hint.append(textElement("div", "first-run-hint-title", "Getting started"), steps, close);
    return hint;
  }
}
