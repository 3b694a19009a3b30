// The same graph in GraphEditor and in litegraph.js, for the comparison benchmark: N "Add (+)"
// nodes (two data inputs, one output) on a 260 × 160 grid, 40 columns; wires i → i + 1 into
// the first input and, every few nodes, i → i + 2 · columns + 1 into the second (both wrapping
// round), as many as asked for. Each step is timed by the page's clock and read by the runner.

import { LGraph, LGraphCanvas, LGraphNode, LiteGraph } from "litegraph.js";
import { GPU_NODE_CATALOG } from "../../../editor/catalog";
import {
  GraphEditor,
  loadNodeImage,
  NODE_GRAPH_CONFIG,
  type ConnectionRecord,
  type GraphEditorOptions,
  type NodeRecord,
} from "../../../editor/canvas";
import { median } from "./median";

const COLUMNS = 40;
const PITCH = { x: 260, y: 160 };
/** Wheel steps from zoom 1 to the smallest zoom, 0.25 (0.9 a step, clamped). */
const STEPS_TO_QUARTER = 14;

export type Side = "volmar" | "litegraph full" | "litegraph low";

interface Wire {
  readonly from: number;
  readonly to: number;
  readonly input: 0 | 1;
}

function gridWires(nodeCount: number, wireCount: number): Wire[] {
  const wires: Wire[] = [];
  for (let i = 0; i < nodeCount && wires.length < wireCount; i++)
    wires.push({ from: i, to: (i + 1) % nodeCount, input: 0 });
  const every = Math.max(1, Math.floor(nodeCount / Math.max(1, wireCount - nodeCount)));
  for (let i = 0; i < nodeCount && wires.length < wireCount; i += every)
    wires.push({ from: i, to: (i + 2 * COLUMNS + 1) % nodeCount, input: 1 });
  return wires;
}

class BenchAdd extends LGraphNode {
  static override title = "Add (+)";
  constructor() {
    super("Add (+)");
    this.addInput("A", "number");
    this.addInput("B", "number");
    this.addOutput("Result", "number");
  }
}
LiteGraph.registerNodeType("bench/add", BenchAdd);
LiteGraph.MAX_NUMBER_OF_NODES = 10_000;

/** Draws nodes and links as litegraph does at zoom 1 or more, whatever the zoom. */
function withoutLowZoomShortcuts(canvas: LGraphCanvas): void {
  const fullDetail = <A extends unknown[]>(draw: (...args: A) => void) =>
    function (this: LGraphCanvas, ...args: A) {
      const scale = this.ds.scale;
      this.ds.scale = Math.max(scale, 1);
      try {
        draw.apply(this, args);
      } finally {
        this.ds.scale = scale;
      }
    };
  canvas.drawNode = fullDetail(LGraphCanvas.prototype.drawNode);
  canvas.drawConnections = fullDetail(LGraphCanvas.prototype.drawConnections);
}

let editor: GraphEditor | null = null;
let records: { x: number; y: number; id: string; type: string }[] = [];
let lite: { full: LGraphCanvas; low: LGraphCanvas } | null = null;

function litegraphSide(nodeCount: number, wires: Wire[]) {
  const graph = new LGraph();
  const nodes: LGraphNode[] = [];
  for (let i = 0; i < nodeCount; i++) {
    const node = LiteGraph.createNode("bench/add")!;
    node.pos = [(i % COLUMNS) * PITCH.x, Math.floor(i / COLUMNS) * PITCH.y];
    graph.add(node);
    nodes.push(node);
  }
  for (const wire of wires) nodes[wire.from]!.connect(0, nodes[wire.to]!, wire.input);
  const element = document.getElementById("litegraph") as HTMLCanvasElement;
  const make = () => {
    const canvas = new LGraphCanvas(element, graph, { skip_render: true });
    canvas.background_image = null as unknown as string;
    canvas.show_info = false;
    return canvas;
  };
  const full = make();
  withoutLowZoomShortcuts(full);
  return { full, low: make() };
}

function timeFrame(draw: () => void, ctx: CanvasRenderingContext2D): number {
  const start = performance.now();
  draw();
  ctx.getImageData(0, 0, 1, 1); // waits for the drawing to reach the pixels
  return performance.now() - start;
}

const volmarContext = () => editor!.canvas.getContext("2d")!;

function wheel(deltaY: number, at: { x: number; y: number }): void {
  editor!.canvas.dispatchEvent(
    new WheelEvent("wheel", { deltaY, clientX: at.x, clientY: at.y, cancelable: true }),
  );
}

function pointer(type: string, x: number, y: number, button: number): MouseEvent {
  return new MouseEvent(type, { clientX: x, clientY: y, button, buttons: 1 << button, bubbles: true });
}

