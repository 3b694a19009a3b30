// The two node vocabularies, lookup, node creation and the search-menu grouping.

import type { GraphNode, PinRecord, Position } from "../model/types";
import { CPU_NODE_TYPES } from "./cpu";
import { GPU_NODE_TYPES } from "./gpu";
import { GPU_MATHS_NODE_TYPES } from "./gpu-maths";
import { SHARED_NODE_TYPES } from "./shared";
import type { NodeTypeDefinition, NodeTypeList, PinDefinition, SearchGroup } from "./types";

/** Vocabulary of a CPU task's node graph (49 types). */
export const CPU_NODE_CATALOG: NodeTypeList = [...SHARED_NODE_TYPES, ...CPU_NODE_TYPES];

/**
 * Vocabulary of a GPU task's node graph, and of a node graph editor before any task is opened
 * (104 types): the shared and GPU lists, then the maths and frame inputs.
 */
export const GPU_NODE_CATALOG: NodeTypeList = [
  ...SHARED_NODE_TYPES,
  ...GPU_NODE_TYPES,
  ...GPU_MATHS_NODE_TYPES,
];

/** The node vocabulary of a task: CPU for "cpu", GPU for anything else. */
export function nodeCatalogFor(taskType: string): NodeTypeList {
  return taskType === "cpu" ? CPU_NODE_CATALOG : GPU_NODE_CATALOG;
}

/** The first definition with that id, if any. */
export function findNodeType(list: NodeTypeList, id: string): NodeTypeDefinition | undefined {
  return list.find((definition) => definition.id === id);
}

/** The pin record a node stores for a pin definition; a switch records its "bool" data type. */
export function pinRecordFor(pin: PinDefinition, isInput: boolean): PinRecord {
  return {
    id: pin.id,
    name: pin.name,
    type: pin.type === "exec" ? "exec" : (pin.dataType ?? "any"),
    isInput,
  };
}

/** A node record of the given type; pin flags stay in the catalog, where editors read them. */
export function createNodeRecord(definition: NodeTypeDefinition, id: string, position: Position): GraphNode {
  return {
    id,
    type: definition.id,
    x: position.x,
    y: position.y,
    inputs: definition.inputs.map((pin) => pinRecordFor(pin, true)),
    outputs: definition.outputs.map((pin) => pinRecordFor(pin, false)),
    data: { name: definition.name },
  };
}

/**
 * The search menu's sections: the visible types whose name or category contains `query`
 * (ignoring case), grouped by category in order of first occurrence. Callers append extra types
 * (the custom functions) to `list` before calling.
 */
export function searchNodeTypes(list: NodeTypeList, query: string): SearchGroup[] {
  const needle = query.toLowerCase();
  const groups = new Map<string, NodeTypeDefinition[]>();
  for (const definition of list) {
    if (definition.hidden) continue;
    const matches =
      definition.name.toLowerCase().includes(needle) || definition.category.toLowerCase().includes(needle);
    if (!matches) continue;
    const members = groups.get(definition.category);
    if (members) members.push(definition);
    else groups.set(definition.category, [definition]);
  }
  return [...groups].map(([category, types]) => ({ category, types }));
}
