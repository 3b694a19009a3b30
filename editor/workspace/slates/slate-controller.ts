// One slate: which graph it shows (task graph, a task's node graph, or an inline subgraph at any
// depth), its two editors and its breadcrumb, and the moves between those levels.

import type { ViewTransform } from "../../canvas/coords";
import type { GraphEditorOptions } from "../../canvas/options";
import { GPU_NODE_CATALOG, nodeCatalogFor, type NodeTypeList } from "../../catalog";
import type { ProjectStore } from "../../model/store";
import type { Position, SlateId, Task, TaskType, ViewLevel } from "../../model/types";
import { breadcrumbItems, type BreadcrumbTarget } from "./breadcrumb";
import { drawBreadcrumb } from "./breadcrumb-view";
import { copyNodes, copyTasks, pasteNodes, pasteTasks, type Clip, type GraphKind } from "./clipboard";
import { shownGraph, type ShownGraph } from "./graph-path";
import { nodeGraphOptions } from "./node-graph-options";
import { taskGraphOptions, type TaskThumbnail } from "./task-graph-options";

/** What the slate asks of a graph editor. */
export interface SlateEditor {
  render(): void;
  activate(): void;
  resetView(): void;
  setNodeTypes(nodeTypes: NodeTypeList): void;
  /** Fits every node into the canvas. */
  frameNodes(ids: null): void;
  readonly viewTransform: ViewTransform;
  setView(view: ViewTransform): void;
  /** Whether the page's editing keys are this editor's. */
  hasKeyboard(): boolean;
  readonly selectedNodeIds: ReadonlySet<string>;
  selectNodes(nodeIds: Iterable<string>): void;
  /** The pointer's world position while it is over the editor, else null. */
  pointerWorldPosition(): Position | null;
}

/** Makes the editor that fills `container`; the page passes `GraphEditor`'s constructor. */
export type EditorFactory = (container: HTMLElement, options: GraphEditorOptions) => SlateEditor;

export interface SlateElements {
  taskGraphContainer: HTMLElement;
  nodeGraphContainer: HTMLElement;
  breadcrumb: HTMLElement;
}

export class SlateController {
  viewLevel: ViewLevel = "task_graph";
  currentTaskId: string | null = null;
  currentTaskType: TaskType | null = null;
  /** Ids of the subgraph nodes passed through, from the task's node graph down to the graph shown. */
  subgraphStack: string[] = [];
  readonly taskGraphEditor: SlateEditor;
  readonly nodeGraphEditor: SlateEditor;
  readonly taskGraphContainer: HTMLElement;
  readonly nodeGraphContainer: HTMLElement;
  readonly breadcrumb: HTMLElement;
  /** The view each task's own node graph was left with, so that coming back finds it again. */
  private readonly taskViews = new Map<string, ViewTransform>();

  constructor(
    readonly slateId: SlateId,
    private readonly store: ProjectStore,
    elements: SlateElements,
    createEditor: EditorFactory,
    thumbnailOf?: TaskThumbnail,
  ) {
    this.taskGraphContainer = elements.taskGraphContainer;
    this.nodeGraphContainer = elements.nodeGraphContainer;
    this.breadcrumb = elements.breadcrumb;
    this.taskGraphEditor = createEditor(this.taskGraphContainer, taskGraphOptions(store, this, thumbnailOf));
    this.nodeGraphEditor = createEditor(
      this.nodeGraphContainer,
      nodeGraphOptions(store, this, GPU_NODE_CATALOG),
    );
  }

  /** The open task, looked up in the active slate. */
  openTask(): Task | undefined {
    return this.currentTaskId === null ? undefined : this.store.getTask(this.currentTaskId);
  }

  /** The graph the node-graph editor shows, if the open task and every subgraph on the way still exist. */
  shownGraph(): ShownGraph | undefined {
    return shownGraph(this.openTask(), this.subgraphStack);
  }

  /** The editor of the current level. */
  visibleEditor(): SlateEditor {
    return this.viewLevel === "task_graph" ? this.taskGraphEditor : this.nodeGraphEditor;
  }

  /** Which copies the graph shown takes: the task graph's, or those of the open task's type. */
  graphKind(): GraphKind | undefined {
    if (this.viewLevel === "task_graph") return "task";
    return this.shownGraph()?.task.type;
  }

  /** The selection of the graph shown, with the wires among it; null when nothing copyable is selected. */
  copySelection(): Clip | null {
    const selected = this.visibleEditor().selectedNodeIds;
    if (this.viewLevel === "task_graph")
      return copyTasks(this.store.tasks, this.store.taskConnections, selected);
    const shown = this.shownGraph();
    return shown ? copyNodes(shown.task.type, shown.graph, selected) : null;
  }

