// The project store: sole owner of every editing record of the page. Operations change records
// in place and then announce the change by name, synchronously; listeners re-read the store.
// Operations without a slate argument work on the active slate.

import { ChangeEmitter, SLATE_EDIT_EVENTS, type ChangeEventName, type ChangeListener } from "./events";
import { generateId } from "./ids";
import { removeById, removeWhere, replaceMerged, withId } from "./lists";
import { createSavedSubGraph, createTask, createTaskGraph } from "./templates";
import { transferFlag } from "./transfer";
import {
  DEFAULT_SLATE_NAMES,
  SLATE_IDS,
  type BufferRecord,
  type GraphNode,
  type Heap,
  type NodeGraph,
  type PaletteContext,
  type Position,
  type SavedSubGraph,
  type SlateContent,
  type SlateId,
  type SubGraphArgument,
  type Task,
  type TaskConnection,
  type TaskGraph,
  type TaskType,
  type Variable,
  type VariableType,
  type ViewLevel,
  type ViewState,
} from "./types";

function taskGraphViewState(): ViewState {
  return {
    level: "task_graph",
    currentTaskId: null,
    breadcrumb: [{ label: "Task Graph", level: "task_graph" }],
  };
}

function now(): string {
  return new Date().toISOString();
}

function subgraphEntryNode(subgraph: SavedSubGraph): GraphNode | undefined {
  return subgraph.nodeGraph.nodes.find((node) => node.type === "subgraph_entry");
}

export type TaskFields = Omit<Task, "id" | "hasTransfer">;
export type VariableFields = Omit<Variable, "id">;
export type ArgumentChanges = Partial<Pick<SubGraphArgument, "name" | "type">>;

/** Told which slate an edit touched, before the edit's events go out. */
export type SlateEditListener = (slateId: string) => void;

export class ProjectStore {
  private readonly _projectTaskGraphs = new Map<string, TaskGraph>(
    SLATE_IDS.map((slateId) => [slateId, createTaskGraph(slateId)]),
  );
  private _activeProjectId: string = "1";
  private _activeTaskId: string | null = null;
  private _viewState: ViewState = taskGraphViewState();
  private readonly _variables = new Map<string, Variable[]>(SLATE_IDS.map((slateId) => [slateId, []]));
  private readonly _buffers: BufferRecord[] = [];
  private readonly _savedSubGraphs = new Map<string, SavedSubGraph[]>(
    SLATE_IDS.map((slateId) => [slateId, []]),
  );
  private readonly _names = new Map<string, string>(
    SLATE_IDS.map((slateId) => [slateId, DEFAULT_SLATE_NAMES[slateId]]),
  );
  private readonly _listeners = new ChangeEmitter();
  private readonly _editListeners = new Set<SlateEditListener>();

  // ---- events

  /** Registering the same callback twice for one name has no further effect. */
  on(eventName: ChangeEventName, callback: ChangeListener): void {
    this._listeners.on(eventName, callback);
  }

  /** Names and callbacks that are not registered are ignored. */
  off(eventName: ChangeEventName, callback: ChangeListener): void {
    this._listeners.off(eventName, callback);
  }

  /** Calls the callbacks of that name in registration order, before returning. */
  emit(eventName: ChangeEventName): void {
    // Whoever announces an edit of the active slate, store or slate manager, goes through here.
    if (SLATE_EDIT_EVENTS.has(eventName)) this.slateEdited(this._activeProjectId);
    this._listeners.emit(eventName);
  }

  /** Hears of every edit of a slate's records with the slate's id (the undo history listens). */
  onSlateEdit(listener: SlateEditListener): void {
    this._editListeners.add(listener);
  }

  private slateEdited(slateId: string): void {
    for (const listener of this._editListeners) listener(slateId);
  }

  // ---- slates and loading

  get activeProjectId(): string {
    return this._activeProjectId;
  }

