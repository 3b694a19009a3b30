export * from "./types";
export { CHANGE_EVENTS, type ChangeEventName, type ChangeListener } from "./events";
export { clockId, entryTaskId, generateId, uniqueMillis, type IdPrefix } from "./ids";
export { TRANSFER_NODE_TYPES, transferFlag } from "./transfer";
export {
  createEntryTask,
  createInlineSubGraph,
  createSavedSubGraph,
  createTask,
  createTaskGraph,
} from "./templates";
export {
  ProjectStore,
  projectStore,
  type ArgumentChanges,
  type TaskFields,
  type VariableFields,
} from "./store";