const canvasCompare = {
  async mount(nodeCount: number, wireCount: number): Promise<number> {
    const wires = gridWires(nodeCount, wireCount);
    records = Array.from({ length: nodeCount }, (_, i) => ({
      id: `n${i}`,
      type: "add",
      x: (i % COLUMNS) * PITCH.x,
      y: Math.floor(i / COLUMNS) * PITCH.y,
    }));
    const connections: ConnectionRecord[] = wires.map((wire, k) => ({
      id: `w${k}`,
      fromNodeId: `n${wire.from}`,
      fromPinId: "result",
      toNodeId: `n${wire.to}`,
      toPinId: wire.input === 0 ? "a" : "b",
    }));
    const byId = new Map(records.map((record) => [record.id, record]));
    const options: GraphEditorOptions = {
      nodeConfig: NODE_GRAPH_CONFIG,
      nodeTypes: GPU_NODE_CATALOG,
      getNodes: () => records as readonly NodeRecord[],
      getConnections: () => connections,
      addNode: () => {},
      // The store moves records in place; so does this owner.
      moveNode: (id, x, y) => Object.assign(byId.get(id)!, { x, y }),
    };
    editor = new GraphEditor(document.getElementById("editor")!, options);
    lite = litegraphSide(nodeCount, wires);
    const image = loadNodeImage();
    if (!image.complete)
      await new Promise((resolve) => image.addEventListener("load", resolve, { once: true }));
    await new Promise(requestAnimationFrame);
    return wires.length;
  },

  /** Zoom 1, or 0.25 about the top-left corner, with the origin at the corner, in both editors. */
  view(quarter: boolean): void {
    editor!.resetView();
    const rect = editor!.canvas.getBoundingClientRect();
    if (quarter) for (let i = 0; i < STEPS_TO_QUARTER; i++) wheel(100, { x: rect.left, y: rect.top });
    for (const canvas of [lite!.full, lite!.low]) {
      canvas.ds.scale = quarter ? 0.25 : 1;
      canvas.ds.offset = [0, 0];
    }
  },

  /** Page-clock milliseconds of each of `count` passes plus pixels. */
  frames(side: Side, count: number): number[] {
    const times: number[] = [];
    for (let i = 0; i < count; i++) {
      if (side === "volmar") times.push(timeFrame(() => editor!.render(), volmarContext()));
      else {
        const canvas = side === "litegraph full" ? lite!.full : lite!.low;
        times.push(timeFrame(() => canvas.draw(true, true), canvas.ctx));
      }
    }
    return times;
  },

  /** Median of pointer moves while dragging the node nearest the canvas's middle, one pixel each. */
  dragMoves(count: number): number {
    const rect = editor!.canvas.getBoundingClientRect();
    const middle = editor!.screenToWorld({ x: rect.width / 2, y: rect.height / 2 } as never);
    const index =
      Math.round(middle.y / PITCH.y) * COLUMNS + Math.min(COLUMNS - 1, Math.round(middle.x / PITCH.x));
    const node = records[index]!;
    const title = editor!.worldToScreen({ x: node.x + 60, y: node.y + 12 } as never);
    const x = rect.left + title.x;
    const y = rect.top + title.y;
    editor!.canvas.dispatchEvent(pointer("mousedown", x, y, 0));
    const times: number[] = [];
    for (let i = 1; i <= count; i++)
      times.push(
        timeFrame(() => document.dispatchEvent(pointer("mousemove", x + i, y + (i % 2), 0)), volmarContext()),
      );
    document.dispatchEvent(pointer("mouseup", x + count, y, 0));
    return median(times);
  },

  /** Median of middle-button pan steps of three pixels, pressed over empty canvas. */
  panSteps(count: number): number {
    const rect = editor!.canvas.getBoundingClientRect();
    // Beside a node of the second row and column, where a press on a node would drag it instead.
    const gap = editor!.worldToScreen({ x: 2 * PITCH.x - 20, y: PITCH.y + 20 } as never);
    const x = Math.round(rect.left + gap.x);
    const y = Math.round(rect.top + gap.y);
    editor!.canvas.dispatchEvent(pointer("mousedown", x, y, 1));
    const times: number[] = [];
    for (let i = 1; i <= count; i++)
      times.push(
        timeFrame(
          () => document.dispatchEvent(pointer("mousemove", x - 3 * i, y - 2 * i, 1)),
          volmarContext(),
        ),
      );
    document.dispatchEvent(pointer("mouseup", x, y, 1));
    return median(times);
  },

  /**
   * Median of one frame per wheel step from zoom 1 out to 0.25 and back: the first frame after
   * a step with the wheel turning on, or after it rested since the step before; or the sharp
   * frame a resting wheel draws after each step (at zooms drawn for the first time, unless the
   * same steps were made before).
   */
  async zoomSteps(measure: "turning" | "resting" | "sharp"): Promise<number> {
    const rect = editor!.canvas.getBoundingClientRect();
    const at = { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 };
    const ctx = volmarContext();
    const times: number[] = [];
    editor!.resetView();
    for (const deltaY of [100, -100])
      for (let i = 0; i < STEPS_TO_QUARTER - 1; i++) {
        const first = timeFrame(() => wheel(deltaY, at), ctx);
        if (measure === "sharp") times.push(timeFrame(() => editor!.render(), ctx));
        else times.push(first);
        while (measure === "resting" && !editor!.showsSharpFrame)
          await new Promise((resolve) => setTimeout(resolve, 10));
      }
    editor!.render();
    return median(times);
  },

  unmount(): void {
    editor?.destroy();
    editor = null;
    lite = null;
  },
};

declare global {
  interface Window {
    canvasCompare: typeof canvasCompare;
  }
}

window.canvasCompare = canvasCompare;