  setActiveProject(slateId: string): void {
    if (slateId === this._activeProjectId) return;
    this._activeProjectId = slateId;
    this.navigateToTaskGraph();
    this.emit("project-changed");
  }

  /** The slate's task graph; for an id that is not a slate, an empty graph that is not stored. */
  getTaskGraphForProject(slateId: string): TaskGraph {
    return this._projectTaskGraphs.get(slateId) ?? { tasks: [], connections: [] };
  }

  getVariablesForProject(slateId: string): Variable[] {
    return this._variables.get(slateId) ?? [];
  }

  getSavedSubGraphsForProject(slateId: string): SavedSubGraph[] {
    return this._savedSubGraphs.get(slateId) ?? [];
  }

  /**
   * Adopts loaded records as they are (the lists themselves, unvalidated). Saved subgraphs are
   * replaced only when a list is given. An id that is not a slate is ignored.
   */
  loadProjectData(
    slateId: string,
    tasks: Task[],
    connections: TaskConnection[],
    variables: Variable[],
    subgraphs?: SavedSubGraph[],
  ): void {
    if (!this._projectTaskGraphs.has(slateId)) return;
    this.slateEdited(slateId);
    this._projectTaskGraphs.set(slateId, { tasks, connections });
    this._variables.set(slateId, variables);
    if (subgraphs !== undefined) this._savedSubGraphs.set(slateId, subgraphs);
    this.emit("tasks-changed");
    this.emit("task-graph-changed");
    this.emit("variables-changed");
    this.emit("subgraphs-changed");
    this.emit("project-changed");
  }

  /** The slate's project name, as saved and shown in its project bar. */
  getProjectName(slateId: string): string {
    return this._names.get(slateId) ?? "";
  }

  setProjectName(slateId: string, name: string): void {
    if (!this._names.has(slateId) || this._names.get(slateId) === name) return;
    this.slateEdited(slateId);
    this._names.set(slateId, name);
    this._listeners.emit("project-name-changed");
  }

  /**
   * The slate's live records under one roof (an id that is not a slate answers empty unstored
   * ones). Lists are the store's own: changing them in place changes the slate.
   */
  slateContent(slateId: SlateId | string): SlateContent {
    return {
      name: this.getProjectName(slateId),
      taskGraph: this.getTaskGraphForProject(slateId),
      variables: this.getVariablesForProject(slateId),
      subgraphs: this.getSavedSubGraphsForProject(slateId),
    };
  }

  // ---- read views of the active slate

  get taskGraph(): TaskGraph {
    return this.getTaskGraphForProject(this._activeProjectId);
  }

  get tasks(): Task[] {
    return this.taskGraph.tasks;
  }

  get taskConnections(): TaskConnection[] {
    return this.taskGraph.connections;
  }

  get variables(): Variable[] {
    return this.getVariablesForProject(this._activeProjectId);
  }

  get savedSubGraphs(): SavedSubGraph[] {
    return this.getSavedSubGraphsForProject(this._activeProjectId);
  }

  /** The one buffer list shared by all slates. */
  get buffers(): BufferRecord[] {
    return this._buffers;
  }

  // ---- tasks

  createTask(type: TaskType, name: string, position: Position): Task {
    const task = createTask(type, name, position);
    this.tasks.push(task);
    this.emit("tasks-changed");
    this.emit("task-graph-changed");
    return task;
  }

  addTask(fields: TaskFields): Task {
    const task: Task = { ...withId(fields, generateId("task")), hasTransfer: false };
    task.hasTransfer = transferFlag(task);
    this.tasks.push(task);
    this.emit("tasks-changed");
    this.emit("task-graph-changed");
    return task;
  }

  /** Replaces the task by its fields overwritten by `changes` (one level deep). */
  updateTask(id: string, changes: Partial<Task>): void {
    const task = replaceMerged(this.tasks, id, changes);
    if (!task) return;
    // The flag is derived from type and node graph, so it follows either.
    if ("nodeGraph" in changes || "type" in changes) task.hasTransfer = transferFlag(task);
    this.emit("tasks-changed");
    this.emit("task-graph-changed");
  }

