// A page with graph editors over in-memory owners that record every call, for browser tests.

import { GPU_NODE_CATALOG, TASK_TYPES, type NodeTypeDefinition } from "../../../editor/catalog";
import {
  createNodePreview,
  dragManager,
  GraphEditor,
  loadNodeImage,
  NODE_GRAPH_CONFIG,
  TASK_GRAPH_CONFIG,
  worldPoint,
  type ConnectionRecord,
  type DragItem,
  type DynamicPins,
  type GraphEditorOptions,
} from "../../../editor/canvas";

export interface TestNode {
  id: string;
  type: string;
  x: number;
  y: number;
  name?: string;
  switchValues?: Record<string, boolean>;
  pinValues?: Record<string, string>;
  /** Served through getDynamicPins. */
  pins?: DynamicPins;
}

export interface EditorSetup {
  graph?: "node" | "task";
  nodes?: TestNode[];
  connections?: ConnectionRecord[];
  /** Options left out of the record. */
  omit?: string[];
  /** The owner redraws the editor whenever a node moves, as the app's store listeners do. */
  redrawOnMove?: boolean;
}

export type Call = [string, ...unknown[]];

/** A custom type whose name would be markup if it were ever parsed as such. */
const CUSTOM_TYPE: NodeTypeDefinition = {
  id: "custom_subgraph_x",
  name: "<b>Blur</b>",
  category: "Custom Functions",
  indicatorColor: "#8b5cf6",
  inputs: [{ id: "exec_in", name: "Execute", type: "exec" }],
  outputs: [{ id: "exec_out", name: "Execute", type: "exec" }],
};

class RecordingOwner {
  readonly calls: Call[] = [];
  readonly nodes: TestNode[];
  readonly connections: ConnectionRecord[];
  readonly options: GraphEditorOptions;
  private seq = 0;
  /** Draws the owner's editor anew. */
  redraw = () => {};

  constructor(setup: EditorSetup) {
    this.nodes = structuredClone(setup.nodes ?? []);
    this.connections = structuredClone(setup.connections ?? []);
    const record =
      (name: string) =>
      (...args: unknown[]) =>
        void this.calls.push([name, ...args]);
    const node = (id: string) => this.nodes.find((n) => n.id === id);
    const options: GraphEditorOptions = {
      nodeConfig: setup.graph === "task" ? TASK_GRAPH_CONFIG : NODE_GRAPH_CONFIG,
      nodeTypes: setup.graph === "task" ? TASK_TYPES : GPU_NODE_CATALOG,
      getNodes: () => this.nodes,
      getConnections: () => this.connections,
      getDynamicPins: (id) => node(id)?.pins,
      addNode: (type, x, y) => {
        record("addNode")(type, x, y);
        this.nodes.push({ id: `new${++this.seq}`, type, x, y });
      },
      moveNode: (id, x, y) => {
        record("moveNode")(id, x, y);
        Object.assign(node(id)!, { x, y });
        if (setup.redrawOnMove) this.redraw();
      },
      removeNode: (id) => {
        record("removeNode")(id);
        this.nodes.splice(this.nodes.indexOf(node(id)!), 1);
      },
      addConnection: (from, fromPin, to, toPin) => {
        record("addConnection")(from, fromPin, to, toPin);
        this.connections.push({
          id: `${from}.${fromPin}>${to}.${toPin}`,
          fromNodeId: from,
          fromPinId: fromPin,
          toNodeId: to,
          toPinId: toPin,
        });
      },
      removeConnection: (id) => {
        record("removeConnection")(id);
        this.connections.splice(
          this.connections.findIndex((c) => c.id === id),
          1,
        );
      },
      onNodeDoubleClick: record("onNodeDoubleClick"),
      onSwitchToggle: (id, pin, value) => {
        record("onSwitchToggle")(id, pin, value);
        const target = node(id)!;
        target.switchValues = { ...target.switchValues, [pin]: value };
      },
      onPinValueChange: (id, pin, value) => {
        record("onPinValueChange")(id, pin, value);
        const target = node(id)!;
        target.pinValues = { ...target.pinValues, [pin]: value };
      },
      onAddPin: record("onAddPin"),
      onNodeRename: (id, name) => {
        record("onNodeRename")(id, name);
        node(id)!.name = name;
      },
      isNodeRenamable: (id) => node(id)?.type === "subgraph_entry",
      onPinRename: record("onPinRename"),
      isPinRenamable: (id, pin) => node(id)?.type === "subgraph_entry" && pin !== "exec_out",
      getCustomNodeTypes: () => [CUSTOM_TYPE],
      onVariableDrop: (variable, x, y, mode) => record("onVariableDrop")(variable.name, x, y, mode),
      onSubgraphVariableDrop: (variable, x, y, mode) =>
        record("onSubgraphVariableDrop")(variable.name, x, y, mode),
      onSavedSubgraphDrop: record("onSavedSubgraphDrop"),
      // Upload variables may only be read here, default ones only written, readback ones neither.
      canDropVariable: (variable) => ({
        canGet: variable.heap === "upload",
        canSet: variable.heap === "default",
      }),
      onSelectionChange: (ids) => record("onSelectionChange")([...ids]),
    };
    for (const name of setup.omit ?? []) delete (options as unknown as Record<string, unknown>)[name];
    this.options = options;
  }
}

