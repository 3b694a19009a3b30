export { SlateManager } from "./slate-manager";
export type { EditorFactory, SlateController, SlateEditor } from "./slate-controller";
