export { SlateManager } from "./slate-manager";
export type { EditorFactory, EditorOptions, SlateController, SlateEditor } from "./slate-controller";
