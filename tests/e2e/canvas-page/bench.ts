// Renders synthetic graphs and times one render pass and one hover test per pointer move.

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

export interface BenchFigures {
  nodes: number;
  wires: number;
  view: string;
  /** The pass's own work: the drawing calls, with the pixels filled in later. */
  passMs: number;
  /** The pass and the filling of its pixels. */
  renderMs: number;
  hoverMs: number;
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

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

async function run(nodeCount: number, wireCount: number): Promise<BenchFigures[]> {
  const graph = syntheticGraph(nodeCount, wireCount);
  const options: GraphEditorOptions = {
    nodeConfig: NODE_GRAPH_CONFIG,
    nodeTypes: GPU_NODE_CATALOG,
    getNodes: () => graph.nodes,
    getConnections: () => graph.connections,
    addNode: () => {},
    moveNode: () => {},
    onAddPin: () => {},
  };
  const container = document.getElementById("editor")!;
  const editor = new GraphEditor(container, options);
  await imageReady(loadNodeImage());
  await new Promise(requestAnimationFrame);
  const ctx = editor.canvas.getContext("2d")!;
  const rect = editor.canvas.getBoundingClientRect();
  const figures: BenchFigures[] = [];

  // Zoom 1 shows a part of the graph; zoom 0.25 shows as much of it as the editor can.
  for (const [view, wheelSteps] of [
    ["zoom 1", 0],
    ["zoom 0.25", 14],
  ] as const) {
    for (let i = 0; i < wheelSteps; i++) {
      editor.canvas.dispatchEvent(
        new WheelEvent("wheel", { deltaY: 100, clientX: rect.left, clientY: rect.top, cancelable: true }),
      );
    }
    const passes: number[] = [];
    const renders: number[] = [];
    for (let i = 0; i < 60; i++) {
      const start = performance.now();
      editor.render();
      const drawn = performance.now();
      ctx.getImageData(0, 0, 1, 1); // waits for the drawing to reach the pixels
      passes.push(drawn - start);
      renders.push(performance.now() - start);
    }
    // Moves over the title bands of visible nodes: the whole test runs, no pin lights up, so
    // no move renders. The page's clock ticks in 0.1 ms, so moves are timed in batches of 20.
    const moves: MouseEvent[] = [];
    for (let i = 0; i < 400; i++) {
      const node = graph.nodes[(i * 7) % 35]!;
      const p = editor.worldToScreen(
        worldPoint(node.x + 40 + ((i * 13) % 100), node.y + 10 + ((i * 7) % 25)),
      );
      moves.push(
        new MouseEvent("mousemove", { clientX: rect.left + p.x, clientY: rect.top + p.y, bubbles: true }),
      );
    }
    const hovers: number[] = [];
    for (let batch = 0; batch < 20; batch++) {
      const start = performance.now();
      for (const move of moves.slice(batch * 20, batch * 20 + 20)) document.dispatchEvent(move);
      hovers.push((performance.now() - start) / 20);
    }
    figures.push({
      nodes: nodeCount,
      wires: graph.connections.length,
      view,
      passMs: median(passes),
      renderMs: median(renders),
      hoverMs: median(hovers),
    });
  }
  editor.destroy();
  return figures;
}

declare global {
  interface Window {
    runCanvasBenchmark: () => Promise<BenchFigures[]>;
  }
}

window.runCanvasBenchmark = async () => [...(await run(1000, 2000)), ...(await run(3000, 3600))];
