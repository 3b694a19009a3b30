// The example projects shipped with the page: a thumbnail and one line each. A click opens one
// into the active slate as new, unsaved-to-nowhere work: the saved projects are never touched,
// and a later save goes under whatever name the user gives it.

import { EXAMPLES, exampleProjectUrl, exampleThumbnailUrl, type Example } from "../../examples/list";
import type { ProjectHistory } from "../../model/history";
import type { ProjectStore } from "../../model/store";
import { textElement } from "../dom";
import { notify } from "../shell/notifications";
import { failureText, type ProjectData } from "../storage";
import { matchesSearch, type PanelState } from "./panel-state";
import { mayLoadOver, parseProjectData } from "./saves-list";
import "./examples.css";

export class ExamplesList {
  constructor(
    private readonly store: ProjectStore,
    private readonly history: ProjectHistory,
    private readonly state: PanelState,
  ) {}

  draw(): void {
    document
      .getElementById("lateral-examples-list")
      ?.replaceChildren(...EXAMPLES.map((example) => this.item(example)));
  }

  filter(): void {
    for (const item of document.querySelectorAll<HTMLElement>("#lateral-examples-list [data-example-id]")) {
      const example = EXAMPLES.find((candidate) => candidate.id === item.dataset.exampleId);
      const text = example ? `${example.title} ${example.description}` : "";
      item.classList.toggle("hidden", !matchesSearch(this.state.searchText, text));
    }
  }

  private item(example: Example): HTMLElement {
    const item = document.createElement("div");
    item.className = "lateral-item lateral-example";
    item.dataset.exampleId = example.id;
    item.title = `Open the ${example.title} example in this slate`;
    const thumbnail = document.createElement("img");
    thumbnail.className = "lateral-example-thumbnail";
    thumbnail.src = exampleThumbnailUrl(example.id);
    thumbnail.alt = "";
    thumbnail.draggable = false;
    const text = document.createElement("div");
    text.className = "lateral-example-text";
    text.append(
      textElement("span", "lateral-example-title", example.title),
      textElement("span", "lateral-example-description", example.description),
    );
    item.append(thumbnail, text);
    item.addEventListener("click", () => void this.open(example));
    return item;
  }

  private async open(example: Example): Promise<void> {
    const slateId = this.store.activeProjectId;
    if (!(await mayLoadOver(this.store, this.history, slateId, example.title))) return;
    let contents;
    try {
      const response = await fetch(exampleProjectUrl(example.id));
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      contents = parseProjectData((await response.json()) as Partial<ProjectData>);
    } catch (failure) {
      notify(`Failed to open the example: ${failureText(failure)}`, true);
      return;
    }
    this.store.loadProjectData(
      slateId,
      contents.tasks,
      contents.connections,
      contents.variables,
      contents.subgraphs,
    );
    this.store.emit("project-loaded");
    this.store.setProjectName(slateId, example.title);
    // Nothing of the user's to lose yet, and no saved project it may replace.
    this.history.reset(slateId, { saved: true });
    notify(`Example "${example.title}" opened`);
  }
}
