// The four slates: builds each one in its canvas container when it is first used (all four are
// hidden when the page starts, and eight editors would only delay it), activates the one the user
// selects, and keeps the active slate's visible editor in step with the project store.

import type { ProjectStore } from "../../model/store";
import { SLATE_IDS, type SlateId } from "../../model/types";
import { watchShaderEdits } from "../problems/shader-check";
import { shaderProblems } from "../problems/shader-problems";
import { SlateController, type EditorFactory } from "./slate-controller";
import { updateSubgraphInstances } from "./subgraph-instances";

function fillArea(element: HTMLElement): HTMLElement {
  Object.assign(element.style, { position: "absolute", top: "0", left: "0", width: "100%", height: "100%" });
  return element;
}

function div(id: string): HTMLDivElement {
  const element = document.createElement("div");
  element.id = id;
  return element;
}

const isSlateId = (id: string): id is SlateId => (SLATE_IDS as readonly string[]).includes(id);

export class SlateManager {
  private readonly controllers = new Map<SlateId, SlateController>();
  private activeId: SlateId | null = null;

  constructor(
    private readonly store: ProjectStore,
    private readonly createEditor: EditorFactory,
    /** The picture of a slate's task on its task graph. */
    private readonly thumbnailOf?: (slateId: SlateId, taskId: string) => CanvasImageSource | null,
  ) {}

  /** Starts following the store; each slate is built on first use. */
  initialize(): void {
    this.store.on("task-graph-changed", this.redrawActive);
    this.store.on("project-loaded", this.showLoadedProject);
    this.store.on("subgraph-arguments-changed", this.updateInstances);
    shaderProblems.onChange(this.redrawActive);
    watchShaderEdits(
      this.store,
      () =>
        this.activeId !== null &&
        this.store.getTaskGraphForProject(this.activeId).tasks.some((task) => task.type === "gpu"),
    );
  }

  /** Shows slate `slateId` as the user selected it, at the level it was left. */
  activateSlate(slateId: string): void {
    if (!isSlateId(slateId)) return;
    this.activeId = slateId;
    this.store.setActiveProject(slateId);
    const slate = this.controller(slateId);
    if (!slate) return;
    const editor = slate.visibleEditor();
    editor.activate();
    editor.render();
    slate.drawBreadcrumb();
    // What the slate shows is on screen now: its pictures, preview and marks are brought up to
    // date, also for the slate that was already the store's active one when the page started.
    this.store.emit("view-changed");
  }

  /** The slate last selected, or null before the first selection. */
  get activeSlateId(): SlateId | null {
    return this.activeId;
  }

  /** The slate's controller, built in its container on first use; undefined without a container. */
  controller(slateId: SlateId): SlateController | undefined {
    return this.controllers.get(slateId) ?? this.buildSlate(slateId);
  }

  /** The active slate when one of its graphs has the page's editing keys. */
  slateWithKeyboard(): SlateController | undefined {
    const slate = this.activeSlate();
    return slate?.visibleEditor().hasKeyboard() ? slate : undefined;
  }

  private buildSlate(slateId: SlateId): SlateController | undefined {
    const container = document.getElementById(`project-${slateId}-graph-container`);
    if (!container) {
      console.warn(`ProjectManager: Container for project ${slateId} not found`);
      return undefined;
    }
    container.replaceChildren();
    container.style.position = "relative";
    const taskGraphContainer = fillArea(div(`project-${slateId}-task-graph`));
    const nodeGraphContainer = fillArea(div(`project-${slateId}-node-graph`));
    nodeGraphContainer.style.display = "none";
    const breadcrumb = document.createElement("div");
    breadcrumb.className = "unified-breadcrumb";
    Object.assign(breadcrumb.style, { position: "absolute", top: "10px", left: "10px", zIndex: "10" });
    container.append(taskGraphContainer, nodeGraphContainer, breadcrumb);

    const elements = { taskGraphContainer, nodeGraphContainer, breadcrumb };
    const { thumbnailOf } = this;
    const taskThumbnail = thumbnailOf && ((taskId: string) => thumbnailOf(slateId, taskId));
    const controller = new SlateController(slateId, this.store, elements, this.createEditor, taskThumbnail);
    this.controllers.set(slateId, controller);
    controller.drawBreadcrumb();
    return controller;
  }

  private activeSlate(): SlateController | undefined {
    return this.activeId === null ? undefined : this.controller(this.activeId);
  }

  private readonly redrawActive = (): void => {
    const slate = this.activeSlate();
    slate?.leaveVanishedGraph();
    slate?.visibleEditor().render();
  };

  private readonly showLoadedProject = (): void => {
    const slate = this.activeSlate();
    if (!slate) return;
    slate.backToTaskGraph();
    slate.taskGraphEditor.render();
  };

  private readonly updateInstances = (): void => {
    updateSubgraphInstances(this.store.tasks, this.store.savedSubGraphs);
    this.store.emit("task-graph-changed");
  };
}