  /** Removes the task and its task connections; leaves the task graph view when it was open. */
  removeTask(id: string): void {
    const graph = this.taskGraph;
    removeWhere(graph.tasks, (task) => task.id === id);
    removeWhere(graph.connections, (conn) => conn.sourceTaskId === id || conn.targetTaskId === id);
    if (id === this._activeTaskId) {
      this._activeTaskId = null;
      this.navigateToTaskGraph();
    }
    this.emit("tasks-changed");
    this.emit("task-graph-changed");
  }

  getTask(id: string): Task | undefined {
    return this.tasks.find((task) => task.id === id);
  }

  /** An execution wire when no pin ids are given; a data wire joins the two named task pins. */
  addTaskConnection(
    sourceTaskId: string,
    targetTaskId: string,
    buffer: string,
    sourcePinId?: string,
    targetPinId?: string,
  ): TaskConnection {
    const connection: TaskConnection = { id: generateId("conn"), sourceTaskId, targetTaskId, buffer };
    if (sourcePinId !== undefined) connection.sourcePinId = sourcePinId;
    if (targetPinId !== undefined) connection.targetPinId = targetPinId;
    this.taskConnections.push(connection);
    this.emit("task-graph-changed");
    return connection;
  }

  /** A data wire into a task's data input, which takes one wire: the one it held goes in the same change. */
  replaceTaskInputConnection(
    sourceTaskId: string,
    targetTaskId: string,
    buffer: string,
    sourcePinId: string,
    targetPinId: string,
  ): TaskConnection {
    removeWhere(
      this.taskConnections,
      (c) => c.targetTaskId === targetTaskId && c.targetPinId === targetPinId,
    );
    const connection: TaskConnection = {
      id: generateId("conn"),
      sourceTaskId,
      targetTaskId,
      buffer,
      sourcePinId,
      targetPinId,
    };
    this.taskConnections.push(connection);
    this.emit("task-graph-changed");
    return connection;
  }

  removeTaskConnection(id: string): void {
    removeById(this.taskConnections, id);
    this.emit("task-graph-changed");
  }

  // ---- node graphs of tasks (the task's own graph, not graphs nested in subgraphs)

  updateTaskNodeGraph(taskId: string, nodeGraph: NodeGraph): void {
    const task = this.getTask(taskId);
    if (!task) return;
    task.nodeGraph = nodeGraph;
    task.hasTransfer = transferFlag(task);
    this.emit("tasks-changed");
    this.emit("node-graph-changed");
  }

  removeNodeFromTask(taskId: string, nodeId: string): void {
    const task = this.getTask(taskId);
    if (!task) return;
    removeWhere(task.nodeGraph.nodes, (node) => node.id === nodeId);
    removeWhere(task.nodeGraph.connections, (conn) => conn.fromNodeId === nodeId || conn.toNodeId === nodeId);
    task.hasTransfer = transferFlag(task);
    this.emit("tasks-changed");
    this.emit("node-graph-changed");
  }

  removeNodeConnectionFromTask(taskId: string, connectionId: string): void {
    const task = this.getTask(taskId);
    if (!task) return;
    removeWhere(task.nodeGraph.connections, (conn) => conn.id === connectionId);
    this.emit("node-graph-changed");
  }

  // ---- active task and view state

  get activeTaskId(): string | null {
    return this._activeTaskId;
  }

  get activeTask(): Task | undefined {
    return this._activeTaskId === null ? undefined : this.getTask(this._activeTaskId);
  }

  setActiveTask(id: string | null): void {
    if (id === this._activeTaskId) return;
    this.emit("before-task-change");
    this._activeTaskId = id;
    this.emit("active-task-changed");
  }

  get viewState(): ViewState {
    return this._viewState;
  }

