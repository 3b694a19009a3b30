// Records of the project model. They are plain JSON objects and their key names are a stored
// format (saved projects, local autosave): optional fields are left out, never written as null.

/** The four slates; every per-slate map is keyed by these strings. */
export type SlateId = "1" | "2" | "3" | "4";
export const SLATE_IDS: readonly SlateId[] = ["1", "2", "3", "4"];

/** Each slate's project name until the user names it: the quadrant it occupies. */
export const DEFAULT_SLATE_NAMES: Readonly<Record<SlateId, string>> = {
  "1": "UL",
  "2": "UR",
  "3": "DL",
  "4": "DR",
};

export type TaskType = "cpu" | "gpu";

/** Direct3D 12 heap a variable lives in. */
export type Heap = "upload" | "default" | "readback";

/** Which graph a slate shows. */
export type ViewLevel = "task_graph" | "node_graph" | "sub_graph";

export interface Position {
  x: number;
  y: number;
}

/** A pin as stored on a node (`inputs`/`outputs`) or in a task's computed pin lists. */
export interface PinRecord {
  id: string;
  name: string;
  /** "exec", or a data type name such as "buffer", "any", "float4"; never "data". */
  type: string;
  isInput: boolean;
  /** Only on result-node inputs made by the automatic-pin rule. */
  heap?: Heap;
}

/** Storage class that colours a pin. */
export type PinStorage = "vram" | "gpu_shared" | "ram" | "ssd" | "thread_register";

/** A data pin the user added to an entry node (`additionalOutputs`) or result node (`additionalInputs`). */
export interface ExtraPin {
  id: string;
  name: string;
  type?: "data";
  dataType?: string;
  heap?: Heap;
  storage?: PinStorage;
}

export interface NodeData {
  name: string;
  pinValues?: Record<string, string>;
  switchValues?: Record<string, boolean>;
  additionalOutputs?: ExtraPin[];
  additionalInputs?: ExtraPin[];
  /** Inner graph of a `subgraph` node. */
  subgraph?: NodeGraph;
  savedSubgraphId?: string;
  variableId?: string;
  variableType?: string;
  variableHeap?: string;
  isSubgraphVariable?: boolean;
}

export interface GraphNode {
  id: string;
  /** A node type id of the node catalog. */
  type: string;
  x: number;
  y: number;
  inputs: PinRecord[];
  outputs: PinRecord[];
  data: NodeData;
}

/** A wire between two node pins; the pin keys end in "PortId". */
export interface NodeConnection {
  id: string;
  fromNodeId: string;
  fromPortId: string;
  toNodeId: string;
  toPortId: string;
}

export interface NodeGraph {
  nodes: GraphNode[];
  connections: NodeConnection[];
  /** Present (and empty) on inline subgraphs made from the catalog; nothing fills it. */
  variables?: unknown[];
}

export interface Task {
  id: string;
  name: string;
  type: TaskType;
  position: Position;
  nodeGraph: NodeGraph;
  timing: string;
  hasTransfer: boolean;
  isProjectEntry?: boolean;
  computedInputs?: PinRecord[];
  computedOutputs?: PinRecord[];
}

/** A wire between two tasks. An execution wire has neither pin id. */
export interface TaskConnection {
  id: string;
  sourceTaskId: string;
  targetTaskId: string;
  buffer: string;
  sourcePinId?: string;
  targetPinId?: string;
}

export interface TaskGraph {
  tasks: Task[];
  connections: TaskConnection[];
}

/** Type names for variables and subgraph arguments, grouped as the type selector shows them. */
export const VARIABLE_TYPE_GROUPS = [
  { group: "Byte", types: ["byte", "byte2", "byte3", "byte4"] },
  { group: "Half", types: ["half", "half2", "half3", "half4"] },
  { group: "Float", types: ["float", "float2", "float3", "float4"] },
  { group: "Double", types: ["double", "double2", "double3", "double4"] },
  { group: "Int", types: ["int", "int2", "int3", "int4"] },
  { group: "Uint", types: ["uint", "uint2", "uint3", "uint4"] },
  { group: "Other", types: ["bool"] },
  { group: "Matrices", types: ["float2x2", "float3x3", "float4x4"] },
  { group: "Depth", types: ["depth16", "depth24", "depth32", "depth24stencil8"] },
] as const;

export type VariableType = (typeof VARIABLE_TYPE_GROUPS)[number]["types"][number];

/** All 32 variable type names in selector order. */
export const VARIABLE_TYPES: readonly VariableType[] = VARIABLE_TYPE_GROUPS.flatMap((g) => g.types);

export const DEFAULT_VARIABLE_TYPE: VariableType = "float4";
export const DEFAULT_ARGUMENT_TYPE: VariableType = "float";

export interface Variable {
  id: string;
  name: string;
  type: VariableType;
  heap: Heap;
}

/** An open record: the store gives it an id and keeps whatever else the caller supplied. */
export interface BufferRecord {
  id: string;
  [field: string]: unknown;
}

export interface SubGraphArgument {
  id: string;
  name: string;
  type: VariableType;
}

export interface SubGraphOutput {
  id: string;
  name: string;
  type: string;
}

export interface SavedSubGraph {
  id: string;
  name: string;
  type: TaskType;
  arguments: SubGraphArgument[];
  outputs: SubGraphOutput[];
  nodeGraph: NodeGraph;
  /** ISO 8601 UTC with milliseconds, e.g. 2026-01-01T12:00:00.000Z. */
  createdAt: string;
  modifiedAt: string;
}

export interface BreadcrumbEntry {
  label: string;
  level: ViewLevel;
  /** Node-graph entries only. */
  taskId?: string;
  /** Sub-graph entries only. */
  nodeId?: string;
}

/** The store's record of which graph is shown; nothing draws it. */
export interface ViewState {
  level: ViewLevel;
  currentTaskId: string | null;
  breadcrumb: BreadcrumbEntry[];
}

/** What the add-node search offers: task types, or the CPU or GPU node vocabulary. */
export type PaletteContext = "task" | TaskType;

/** Everything that makes up one slate's project: what is saved, autosaved and undone. */
export interface SlateContent {
  name: string;
  taskGraph: TaskGraph;
  variables: Variable[];
  subgraphs: SavedSubGraph[];
}
