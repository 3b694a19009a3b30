// Synthetic graphs for the canvas benchmark, and timed render passes and hover tests over them.

import { GPU_NODE_CATALOG, findNodeType } from "../../../editor/catalog";
import {
  GraphEditor,
  loadNodeImage,
  NODE_GRAPH_CONFIG,
  worldPoint,
  type ConnectionRecord,
  type GraphEditorOptions,
  type NodeRecord,
} from "../../../editor/canvas";
import { median } from "./median";

/** A mix of small and tall nodes, with switches, value boxes and labels. */
const TYPES = [
  "add",
  "read",
  "make_float3",
  "branch",
  "const_float",
  "for_loop",
  "clamp",
  "write",
  "texture_read",
  "break_float4",
];
const COLUMNS = 40;

function syntheticGraph(nodeCount: number, wireCount: number) {
  const nodes: NodeRecord[] = [];
  for (let i = 0; i < nodeCount; i++) {
    nodes.push({
      id: `n${i}`,
      type: TYPES[i % TYPES.length]!,
      x: (i % COLUMNS) * 260,
      y: Math.floor(i / COLUMNS) * 220,
    });
  }
  // Wires run as they do in a drawn graph: from a node's first data output to a data input of a
  // neighbour, one to three columns on in the same row or the next.
  const reach = [1, 2, 3, COLUMNS, COLUMNS + 1, COLUMNS + 2];
  const connections: ConnectionRecord[] = [];
  for (let k = 0; connections.length < wireCount; k++) {
    const from = nodes[k % nodeCount]!;
    const to = nodes[(k + reach[(k * 5 + Math.floor(k / nodeCount)) % reach.length]!) % nodeCount]!;
    const output = findNodeType(GPU_NODE_CATALOG, from.type)!.outputs.find((p) => p.type === "data");
    const inputs = findNodeType(GPU_NODE_CATALOG, to.type)!.inputs.filter((p) => p.type === "data");
    if (!output || inputs.length === 0) continue;
    const input = inputs[k % inputs.length]!;
    connections.push({
      id: `w${k}`,
      fromNodeId: from.id,
      fromPinId: output.id,
      toNodeId: to.id,
      toPinId: input.id,
    });
  }
  return { nodes, connections };
}

async function imageReady(image: HTMLImageElement) {
  if (!image.complete)
    await new Promise((resolve) => image.addEventListener("load", resolve, { once: true }));
}

let editor: GraphEditor | null = null;
let graph: ReturnType<typeof syntheticGraph> | null = null;

/** Each step is called from the runner, which reads the main thread's CPU time around it. */
const canvasBench = {
  async mount(nodeCount: number, wireCount: number): Promise<number> {
    graph = syntheticGraph(nodeCount, wireCount);
    const shown = graph;
    const options: GraphEditorOptions = {
      nodeConfig: NODE_GRAPH_CONFIG,
      nodeTypes: GPU_NODE_CATALOG,
      getNodes: () => shown.nodes,
      getConnections: () => shown.connections,
      addNode: () => {},
      moveNode: () => {},
      onAddPin: () => {},
    };
    editor = new GraphEditor(document.getElementById("editor")!, options);
    await imageReady(loadNodeImage());
    await new Promise(requestAnimationFrame);
    return shown.connections.length;
  },

  /** Wheel steps out about the canvas's top-left corner. */
  zoomOut(steps: number): number {
    const rect = editor!.canvas.getBoundingClientRect();
    for (let i = 0; i < steps; i++) {
      editor!.canvas.dispatchEvent(
        new WheelEvent("wheel", { deltaY: 100, clientX: rect.left, clientY: rect.top, cancelable: true }),
      );
    }
    return editor!.zoom;
  },

  /** Median milliseconds of one pass, or of a pass and the filling of its pixels. */
  passes(count: number, withPixels: boolean): number {
    const ctx = editor!.canvas.getContext("2d")!;
    const times: number[] = [];
    for (let i = 0; i < count; i++) {
      const start = performance.now();
      editor!.render();
      if (withPixels) ctx.getImageData(0, 0, 1, 1); // waits for the drawing to reach the pixels
      times.push(performance.now() - start);
    }
    return median(times);
  },

  /**
   * Median milliseconds of one pointer move over the title bands of nodes on show: the whole
   * test runs, no pin lights up, so no move renders. The page's clock ticks in 0.1 ms, so moves
   * are timed in batches of 20.
   */
  hoverMoves(count: number): number {
    const rect = editor!.canvas.getBoundingClientRect();
    const moves: MouseEvent[] = [];
    for (let i = 0; i < count; i++) {
      const node = graph!.nodes[(i * 7) % 35]!;
      const p = editor!.worldToScreen(
        worldPoint(node.x + 40 + ((i * 13) % 100), node.y + 10 + ((i * 7) % 25)),
      );
      moves.push(
        new MouseEvent("mousemove", { clientX: rect.left + p.x, clientY: rect.top + p.y, bubbles: true }),
      );
    }
    const batches: number[] = [];
    for (let batch = 0; batch < count; batch += 20) {
      const start = performance.now();
      for (const move of moves.slice(batch, batch + 20)) document.dispatchEvent(move);
      batches.push((performance.now() - start) / 20);
    }
    return median(batches);
  },

  unmount(): void {
    editor?.destroy();
    editor = null;
  },
};

declare global {
  interface Window {
    canvasBench: typeof canvasBench;
  }
}

window.canvasBench = canvasBench;
