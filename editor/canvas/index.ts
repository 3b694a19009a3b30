export { GraphEditor } from "./graph-editor";
export type { GraphEditorOptions, SubgraphVariablePayload, VariableDropMode } from "./options";
export { AUTO_CREATE_PIN_ID, PROTECTED_NODE_TYPES } from "./options";
export { NODE_GRAPH_CONFIG, TASK_GRAPH_CONFIG, type NodeConfig } from "./config";
export type { ConnectionRecord, DynamicPins, NodeRecord, RenderableNode, RenderablePin } from "./records";
export { toRenderableNode, ConnectedPins } from "./renderable";
export {
  screenPoint,
  viewportPoint,
  worldPoint,
  type ScreenPoint,
  type ViewportPoint,
  type WorldPoint,
  type WorldRect,
} from "./coords";
export { dragManager, type DragItem, type DropZone } from "./drag/drag-manager";
export type { SavedSubgraphPayload } from "./drag/editor-drop-zone";
export { createNodePreview } from "./drag/node-preview";
export { loadNodeImage, NODE_IMAGE_URL } from "./node-image";
export { isTextField } from "./interaction/keyboard-focus";