  get currentViewLevel(): ViewLevel {
    return this._viewState.level;
  }

  /** Which vocabulary the add-node search offers. */
  get currentPaletteContext(): PaletteContext {
    if (this._viewState.level === "task_graph") return "task";
    return this.activeTask?.type ?? "task";
  }

  enterTask(id: string): void {
    const task = this.getTask(id);
    if (!task) return;
    this._activeTaskId = id;
    this._viewState.level = "node_graph";
    this._viewState.currentTaskId = id;
    this._viewState.breadcrumb.push({
      label: `${task.name} (${task.type.toUpperCase()})`,
      level: "node_graph",
      taskId: id,
    });
    this.emitNavigation();
  }

  enterSubGraph(nodeId: string, label: string): void {
    this._viewState.level = "sub_graph";
    this._viewState.breadcrumb.push({ label, level: "sub_graph", nodeId });
    this.emit("view-changed");
  }

  navigateToBreadcrumb(index: number): void {
    const breadcrumb = this._viewState.breadcrumb;
    const entry = breadcrumb[index];
    if (!entry) return;
    breadcrumb.length = index + 1;
    this._viewState.level = entry.level;
    if (entry.level === "task_graph") {
      this._viewState.currentTaskId = null;
      this._activeTaskId = null;
    } else if (entry.level === "node_graph" && entry.taskId !== undefined) {
      this._viewState.currentTaskId = entry.taskId;
      this._activeTaskId = entry.taskId;
    }
    this.emitNavigation();
  }

  /** Back to the task graph; clears the active task without "before-task-change". */
  navigateToTaskGraph(): void {
    this._viewState = taskGraphViewState();
    this._activeTaskId = null;
    this.emitNavigation();
  }

  navigateUp(): void {
    const depth = this._viewState.breadcrumb.length;
    if (depth > 1) this.navigateToBreadcrumb(depth - 2);
  }

  private emitNavigation(): void {
    this.emit("view-changed");
    this.emit("active-task-changed");
    this.emit("palette-context-changed");
  }

  // ---- variables of the active slate

  getVariablesByHeap(heap: Heap): Variable[] {
    return this.variables.filter((variable) => variable.heap === heap);
  }

  get uploadVariables(): Variable[] {
    return this.getVariablesByHeap("upload");
  }

  get defaultVariables(): Variable[] {
    return this.getVariablesByHeap("default");
  }

  get readbackVariables(): Variable[] {
    return this.getVariablesByHeap("readback");
  }

  getVariable(id: string): Variable | undefined {
    return this.variables.find((variable) => variable.id === id);
  }

  addVariable(fields: VariableFields): Variable {
    const variable = withId(fields, generateId("var"));
    this.variables.push(variable);
    this.emit("variables-changed");
    return variable;
  }

  updateVariable(id: string, changes: Partial<Variable>): void {
    if (!replaceMerged(this.variables, id, changes)) return;
    this.emit("variables-changed");
  }

  removeVariable(id: string): void {
    if (!removeById(this.variables, id)) return;
    this.emit("variables-changed");
  }

  // ---- buffers (one list for all slates)

  getBuffer(id: string): BufferRecord | undefined {
    return this._buffers.find((buffer) => buffer.id === id);
  }

  addBuffer(fields: Record<string, unknown>): BufferRecord {
    const buffer = withId(fields, generateId("buffer"));
    this._buffers.push(buffer);
    this.emit("buffers-changed");
    return buffer;
  }

  updateBuffer(id: string, changes: Record<string, unknown>): void {
    if (!replaceMerged(this._buffers, id, changes)) return;
    this.emit("buffers-changed");
  }

  removeBuffer(id: string): void {
    removeById(this._buffers, id);
    this.emit("buffers-changed");
  }

  // ---- saved subgraphs of the active slate

  getSavedSubGraph(id: string): SavedSubGraph | undefined {
    return this.savedSubGraphs.find((subgraph) => subgraph.id === id);
  }

