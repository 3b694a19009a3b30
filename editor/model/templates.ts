// Records the system creates fresh: a slate's task graph, a new task, a new saved subgraph and the
// inner graph of a new inline subgraph.

import { entryTaskId, generateId } from "./ids";
import { transferFlag } from "./transfer";
import type { GraphNode, NodeGraph, Position, SavedSubGraph, Task, TaskGraph, TaskType } from "./types";

const EXEC_IN = { id: "exec_in", name: "Execute", type: "exec", isInput: true } as const;
const EXEC_OUT = { id: "exec_out", name: "Execute", type: "exec", isInput: false } as const;

function entryNode(id: string, type: string, at: Position, extraOutputs: boolean): GraphNode {
  return {
    id,
    type,
    x: at.x,
    y: at.y,
    inputs: [],
    outputs: [{ ...EXEC_OUT }],
    data: extraOutputs ? { name: "Entry", additionalOutputs: [] } : { name: "Entry" },
  };
}

function resultNode(id: string, type: string, at: Position, extraInputs: boolean): GraphNode {
  return {
    id,
    type,
    x: at.x,
    y: at.y,
    inputs: [{ ...EXEC_IN }],
    outputs: [],
    data: extraInputs ? { name: "Result", additionalInputs: [] } : { name: "Result" },
  };
}

/** The entry task every slate's task graph starts with. */
export function createEntryTask(slateId: string): Task {
  return {
    id: entryTaskId(slateId),
    name: "Entry",
    type: "cpu",
    position: { x: 100, y: 400 },
    nodeGraph: { nodes: [], connections: [] },
    timing: "runtime",
    hasTransfer: false,
    isProjectEntry: true,
  };
}

/** A slate's task graph as it starts: its entry task and no connections. */
export function createTaskGraph(slateId: string): TaskGraph {
  return { tasks: [createEntryTask(slateId)], connections: [] };
}

/** A new task of type `type` holding only its entry and result nodes. */
export function createTask(type: TaskType, name: string, position: Position): Task {
  const id = generateId("task");
  const task: Task = {
    id,
    name,
    type,
    position,
    nodeGraph: {
      nodes: [
        entryNode(`${id}_entry`, `${type}_task_entry`, { x: 100, y: 400 }, false),
        resultNode(`${id}_result`, `${type}_task_result`, { x: 1250, y: 400 }, false),
      ],
      connections: [],
    },
    timing: "runtime",
    hasTransfer: false,
  };
  task.hasTransfer = transferFlag(task);
  return task;
}

/** A new saved subgraph with no arguments; `now` is its creation time stamp. */
export function createSavedSubGraph(name: string, type: TaskType, now: string): SavedSubGraph {
  const id = generateId("subgraph");
  return {
    id,
    name,
    type,
    arguments: [],
    outputs: [],
    nodeGraph: {
      nodes: [
        entryNode(`${id}_entry`, "subgraph_entry", { x: 100, y: 200 }, true),
        resultNode(`${id}_result`, "subgraph_result", { x: 500, y: 200 }, true),
      ],
      connections: [],
    },
    createdAt: now,
    modifiedAt: now,
  };
}

/** The inner graph of a `subgraph` node made from the catalog, whose id is `nodeId`. */
export function createInlineSubGraph(nodeId: string): NodeGraph {
  return {
    nodes: [
      entryNode(`${nodeId}_entry`, "subgraph_entry", { x: 100, y: 200 }, false),
      resultNode(`${nodeId}_result`, "subgraph_result", { x: 500, y: 200 }, false),
    ],
    connections: [],
    variables: [],
  };
}
