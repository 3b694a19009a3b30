// Binds a slate's task-graph editor to the tasks and task wires of the active slate.

import { TASK_GRAPH_CONFIG } from "../../canvas/config";
import { AUTO_CREATE_PIN_ID, type GraphEditorOptions } from "../../canvas/options";
import type { ConnectionRecord, NodeRecord } from "../../canvas/records";
import { TASK_TYPES } from "../../catalog";
import type { ProjectStore } from "../../model/store";
import type { Task } from "../../model/types";
import { shaderProblems } from "../problems/shader-problems";
import { addTaskInputFor, taskDynamicPins } from "./task-pins";

/** The part of a slate the task graph navigates with. */
export interface TaskOpener {
  enterTask(taskId: string): void;
}

const TASK_NAMES = { cpu: "CPU Task Graph", gpu: "GPU Task Graph" } as const;

/** A task keeps its type's title ("CPU Task", "GPU Task") until the user names it. */
function taskRecord(task: Task): NodeRecord {
  const record = {
    id: task.id,
    type: task.isProjectEntry ? "project_entry" : task.type,
    x: task.position.x,
    y: task.position.y,
  };
  const named = !task.isProjectEntry && task.name !== TASK_NAMES[task.type];
  return named ? { ...record, name: task.name } : record;
}

const isRenamableTask = (task: Task | undefined): task is Task => task !== undefined && !task.isProjectEntry;

/** The picture a task shows in its corner, or null for none. */
export type TaskThumbnail = (taskId: string) => CanvasImageSource | null;

export function taskGraphOptions(store: ProjectStore, slate: TaskOpener, thumbnailOf?: TaskThumbnail) {
  /** Wires two tasks; a data wire dropped on a task's body first gives that task a new input. */
  function addConnection(fromTaskId: string, fromPinId: string, toTaskId: string, toPinId: string): void {
    if (toPinId === AUTO_CREATE_PIN_ID) {
      const source = store.getTask(fromTaskId);
      const target = store.getTask(toTaskId);
      const created = source && target && addTaskInputFor(source, fromPinId, target);
      if (!created) return;
      toPinId = created;
    }
    if (fromPinId.startsWith("data_out_") && toPinId.startsWith("data_in_")) {
      store.replaceTaskInputConnection(fromTaskId, toTaskId, "", fromPinId, toPinId);
    } else if (fromPinId.startsWith("data_out_") || fromPinId.startsWith("data_in_")) {
      store.addTaskConnection(fromTaskId, toTaskId, "", fromPinId, toPinId);
    } else {
      store.addTaskConnection(fromTaskId, toTaskId, "");
    }
    store.emit("task-graph-changed");
  }

  return {
    nodeConfig: TASK_GRAPH_CONFIG,
    nodeTypes: TASK_TYPES,
    getNodes: (): NodeRecord[] => store.tasks.map(taskRecord),
    getConnections: (): ConnectionRecord[] =>
      store.taskConnections.map((connection) => ({
        id: connection.id,
        fromNodeId: connection.sourceTaskId,
        fromPinId: connection.sourcePinId ?? "exec_out",
        toNodeId: connection.targetTaskId,
        toPinId: connection.targetPinId ?? "exec_in",
      })),
    addNode: (type: string, x: number, y: number): void => {
      if (type === "cpu" || type === "gpu") store.createTask(type, TASK_NAMES[type], { x, y });
    },
    moveNode: (id: string, x: number, y: number): void => {
      const task = store.getTask(id);
      if (!task) return;
      task.position = { x, y };
      store.emit("task-graph-changed");
    },
    removeNode: (id: string): void => store.removeTask(id),
    addConnection,
    removeConnection: (id: string): void => store.removeTaskConnection(id),
    onNodeDoubleClick: (id: string): void => slate.enterTask(id),
    getDynamicPins: (id: string) => taskDynamicPins(store.getTask(id)),
    isNodeRenamable: (id: string): boolean => isRenamableTask(store.getTask(id)),
    onNodeRename: (id: string, name: string): void => {
      if (isRenamableTask(store.getTask(id))) store.updateTask(id, { name });
    },
    getNodeThumbnail: (id: string) => thumbnailOf?.(id) ?? null,
    getNodeProblem: (id: string) => shaderProblems.taskProblem(id),
  } satisfies GraphEditorOptions;
}
