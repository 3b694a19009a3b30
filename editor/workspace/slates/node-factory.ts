// Node records made from a catalog type or from a variable dropped on the canvas.

import { createNodeRecord, type NodeTypeDefinition } from "../../catalog";
import type { SubgraphVariablePayload, VariableDropMode } from "../../canvas/options";
import { createInlineSubGraph } from "../../model/templates";
import type { GraphNode, NodeData, PinRecord, Position, Variable } from "../../model/types";
import { execInRecord, execOutRecord } from "./exec-pins";

/** A node of a catalog type; a "SubGraph" node also gets its fresh inner graph. */
export function catalogNode(definition: NodeTypeDefinition, id: string, at: Position): GraphNode {
  const node = createNodeRecord(definition, id, at);
  if (node.type === "subgraph") node.data.subgraph = createInlineSubGraph(id);
  return node;
}

/** A subgraph's local variable as dragged; only its name is sure to be there. */
export type LocalVariable = SubgraphVariablePayload & { readonly id?: string; readonly type?: string };

interface VariableNodeParts {
  type: string;
  name: string;
  valueType: string;
  /** Type of the Set node's "value_in" pin. */
  valueInType: string;
  data: NodeData;
}

function variableNodeOf(
  parts: VariableNodeParts,
  mode: VariableDropMode,
  id: string,
  at: Position,
): GraphNode {
  const valueOut: PinRecord = { id: "value_out", name: parts.name, type: parts.valueType, isInput: false };
  const setPins = mode === "set";
  return {
    id,
    type: `${parts.type}_${mode}`,
    x: at.x,
    y: at.y,
    inputs: setPins
      ? [execInRecord(), { id: "value_in", name: "Value", type: parts.valueInType, isInput: true }]
      : [],
    outputs: setPins ? [execOutRecord(), valueOut] : [valueOut],
    data: parts.data,
  };
}

/** A Get or Set node of a slate variable, keeping the variable's name, type and heap as they are now. */
export function variableNode(
  variable: Variable,
  mode: VariableDropMode,
  id: string,
  at: Position,
): GraphNode {
  const data = {
    name: variable.name,
    variableId: variable.id,
    variableType: variable.type,
    variableHeap: variable.heap,
  };
  const parts = {
    type: "variable",
    name: variable.name,
    valueType: variable.type,
    valueInType: "buffer",
    data,
  };
  return variableNodeOf(parts, mode, id, at);
}

/** A Get or Set node of a subgraph's local variable; local variables have no heap. */
export function localVariableNode(
  variable: LocalVariable,
  mode: VariableDropMode,
  id: string,
  at: Position,
): GraphNode {
  const valueType = variable.type ?? "any";
  const data = {
    name: `${mode === "get" ? "Get" : "Set"} ${variable.name}`,
    variableId: variable.id,
    variableType: variable.type,
    isSubgraphVariable: true,
  };
  const parts = { type: "subgraph_variable", name: variable.name, valueType, valueInType: valueType, data };
  return variableNodeOf(parts, mode, id, at);
}
