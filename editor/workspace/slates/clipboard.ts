// Copy and paste of selected nodes with the wires between them, within a slate and across slates,
// between graphs of one kind: the task graph, CPU node graphs or GPU node graphs. Entry and
// result nodes, and the entry task, belong to their graph and are never copied. Pasted nodes get
// new ids; a pasted task's own entry and result nodes follow its new id.

import { PROTECTED_NODE_TYPES } from "../../canvas/options";
import { clockId, generateId } from "../../model/ids";
import { cloneTree } from "../../model/patch";
import type { ProjectStore } from "../../model/store";
import { transferFlag } from "../../model/transfer";
import type {
  GraphNode,
  NodeConnection,
  NodeGraph,
  Position,
  Task,
  TaskConnection,
  TaskType,
} from "../../model/types";

/** Which graphs a copy can be pasted into. */
export type GraphKind = "task" | TaskType;

export type Clip =
  | { kind: "task"; tasks: Task[]; connections: TaskConnection[] }
  | { kind: TaskType; nodes: GraphNode[]; connections: NodeConnection[] };

/** How far a duplicate, or a paste without the pointer over the graph, lands from its source. */
export const PASTE_OFFSET = 40;

const within = (ids: ReadonlySet<string>, from: string, to: string): boolean => ids.has(from) && ids.has(to);

/** The selected tasks of a task graph, the entry task left out, with the wires among them. */
export function copyTasks(
  tasks: readonly Task[],
  connections: readonly TaskConnection[],
  selected: ReadonlySet<string>,
): Clip | null {
  const copied = tasks.filter((task) => selected.has(task.id) && !task.isProjectEntry);
  if (copied.length === 0) return null;
  const ids = new Set(copied.map((task) => task.id));
  return {
    kind: "task",
    tasks: cloneTree(copied),
    connections: cloneTree(connections.filter((wire) => within(ids, wire.sourceTaskId, wire.targetTaskId))),
  };
}

/** The selected nodes of a node graph, entry and result nodes left out, with the wires among them. */
export function copyNodes(kind: TaskType, graph: NodeGraph, selected: ReadonlySet<string>): Clip | null {
  const copied = graph.nodes.filter((node) => selected.has(node.id) && !PROTECTED_NODE_TYPES.has(node.type));
  if (copied.length === 0) return null;
  const ids = new Set(copied.map((node) => node.id));
  return {
    kind,
    nodes: cloneTree(copied),
    connections: cloneTree(graph.connections.filter((wire) => within(ids, wire.fromNodeId, wire.toNodeId))),
  };
}

/** Moves every position so that the top-left of them all lands at `at`, or by the paste offset without one. */
function shift(positions: readonly Position[], at: Position | null): (p: Position) => Position {
  const left = Math.min(...positions.map((p) => p.x));
  const top = Math.min(...positions.map((p) => p.y));
  const dx = at ? at.x - left : PASTE_OFFSET;
  const dy = at ? at.y - top : PASTE_OFFSET;
  return (p) => ({ x: p.x + dx, y: p.y + dy });
}

/** Pastes copied nodes into `graph` of `task`; answers the new node ids. */
export function pasteNodes(
  clip: Extract<Clip, { nodes: GraphNode[] }>,
  task: Task,
  graph: NodeGraph,
  at: Position | null,
): string[] {
  const moved = shift(clip.nodes, at);
  const newIds = new Map<string, string>();
  for (const source of clip.nodes) {
    const node = cloneTree(source);
    node.id = clockId(`${task.type}_node`);
    Object.assign(node, moved(source));
    newIds.set(source.id, node.id);
    graph.nodes.push(node);
  }
  for (const wire of clip.connections) {
    graph.connections.push({
      ...cloneTree(wire),
      id: clockId("conn"),
      fromNodeId: newIds.get(wire.fromNodeId)!,
      toNodeId: newIds.get(wire.toNodeId)!,
    });
  }
  task.hasTransfer = transferFlag(task);
  return [...newIds.values()];
}

/** A task's own entry and result nodes are named after it; a copy's follow its new id. */
function renameOwnNodes(graph: NodeGraph, oldTaskId: string, newTaskId: string): void {
  const renamed = new Map(
    ["_entry", "_result"].map((suffix) => [oldTaskId + suffix, newTaskId + suffix] as const),
  );
  for (const node of graph.nodes) node.id = renamed.get(node.id) ?? node.id;
  for (const wire of graph.connections) {
    wire.fromNodeId = renamed.get(wire.fromNodeId) ?? wire.fromNodeId;
    wire.toNodeId = renamed.get(wire.toNodeId) ?? wire.toNodeId;
  }
}

/** Pastes copied tasks into the active slate's task graph; answers the new task ids. */
export function pasteTasks(
  clip: Extract<Clip, { tasks: Task[] }>,
  store: ProjectStore,
  at: Position | null,
): string[] {
  const moved = shift(
    clip.tasks.map((task) => task.position),
    at,
  );
  const newIds = new Map<string, string>();
  for (const source of clip.tasks) {
    const task: Task = { ...cloneTree(source), id: generateId("task"), position: moved(source.position) };
    renameOwnNodes(task.nodeGraph, source.id, task.id);
    store.tasks.push(task);
    newIds.set(source.id, task.id);
  }
  for (const wire of clip.connections) {
    store.taskConnections.push({
      ...cloneTree(wire),
      id: generateId("conn"),
      sourceTaskId: newIds.get(wire.sourceTaskId)!,
      targetTaskId: newIds.get(wire.targetTaskId)!,
    });
  }
  store.emit("tasks-changed");
  return [...newIds.values()];
}
