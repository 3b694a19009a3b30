// Binds a slate's node-graph editor to the graph shown: the open task's node graph or an inline
// subgraph inside it. Edits change the records in place, refresh the task's transfer flag and
// announce themselves.

import { NODE_GRAPH_CONFIG } from "../../canvas/config";
import { AUTO_CREATE_PIN_ID, type GraphEditorOptions, type VariableDropMode } from "../../canvas/options";
import type { ConnectionRecord, NodeRecord } from "../../canvas/records";
import type { NodeProblem } from "../../canvas/problem-mark";
import { canAccessHeap, findNodeType, nodeCatalogFor, type NodeTypeList } from "../../catalog";
import { clockId } from "../../model/ids";
import { removeWhere } from "../../model/lists";
import type { ProjectStore } from "../../model/store";
import { transferFlag } from "../../model/transfer";
import type { GraphNode, NodeConnection, Task, Variable } from "../../model/types";
import {
  CUSTOM_FUNCTION_PREFIX,
  customFunctionNode,
  findSubgraphNode,
  listCustomFunctions,
} from "./custom-functions";
import { findNode, innerGraph, type ShownGraph } from "./graph-path";
import { catalogNode, localVariableNode, variableNode, type LocalVariable } from "./node-factory";
import {
  addAutomaticResultPin,
  addDataPin,
  isEntryType,
  isExecInput,
  isResultType,
  nodeDynamicPins,
  renamePin,
  syncParentPins,
  wantsAutomaticResultPin,
} from "./node-pins";
import { shaderProblems } from "../problems/shader-problems";
import { subgraphInstance } from "./subgraph-instances";
import { nodeTypeProblems, valueProblem, wireTypeProblem } from "./wire-types";
import { refreshComputedPins } from "./task-pins";

/** The part of a slate the node graph reads and navigates with. */
export interface OpenGraph {
  openTask(): Task | undefined;
  shownGraph(): ShownGraph | undefined;
  readonly subgraphStack: readonly string[];
  enterSubgraph(nodeId: string): void;
  drawBreadcrumb(): void;
}

function nodeRecord(node: GraphNode): NodeRecord {
  return {
    id: node.id,
    type: node.type,
    x: node.x,
    y: node.y,
    name: node.data.name,
    switchValues: node.data.switchValues,
    pinValues: node.data.pinValues,
  };
}

/** Node wires are named after their ends, so the editor's id leads back to the stored wire. */
function connectionId(connection: NodeConnection): string {
  return `${connection.fromNodeId}_${connection.fromPortId}_${connection.toNodeId}_${connection.toPortId}`;
}

function connectionRecord(connection: NodeConnection): ConnectionRecord {
  return {
    id: connectionId(connection),
    fromNodeId: connection.fromNodeId,
    fromPinId: connection.fromPortId,
    toNodeId: connection.toNodeId,
    toPinId: connection.toPortId,
  };
}

/** Carries a changed entry or result node's extra pins up to the subgraph node or onto the task. */
function propagatePins(shown: ShownGraph, node: GraphNode): void {
  if (node.type === "subgraph_entry" || node.type === "subgraph_result") {
    if (shown.parentNode) syncParentPins(shown.parentNode, node);
  } else if (isEntryType(node.type) || isResultType(node.type)) {
    refreshComputedPins(shown.task);
  }
}

/** Node types whose title the user may edit: the subgraph node and its Entry node. */
const RENAMABLE_NODE_TYPES: readonly string[] = ["subgraph_entry", "subgraph"];

/** The Entry node inside a subgraph node, which carries the subgraph's name too. */
function innerEntry(node: GraphNode): GraphNode | undefined {
  return innerGraph(node)?.nodes.find((inner) => inner.type === "subgraph_entry");
}

const idPrefix = (task: Task, kind: string): string => `${task.type === "cpu" ? "cpu" : "gpu"}_${kind}`;