  getSavedSubGraphsByType(type: TaskType): SavedSubGraph[] {
    return this.savedSubGraphs.filter((subgraph) => subgraph.type === type);
  }

  createSavedSubGraph(name: string, type: TaskType): SavedSubGraph {
    const subgraph = createSavedSubGraph(name, type, now());
    this.savedSubGraphs.push(subgraph);
    this.emit("subgraphs-changed");
    return subgraph;
  }

  updateSavedSubGraph(id: string, changes: Partial<SavedSubGraph>): void {
    if (!replaceMerged(this.savedSubGraphs, id, { ...changes, modifiedAt: now() })) return;
    this.emit("subgraphs-changed");
  }

  /** Instances already placed in node graphs stay as they are. */
  removeSavedSubGraph(id: string): void {
    if (!removeById(this.savedSubGraphs, id)) return;
    this.emit("subgraphs-changed");
  }

  /** Appends an argument; the entry node gains a matching data output after "exec_out". */
  addSubGraphArgument(subgraphId: string, name: string, type: VariableType): SubGraphArgument | undefined {
    const subgraph = this.getSavedSubGraph(subgraphId);
    if (!subgraph) return undefined;
    const argument: SubGraphArgument = { id: generateId("arg"), name, type };
    subgraph.arguments.push(argument);
    const entry = subgraphEntryNode(subgraph);
    if (entry) {
      const extraOutputs = (entry.data.additionalOutputs ??= []);
      extraOutputs.push({ id: `data_out_${extraOutputs.length}`, name, type: "data", dataType: type });
      entry.outputs.push({ id: `data_out_${entry.outputs.length - 1}`, name, type, isInput: false });
    }
    this.argumentsChanged(subgraph);
    return argument;
  }

  updateSubGraphArgument(subgraphId: string, argumentId: string, changes: ArgumentChanges): void {
    const subgraph = this.getSavedSubGraph(subgraphId);
    const position = subgraph?.arguments.findIndex((argument) => argument.id === argumentId) ?? -1;
    if (!subgraph || position < 0) return;
    Object.assign(subgraph.arguments[position]!, changes);
    const entry = subgraphEntryNode(subgraph);
    const extraPin = entry?.data.additionalOutputs?.[position];
    const pinRecord = entry?.outputs[position + 1];
    if (changes.name) {
      if (extraPin) extraPin.name = changes.name;
      if (pinRecord) pinRecord.name = changes.name;
    }
    if (changes.type) {
      if (extraPin) extraPin.dataType = changes.type;
      if (pinRecord) pinRecord.type = changes.type;
    }
    this.argumentsChanged(subgraph);
  }

  /**
   * Removes the argument and its entry-node pins. The entry node's remaining data outputs are
   * renumbered by position, as on every instance, so a later argument never reuses an id in use.
   */
  removeSubGraphArgument(subgraphId: string, argumentId: string): void {
    const subgraph = this.getSavedSubGraph(subgraphId);
    const position = subgraph?.arguments.findIndex((argument) => argument.id === argumentId) ?? -1;
    if (!subgraph || position < 0) return;
    subgraph.arguments.splice(position, 1);
    const entry = subgraphEntryNode(subgraph);
    if (entry) {
      const extraOutputs = entry.data.additionalOutputs ?? [];
      extraOutputs.splice(position, 1);
      extraOutputs.forEach((pin, index) => (pin.id = `data_out_${index}`));
      entry.outputs.splice(position + 1, 1);
      entry.outputs.slice(1).forEach((pin, index) => (pin.id = `data_out_${index}`));
    }
    this.argumentsChanged(subgraph);
  }

  private argumentsChanged(subgraph: SavedSubGraph): void {
    subgraph.modifiedAt = now();
    this.emit("subgraphs-changed");
    this.emit("subgraph-arguments-changed");
  }
}

/** The page's one store, created when the front end loads. */
export const projectStore = new ProjectStore();
