// Data pins of the nodes whose pins grow: entry nodes gain outputs, result nodes gain inputs, and
// subgraph nodes show the pin records stored on them.

import { SHARED_NODE_TYPES, findNodeType, type NodeTypeList, type PinDefinition } from "../../catalog";
import { AUTO_CREATE_PIN_ID } from "../../canvas/options";
import type { DynamicPins } from "../../canvas/records";
import type { ExtraPin, GraphNode, Heap, PinRecord, TaskType } from "../../model/types";

export const ENTRY_TYPES: readonly string[] = ["subgraph_entry", "cpu_task_entry", "gpu_task_entry"];
export const RESULT_TYPES: readonly string[] = ["subgraph_result", "cpu_task_result", "gpu_task_result"];

export const isEntryType = (type: string): boolean => ENTRY_TYPES.includes(type);
export const isResultType = (type: string): boolean => RESULT_TYPES.includes(type);

const VARIABLE_NODE_TYPES: readonly string[] = [
  "variable_get",
  "variable_set",
  "subgraph_variable_get",
  "subgraph_variable_set",
];

export function extraPinDefinition(pin: ExtraPin): PinDefinition {
  const definition: PinDefinition = {
    id: pin.id,
    name: pin.name,
    type: "data",
    dataType: pin.dataType ?? "any",
  };
  return pin.storage ? { ...definition, storage: pin.storage } : definition;
}

function storedPinDefinition(pin: PinRecord): PinDefinition {
  if (pin.type === "exec") return { id: pin.id, name: pin.name, type: "exec" };
  return { id: pin.id, name: pin.name, type: "data", dataType: pin.type || "any" };
}

/** What the node-graph editor draws for a node, or undefined when the type's own pins apply. */
export function nodeDynamicPins(node: GraphNode, catalog: NodeTypeList): DynamicPins | undefined {
  if (node.type === "subgraph") {
    return { inputs: node.inputs.map(storedPinDefinition), outputs: node.outputs.map(storedPinDefinition) };
  }
  if (!isEntryType(node.type) && !isResultType(node.type)) return undefined;
  const definition = findNodeType(catalog, node.type) ?? findNodeType(SHARED_NODE_TYPES, node.type);
  if (!definition) return undefined;
  return {
    inputs: [...definition.inputs, ...(node.data.additionalInputs ?? []).map(extraPinDefinition)],
    outputs: [...definition.outputs, ...(node.data.additionalOutputs ?? []).map(extraPinDefinition)],
  };
}

/** Whether the node's input is an execution input, which may take several wires. */
export function isExecInput(node: GraphNode, pinId: string, catalog: NodeTypeList): boolean {
  const inputs =
    nodeDynamicPins(node, catalog)?.inputs ?? findNodeType(catalog, node.type)?.inputs ?? node.inputs;
  return inputs.find((pin) => pin.id === pinId)?.type === "exec";
}

/** Adds the next "Data n" pin to an entry node's outputs or a result node's inputs; false when the side cannot grow. */
export function addDataPin(node: GraphNode, isOutput: boolean): boolean {
  const data = node.data;
  data.additionalInputs ??= [];
  data.additionalOutputs ??= [];
  if (isOutput && isEntryType(node.type)) {
    const id = `data_out_${data.additionalOutputs.length}`;
    const name = `Data ${data.additionalOutputs.length}`;
    data.additionalOutputs.push({ id, name, type: "data", dataType: "any" });
    node.outputs.push({ id, name, type: "any", isInput: false });
    return true;
  }
  if (!isOutput && isResultType(node.type)) {
    const id = `data_in_${data.additionalInputs.length}`;
    const name = `Data ${data.additionalInputs.length}`;
    data.additionalInputs.push({ id, name, type: "data", dataType: "any" });
    node.inputs.push({ id, name, type: "any", isInput: true });
    return true;
  }
  return false;
}

/** Whether a wire from `fromPortId` of `from` into result node `to` gets an input of its own. */
export function wantsAutomaticResultPin(
  from: GraphNode,
  fromPortId: string,
  to: GraphNode,
  toPortId: string,
): boolean {
  if (!isResultType(to.type)) return false;
  if (toPortId === AUTO_CREATE_PIN_ID) return true;
  if (fromPortId === "exec_out") return false;
  return (
    VARIABLE_NODE_TYPES.includes(from.type) ||
    fromPortId === "value_out" ||
    fromPortId.startsWith("data_out_")
  );
}

/**
 * Gives result node `to` a new data input named after the source node, carrying the source
 * variable's heap (or the task type's default heap), and answers its id.
 */
export function addAutomaticResultPin(from: GraphNode, to: GraphNode, taskType: TaskType): string {
  const name = from.data?.name || "Data";
  const heap = (from.data?.variableHeap as Heap | undefined) ?? (taskType === "gpu" ? "default" : "upload");
  to.data ??= { name: "" };
  to.data.additionalInputs ??= [];
  const id = `data_in_${to.data.additionalInputs.length}`;
  to.data.additionalInputs.push({ id, name, type: "data", dataType: "any", heap });
  to.inputs.push({ id, name, type: "any", isInput: true, heap });
  return id;
}

/** Renames the pin with that id on that side, both its stored record and its extra pin. */
export function renamePin(node: GraphNode, pinId: string, isOutput: boolean, name: string): void {
  const records = isOutput ? node.outputs : node.inputs;
  const extras = (isOutput ? node.data.additionalOutputs : node.data.additionalInputs) ?? [];
  for (const pin of [...records, ...extras]) if (pin.id === pinId) pin.name = name;
}

const firstExec = (pins: readonly PinRecord[]): PinRecord[] => {
  const exec = pins.find((pin) => pin.type === "exec");
  return exec ? [exec] : [];
};

/**
 * Mirrors the extra pins of an inline subgraph's entry or result node onto the subgraph node
 * that holds it: entry outputs become its data inputs, result inputs its data outputs.
 */
export function syncParentPins(parent: GraphNode, node: GraphNode): void {
  if (node.type === "subgraph_entry") {
    parent.inputs = [
      ...firstExec(parent.inputs),
      ...(node.data.additionalOutputs ?? []).map((pin, i) => ({
        id: `data_in_${i}`,
        name: pin.name,
        type: "any",
        isInput: true,
      })),
    ];
  } else if (node.type === "subgraph_result") {
    parent.outputs = [
      ...firstExec(parent.outputs),
      ...(node.data.additionalInputs ?? []).map((pin, i) => ({
        id: `data_out_${i}`,
        name: pin.name,
        type: "any",
        isInput: false,
      })),
    ];
  }
}
