import { EXEC_IN, EXEC_OUT } from "./pins";
import type { NodeTypeList } from "./types";

/** Vocabulary of every task graph editor. The entry task is shown as `project_entry`, never offered. */
export const TASK_TYPES: NodeTypeList = [
  {
    id: "project_entry",
    name: "Entry",
    category: "Project",
    indicatorColor: "#3b82f6",
    hidden: true,
    inputs: [],
    outputs: [EXEC_OUT],
  },
  {
    id: "cpu",
    name: "CPU Task",
    category: "Tasks",
    indicatorColor: "#3b82f6",
    inputs: [EXEC_IN],
    outputs: [EXEC_OUT],
  },
  {
    id: "gpu",
    name: "GPU Task",
    category: "Tasks",
    indicatorColor: "#f59e0b",
    inputs: [EXEC_IN],
    outputs: [EXEC_OUT],
  },
];
