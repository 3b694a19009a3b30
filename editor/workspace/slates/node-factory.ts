// Node records made from a catalog type or from a variable dropped on the canvas.

import { createNodeRecord } from "../../catalog/catalog";
import type { NodeTypeDefinition } from "../../catalog/types";
import { createInlineSubGraph } from "../../model/templates";
import type { GraphNode, Heap, PinRecord, Position } from "../../model/types";
import { execInRecord, execOutRecord } from "./exec-pins";

/** A node of a catalog type; a "SubGraph" node also gets its fresh inner graph. */
export function catalogNode(definition: NodeTypeDefinition, id: string, at: Position): GraphNode {
  const node = createNodeRecord(definition, id, at);
  if (node.type === "subgraph") node.data.subgraph = createInlineSubGraph(id);
  return node;
}

/** What the lateral panel drags: a slate variable, or (without a heap) a subgraph's local variable. */
export interface DroppedVariable {
  id: string;
  name: string;
  type: string;
  heap?: Heap | string;
}

export type VariableMode = "get" | "set";

function variablePins(variable: DroppedVariable, mode: VariableMode, valueInType: string) {
  const valueOut: PinRecord = { id: "value_out", name: variable.name, type: variable.type, isInput: false };
  if (mode === "get") return { inputs: [], outputs: [valueOut] };
  return {
    inputs: [execInRecord(), { id: "value_in", name: "Value", type: valueInType, isInput: true }],
    outputs: [execOutRecord(), valueOut],
  };
}

/** A Get or Set node of a slate variable, keeping the variable's name, type and heap as they are now. */
export function variableNode(
  variable: DroppedVariable,
  mode: VariableMode,
  id: string,
  at: Position,
): GraphNode {
  return {
    id,
    type: mode === "get" ? "variable_get" : "variable_set",
    x: at.x,
    y: at.y,
    ...variablePins(variable, mode, "buffer"),
    data: {
      name: variable.name,
      variableId: variable.id,
      variableType: variable.type,
      variableHeap: variable.heap,
    },
  };
}

/** A Get or Set node of a subgraph's local variable; local variables have no heap. */
export function localVariableNode(
  variable: DroppedVariable,
  mode: VariableMode,
  id: string,
  at: Position,
): GraphNode {
  return {
    id,
    type: mode === "get" ? "subgraph_variable_get" : "subgraph_variable_set",
    x: at.x,
    y: at.y,
    ...variablePins(variable, mode, variable.type),
    data: {
      name: `${mode === "get" ? "Get" : "Set"} ${variable.name}`,
      variableId: variable.id,
      variableType: variable.type,
      isSubgraphVariable: true,
    },
  };
}