  /**
   * Pastes into the graph shown, at the pointer when it is over the graph (or next to the copied
   * place with `beside`), and selects what was pasted. A copy of another kind of graph is refused.
   */
  paste(clip: Clip, beside = false): boolean {
    if (clip.kind !== this.graphKind()) return false;
    const editor = this.visibleEditor();
    const at = beside ? null : editor.pointerWorldPosition();
    let pasted: string[];
    if (clip.kind === "task") {
      pasted = pasteTasks(clip, this.store, at);
    } else {
      const shown = this.shownGraph();
      if (!shown) return false;
      pasted = pasteNodes(clip, shown.task, shown.graph, at);
    }
    this.store.emit("task-graph-changed");
    editor.selectNodes(pasted);
    return true;
  }

  /** After an undo the open task or a subgraph on the way may be gone: back out to what still exists. */
  leaveVanishedGraph(): void {
    if (this.viewLevel === "task_graph" || this.shownGraph()) return;
    if (!this.openTask()) {
      this.backToTaskGraph();
      return;
    }
    let depth = this.subgraphStack.length - 1;
    while (depth >= 0 && !shownGraph(this.openTask(), this.subgraphStack.slice(0, depth))) depth--;
    this.backToLevel(depth - 1);
  }

  /** Opens a task's node graph; the entry task has none to open. */
  enterTask(taskId: string): void {
    const task = this.store.getTask(taskId);
    if (!task || task.isProjectEntry) return;
    this.currentTaskId = task.id;
    this.currentTaskType = task.type;
    this.viewLevel = "node_graph";
    this.store.setActiveTask(task.id);
    this.showContainers();
    this.nodeGraphEditor.setNodeTypes(nodeCatalogFor(task.type));
    this.nodeGraphEditor.resetView();
    this.nodeGraphEditor.activate();
    // Told first, so that panels which open with the task (the live preview) are in place when
    // the task's graph is framed.
    this.navigated();
    this.showTaskView();
  }

  /** Steps into an inline subgraph of the graph shown. */
  enterSubgraph(nodeId: string): void {
    this.rememberTaskView();
    this.subgraphStack.push(nodeId);
    this.viewLevel = "sub_graph";
    this.showNodeGraph();
  }

  backToTaskGraph(): void {
    this.rememberTaskView();
    this.viewLevel = "task_graph";
    this.currentTaskId = null;
    this.currentTaskType = null;
    this.subgraphStack = [];
    this.store.setActiveTask(null);
    this.showContainers();
    this.taskGraphEditor.activate();
    this.navigated();
  }

  /** Back to subgraph level `index` (counted from 0), or to the task's own node graph with -1. */
  backToLevel(index: number): void {
    this.subgraphStack = this.subgraphStack.slice(0, index + 1);
    this.viewLevel = this.subgraphStack.length > 0 ? "sub_graph" : "node_graph";
    this.showNodeGraph();
    if (this.viewLevel === "node_graph") this.showTaskView();
  }

  drawBreadcrumb(): void {
    const items = breadcrumbItems(this.viewLevel, this.openTask(), this.subgraphStack);
    drawBreadcrumb(this.breadcrumb, items, (target) => this.follow(target));
  }

  private follow(target: BreadcrumbTarget): void {
    if (target.kind === "task_graph") this.backToTaskGraph();
    else if (target.kind === "node_graph") this.backToLevel(-1);
    else this.backToLevel(target.index);
  }

  private rememberTaskView(): void {
    if (this.viewLevel === "node_graph" && this.currentTaskId !== null) {
      this.taskViews.set(this.currentTaskId, this.nodeGraphEditor.viewTransform);
    }
  }

  /** The open task's view as it was left; opened for the first time, every node framed. */
  private showTaskView(): void {
    const saved = this.currentTaskId === null ? undefined : this.taskViews.get(this.currentTaskId);
    if (saved) this.nodeGraphEditor.setView(saved);
    else this.nodeGraphEditor.frameNodes(null);
  }

  private showNodeGraph(): void {
    this.nodeGraphEditor.resetView();
    this.nodeGraphEditor.render();
    this.navigated();
  }

  private showContainers(): void {
    const atTaskGraph = this.viewLevel === "task_graph";
    this.taskGraphContainer.style.display = atTaskGraph ? "" : "none";
    this.nodeGraphContainer.style.display = atTaskGraph ? "none" : "";
  }

  private navigated(): void {
    this.drawBreadcrumb();
    this.store.emit("view-changed");
  }
}