const image = loadNodeImage();
const mounted: { owner: RecordingOwner; editor: GraphEditor }[] = [];

function mount(container: string, setup: EditorSetup) {
  const owner = new RecordingOwner(setup);
  const editor = new GraphEditor(document.getElementById(container)!, owner.options);
  owner.redraw = () => editor.render();
  mounted.push({ owner, editor });
  return mounted.length - 1;
}

function addPaletteItem(label: string, item: DragItem, title: string, outputName: string) {
  const element = document.createElement("div");
  element.textContent = label;
  element.dataset.drag = label;
  element.addEventListener("mousedown", (event) => {
    event.preventDefault();
    dragManager.startDrag(event, item, createNodePreview(title, outputName, image));
  });
  document.getElementById("palette")!.append(element);
}

addPaletteItem(
  "upload",
  { type: "variable", payload: { id: "v1", name: "positions", type: "float", heap: "upload" } },
  "Get",
  "positions",
);
addPaletteItem(
  "default",
  { type: "variable", payload: { id: "v2", name: "particles", type: "float", heap: "default" } },
  "Get",
  "particles",
);
addPaletteItem(
  "readback",
  { type: "variable", payload: { id: "v3", name: "results", type: "float", heap: "readback" } },
  "Get",
  "results",
);
addPaletteItem(
  "subgraph",
  { type: "saved_subgraph", payload: { id: "s1", name: "Blur", subgraphType: "gpu" } },
  "SubGraph",
  "Blur",
);
addPaletteItem("other", { type: "buffer", payload: {} }, "Buffer", "buffer");

const canvasTest = {
  mount,
  image,
  editor: (index = 0) => mounted[index]!.editor,
  calls: (index = 0) => mounted[index]!.owner.calls,
  clearCalls: () => mounted.forEach(({ owner }) => owner.calls.splice(0)),
  nodes: (index = 0) => mounted[index]!.owner.nodes,
  connections: (index = 0) => mounted[index]!.owner.connections,
  view: (index = 0) => {
    const editor = mounted[index]!.editor;
    return { zoom: editor.zoom, panX: editor.panX, panY: editor.panY };
  },
  selection: (index = 0) => [...mounted[index]!.editor.selectedNodeIds],
  /** Viewport position of a world point. */
  toViewport: (x: number, y: number, index = 0) => {
    const editor = mounted[index]!.editor;
    const rect = editor.canvas.getBoundingClientRect();
    const p = editor.worldToScreen(worldPoint(x, y));
    return { x: rect.left + p.x, y: rect.top + p.y };
  },
  /** The whole backing store: RGBA rows, base64 encoded. */
  snapshot: (index = 0) => {
    const canvas = mounted[index]!.editor.canvas;
    const data = canvas.getContext("2d")!.getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = "";
    for (let at = 0; at < data.length; at += 0x8000)
      binary += String.fromCharCode(...data.subarray(at, at + 0x8000));
    return { width: canvas.width, height: canvas.height, rgba: btoa(binary) };
  },
  /** RGBA of the canvas pixel under a viewport position. */
  pixel: (x: number, y: number, index = 0) => {
    const canvas = mounted[index]!.editor.canvas;
    const rect = canvas.getBoundingClientRect();
    const ratio = canvas.width / rect.width;
    const ctx = canvas.getContext("2d")!;
    return [
      ...ctx.getImageData(Math.floor((x - rect.left) * ratio), Math.floor((y - rect.top) * ratio), 1, 1).data,
    ];
  },
};

declare global {
  interface Window {
    canvasTest: typeof canvasTest;
  }
}
window.canvasTest = canvasTest;