export function nodeGraphOptions(store: ProjectStore, slate: OpenGraph, initialNodeTypes: NodeTypeList) {
  function changed(task: Task): void {
    task.hasTransfer = transferFlag(task);
    store.emit("task-graph-changed");
  }

  /** Runs `edit` on a node of the graph shown (one of type `onlyType` when given), then announces the change. */
  function editNode(
    nodeId: string,
    edit: (node: GraphNode, shown: ShownGraph) => void,
    onlyType?: string,
  ): void {
    const shown = slate.shownGraph();
    const node = shown && findNode(shown.graph, nodeId);
    if (!shown || !node || (onlyType !== undefined && node.type !== onlyType)) return;
    edit(node, shown);
    changed(shown.task);
  }

  function appendNode(make: (task: Task) => GraphNode | undefined): void {
    const shown = slate.shownGraph();
    const node = shown && make(shown.task);
    if (!shown || !node) return;
    shown.graph.nodes.push(node);
    changed(shown.task);
  }

  function newNode(task: Task, typeId: string, x: number, y: number): GraphNode | undefined {
    const at = { x, y };
    if (typeId.startsWith(CUSTOM_FUNCTION_PREFIX)) {
      const source = findSubgraphNode(task.nodeGraph, typeId.slice(CUSTOM_FUNCTION_PREFIX.length));
      const inner = innerGraph(source);
      return source && inner && customFunctionNode(source, inner, clockId(idPrefix(task, "node")), at);
    }
    const definition = findNodeType(nodeCatalogFor(task.type), typeId);
    return definition && catalogNode(definition, clockId(idPrefix(task, "node")), at);
  }

  function removeNode(nodeId: string): void {
    const shown = slate.shownGraph();
    if (!shown) return;
    if (!shown.parentNode) {
      store.removeNodeFromTask(shown.task.id, nodeId);
      return;
    }
    const graph = shown.graph;
    graph.nodes = graph.nodes.filter((node) => node.id !== nodeId);
    graph.connections = graph.connections.filter((c) => c.fromNodeId !== nodeId && c.toNodeId !== nodeId);
    shown.task.hasTransfer = transferFlag(shown.task);
    store.emit("tasks-changed");
    store.emit("node-graph-changed");
  }

  function removeConnection(id: string): void {
    const shown = slate.shownGraph();
    if (!shown) return;
    const named = shown.graph.connections.filter((connection) => connectionId(connection) === id);
    if (!shown.parentNode) {
      for (const connection of named) store.removeNodeConnectionFromTask(shown.task.id, connection.id);
      return;
    }
    shown.graph.connections = shown.graph.connections.filter((connection) => !named.includes(connection));
    shown.task.hasTransfer = transferFlag(shown.task);
    store.emit("node-graph-changed");
  }

  function addConnection(fromNodeId: string, fromPortId: string, toNodeId: string, toPortId: string): void {
    const shown = slate.shownGraph();
    if (!shown) return;
    const from = findNode(shown.graph, fromNodeId);
    const to = findNode(shown.graph, toNodeId);
    const catalog = nodeCatalogFor(shown.task.type);
    if (from && to && wireTypeProblem(from, fromPortId, to, toPortId, catalog)) return;
    if (from && to && wantsAutomaticResultPin(from, fromPortId, to, toPortId)) {
      toPortId = addAutomaticResultPin(from, to, shown.task.type);
      propagatePins(shown, to);
    }
    if (toPortId === AUTO_CREATE_PIN_ID) return;
    const target = findNode(shown.graph, toNodeId);
    // A data or switch input takes one wire: a new one replaces the old in the same change.
    if (target && !isExecInput(target, toPortId, nodeCatalogFor(shown.task.type))) {
      removeWhere(shown.graph.connections, (c) => c.toNodeId === toNodeId && c.toPortId === toPortId);
    }
    shown.graph.connections.push({ id: clockId("conn"), fromNodeId, fromPortId, toNodeId, toPortId });
    changed(shown.task);
  }

  function onSavedSubgraphDrop(subgraphId: string, subgraphType: string, x: number, y: number): void {
    const task = slate.shownGraph()?.task;
    if (task && subgraphType !== task.type) {
      console.warn(`Cannot drop ${subgraphType.toUpperCase()} subgraph into ${task.type.toUpperCase()} task`);
      return;
    }
    const saved = store.getSavedSubGraph(subgraphId);
    appendNode((openTask) => saved && subgraphInstance(saved, clockId(idPrefix(openTask, "sg")), { x, y }));
  }

  return {
    nodeConfig: NODE_GRAPH_CONFIG,
    nodeTypes: initialNodeTypes,
    getNodes: (): NodeRecord[] => slate.shownGraph()?.graph.nodes.map(nodeRecord) ?? [],
    getConnections: (): ConnectionRecord[] =>
      slate.shownGraph()?.graph.connections.map(connectionRecord) ?? [],
    addNode: (typeId: string, x: number, y: number): void =>
      appendNode((task) => newNode(task, typeId, x, y)),
    moveNode: (id: string, x: number, y: number): void =>
      editNode(id, (node) => {
        node.x = x;
        node.y = y;
      }),
    removeNode,
    removeConnection,
    addConnection,
    onSwitchToggle: (id: string, pinId: string, value: boolean): void =>
      editNode(id, (node) => {
        node.data.switchValues ??= {};
        node.data.switchValues[pinId] = value;
      }),
    onPinValueChange: (id: string, pinId: string, text: string): void =>
      editNode(id, (node) => {
        node.data.pinValues ??= {};
        node.data.pinValues[pinId] = text;
      }),
    connectionProblem: (fromNodeId: string, fromPinId: string, toNodeId: string, toPinId: string) => {
      const shown = slate.shownGraph();
      const from = shown && findNode(shown.graph, fromNodeId);
      const to = shown && findNode(shown.graph, toNodeId);
      return from && to
        ? wireTypeProblem(from, fromPinId, to, toPinId, nodeCatalogFor(shown.task.type))
        : undefined;
    },
    pinValueProblem: (id: string, pinId: string, text: string) => {
      const shown = slate.shownGraph();
      const node = shown && findNode(shown.graph, id);
      return node ? valueProblem(node, pinId, text, nodeCatalogFor(shown.task.type)) : undefined;
    },
    getNodeProblem: (id: string): NodeProblem | undefined => {
      const shown = slate.shownGraph();
      const node = shown && findNode(shown.graph, id);
      if (!shown || !node) return undefined;
      const nodes = new Map(shown.graph.nodes.map((each) => [each.id, each]));
      const typeProblems = nodeTypeProblems(
        node,
        nodes,
        shown.graph.connections,
        nodeCatalogFor(shown.task.type),
      );
      const shaderProblem = shaderProblems.nodeProblem(shown.task.id, slate.subgraphStack, id);
      if (typeProblems.length === 0) return shaderProblem;
      // Type problems are errors.
      const message = [...(shaderProblem ? [shaderProblem.message] : []), ...typeProblems].join("\n");
      return { message, warning: false };
    },
    onNodeDoubleClick: (id: string): void => {
      const graph = slate.shownGraph()?.graph;
      if (graph && innerGraph(findNode(graph, id))) slate.enterSubgraph(id);
    },
    getDynamicPins: (id: string) => {
      const shown = slate.shownGraph();
      const node = shown && findNode(shown.graph, id);
      return node && nodeDynamicPins(node, nodeCatalogFor(shown.task.type));
    },
    onAddPin: (id: string, isOutput: boolean): void =>
      editNode(id, (node, shown) => {
        if (addDataPin(node, isOutput)) propagatePins(shown, node);
      }),
    isNodeRenamable: (id: string): boolean => {
      const graph = slate.shownGraph()?.graph;
      return graph !== undefined && RENAMABLE_NODE_TYPES.includes(findNode(graph, id)?.type ?? "");
    },
    // Renaming a subgraph's Entry node, or the subgraph node itself, names the subgraph.
    onNodeRename: (id: string, name: string): void =>
      editNode(id, (node, shown) => {
        if (!RENAMABLE_NODE_TYPES.includes(node.type)) return;
        node.data.name = name;
        if (node.type === "subgraph_entry" && shown.parentNode) {
          shown.parentNode.data.name = name;
          slate.drawBreadcrumb();
        }
        const entry = node.type === "subgraph" ? innerEntry(node) : undefined;
        if (entry) entry.data.name = name;
      }),
    isPinRenamable: (id: string, pinId: string, isOutput: boolean): boolean => {
      const graph = slate.shownGraph()?.graph;
      const node = graph && findNode(graph, id);
      if (!node) return false;
      return isOutput
        ? isEntryType(node.type) && pinId !== "exec_out"
        : isResultType(node.type) && pinId !== "exec_in";
    },
    onPinRename: (id: string, pinId: string, isOutput: boolean, name: string): void =>
      editNode(id, (node, shown) => {
        renamePin(node, pinId, isOutput, name);
        propagatePins(shown, node);
      }),
    getCustomNodeTypes: () => {
      const task = slate.openTask();
      return task ? listCustomFunctions(task.nodeGraph) : [];
    },
    canDropVariable: (variable: Variable) => {
      const task = slate.openTask();
      return {
        canGet: task !== undefined && canAccessHeap(variable.heap, task.type, "get"),
        canSet: task !== undefined && canAccessHeap(variable.heap, task.type, "set"),
      };
    },
    onVariableDrop: (variable: Variable, x: number, y: number, mode: VariableDropMode): void =>
      appendNode((task) => variableNode(variable, mode, clockId(idPrefix(task, "var")), { x, y })),
    onSavedSubgraphDrop,
    onSubgraphVariableDrop: (variable: LocalVariable, x: number, y: number, mode: VariableDropMode): void =>
      appendNode((task) => localVariableNode(variable, mode, clockId(idPrefix(task, "sgvar")), { x, y })),
  } satisfies GraphEditorOptions;
}
