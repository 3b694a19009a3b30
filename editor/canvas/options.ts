// The options record: everything the editor reads from and hands to its owner. The editor keeps
// the record it was given and reads each entry at the moment of use.

import type { NodeTypeDefinition } from "../catalog/types";
import type { Variable } from "../model/types";
import type { NodeConfig } from "./config";
import type { NodeProblem } from "./problem-mark";
import type { ConnectionRecord, DynamicPins, NodeRecord } from "./records";

export type VariableDropMode = "get" | "set";

/** A local variable of a subgraph; the editor reads only its name and passes it on. */
export interface SubgraphVariablePayload {
  readonly name: string;
}

export interface GraphEditorOptions {
  nodeConfig: NodeConfig;
  /** Replaced by `setNodeTypes`. */
  nodeTypes: readonly NodeTypeDefinition[];
  /** The current nodes in drawing order. */
  getNodes(): readonly NodeRecord[];
  getConnections(): readonly ConnectionRecord[];
  /** Creates a node whose top-left corner is at world (x, y). */
  addNode(typeId: string, x: number, y: number): void;
  /** Sets a node's top-left corner to world (x, y). */
  moveNode(nodeId: string, x: number, y: number): void;
  removeNode?(nodeId: string): void;
  /** Output end first; `toPinId` may be "__auto_create__" for a wire released on a node's body. */
  addConnection?(fromNodeId: string, fromPinId: string, toNodeId: string, toPinId: string): void;
  removeConnection?(connectionId: string): void;
  /** Why the owner would refuse this wire (its types do not convert), shown where it was released. */
  connectionProblem?(
    fromNodeId: string,
    fromPinId: string,
    toNodeId: string,
    toPinId: string,
  ): string | undefined;
  onNodeDoubleClick?(nodeId: string): void;
  getDynamicPins?(nodeId: string): DynamicPins | null | undefined;
  onSwitchToggle?(nodeId: string, pinId: string, value: boolean): void;
  onPinValueChange?(nodeId: string, pinId: string, value: string): void;
  /** What is wrong with a value text (not a number of its pin's type), shown when it is confirmed. */
  pinValueProblem?(nodeId: string, pinId: string, value: string): string | undefined;
  onAddPin?(nodeId: string, isOutput: boolean): void;
  onNodeRename?(nodeId: string, name: string): void;
  isNodeRenamable?(nodeId: string): boolean;
  onPinRename?(nodeId: string, pinId: string, isOutput: boolean, name: string): void;
  isPinRenamable?(nodeId: string, pinId: string, isOutput: boolean): boolean;
  /** Offered in the search menu after `nodeTypes`. */
  getCustomNodeTypes?(): readonly NodeTypeDefinition[];
  /** Creates a variable node with its top-left corner at world (x, y). */
  onVariableDrop?(variable: Variable, x: number, y: number, mode: VariableDropMode): void;
  onSubgraphVariableDrop?(
    variable: SubgraphVariablePayload,
    x: number,
    y: number,
    mode: VariableDropMode,
  ): void;
  onSavedSubgraphDrop?(subgraphId: string, subgraphType: string, x: number, y: number): void;
  canDropVariable?(variable: Variable): { canGet: boolean; canSet: boolean };
  onSelectionChange?(selectedNodeIds: ReadonlySet<string>): void;
  /** A small picture for the node's top-right corner, or null for none. */
  getNodeThumbnail?(nodeId: string): CanvasImageSource | null;
  /** A problem to mark the node with, its message shown while the pointer is on the node. */
  getNodeProblem?(nodeId: string): NodeProblem | undefined;
}

/** The pin id of a wire released on a node's body, for the owner to resolve. */
export const AUTO_CREATE_PIN_ID = "__auto_create__";

/** Entry and result nodes of tasks and subgraphs: Delete never removes them. */
export const PROTECTED_NODE_TYPES: ReadonlySet<string> = new Set([
  "cpu_task_entry",
  "gpu_task_entry",
  "subgraph_entry",
  "cpu_task_result",
  "gpu_task_result",
  "subgraph_result",
]);
