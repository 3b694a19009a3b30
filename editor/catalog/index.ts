export type { NodeTypeDefinition, NodeTypeList, PinDefinition, PinKind, SearchGroup } from "./types";
export { TASK_TYPES } from "./taskTypes";
export { SHARED_NODE_TYPES } from "./shared";
export { CPU_NODE_TYPES } from "./cpu";
export { GPU_NODE_TYPES } from "./gpu";
export { GPU_MATHS_NODE_TYPES } from "./gpu-maths";
export {
  CPU_NODE_CATALOG,
  GPU_NODE_CATALOG,
  createNodeRecord,
  findNodeType,
  nodeCatalogFor,
  pinRecordFor,
  searchNodeTypes,
} from "./catalog";
export { canAccessHeap, type HeapOperation } from "./heap";
export { canonicalType, convertsTo, fitsValueBox } from "./pin-types";
