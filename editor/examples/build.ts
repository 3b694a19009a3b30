// The example projects as graphs built from the node catalog, so every pin they name exists.
// `scripts/make-examples.sh` writes them as stored project files under assets/examples/; the
// examples test checks the committed files still equal what this builds.

import { createNodeRecord, findNodeType, GPU_NODE_CATALOG } from "../catalog";
import { nodeSize } from "../canvas/layout";
import { NODE_GRAPH_CONFIG } from "../canvas/config";
import { createEntryTask } from "../model/templates";
import type {
  GraphNode,
  NodeConnection,
  NodeGraph,
  SavedSubGraph,
  SlateContent,
  Variable,
  VariableType,
} from "../model/types";
import { variableNode } from "../workspace/slates/node-factory";
import { subgraphInstance } from "../workspace/slates/subgraph-instances";
import { EXAMPLES, type ExampleId } from "./list";

const COLUMN_PITCH = 280;
const ROW_GAP = 40;
const ORIGIN = { x: 60, y: 60 };

/** A node's pin: node id and pin id. */
type Pin = readonly [string, string];

/**
 * A node graph laid out in columns: each node goes below the last one of its column, so
 * nothing overlaps; a wire names pins the catalog (or the saved subgraph) gives the node.
 */
class GraphBuilder {
  readonly nodes: GraphNode[] = [];
  readonly connections: NodeConnection[] = [];
  private readonly columnBottoms: number[] = [];

  /** A catalog node in `column` with typed values on pins that show a value box. */
  node(id: string, type: string, column: number, values: Record<string, string> = {}): string {
    const definition = findNodeType(GPU_NODE_CATALOG, type);
    if (!definition) throw new Error(`no node type ${type}`);
    const record = createNodeRecord(
      definition,
      id,
      this.place(column, nodeSize(definition.inputs, definition.outputs, NODE_GRAPH_CONFIG).height),
    );
    for (const pin of Object.keys(values)) {
      const shown = [...definition.inputs, ...definition.outputs].some((p) => p.id === pin && p.hasInput);
      if (!shown) throw new Error(`${type} has no value box ${pin}`);
    }
    if (Object.keys(values).length > 0) record.data.pinValues = { ...values };
    return this.add(record);
  }

  /** A variable's Get or Set node, as dropping it from the panel makes it. */
  variable(id: string, mode: "get" | "set", column: number, variable: Variable): string {
    return this.adopt(variableNode(variable, mode, id, { x: 0, y: 0 }), column);
  }

  /** An instance of a saved subgraph. */
  instance(id: string, saved: SavedSubGraph, column: number): string {
    return this.adopt(subgraphInstance(saved, id, { x: 0, y: 0 }), column);
  }

  /** A node made elsewhere (a template, the panel's drop), moved into `column`. */
  adopt(node: GraphNode, column: number): string {
    const height = nodeSize(
      node.inputs.map(definitionOf),
      node.outputs.map(definitionOf),
      NODE_GRAPH_CONFIG,
    ).height;
    return this.add({ ...node, ...this.place(column, height) });
  }

  wire([fromNodeId, fromPortId]: Pin, [toNodeId, toPortId]: Pin): void {
    if (!this.find(fromNodeId).outputs.some((pin) => pin.id === fromPortId))
      throw new Error(`${fromNodeId} has no output ${fromPortId}`);
    if (!this.find(toNodeId).inputs.some((pin) => pin.id === toPortId))
      throw new Error(`${toNodeId} has no input ${toPortId}`);
    const id = `conn_${this.connections.length + 1}`;
    this.connections.push({ id, fromNodeId, fromPortId, toNodeId, toPortId });
  }

  graph(): NodeGraph {
    return { nodes: this.nodes, connections: this.connections };
  }

  private place(column: number, height: number): { x: number; y: number } {
    const y = this.columnBottoms[column] ?? ORIGIN.y;
    this.columnBottoms[column] = y + height + ROW_GAP;
    return { x: ORIGIN.x + column * COLUMN_PITCH, y };
  }

  private add(node: GraphNode): string {
    if (this.nodes.some((other) => other.id === node.id)) throw new Error(`two nodes ${node.id}`);
    this.nodes.push(node);
    return node.id;
  }

  private find(id: string): GraphNode {
    const node = this.nodes.find((candidate) => candidate.id === id);
    if (!node) throw new Error(`no node ${id}`);
    return node;
  }
}

/** What the layout needs of a stored pin. */
function definitionOf(pin: { id: string; name: string; type: string }) {
  return { id: pin.id, name: pin.name, type: pin.type === "exec" ? ("exec" as const) : ("data" as const) };
}

const TASK_ID = "task-1";

/** A slate with its entry task and one GPU task drawn by `draw`. */
function gpuSlate(
  name: string,
  draw: (graph: GraphBuilder) => void,
  extras: { variables?: Variable[]; subgraphs?: SavedSubGraph[] } = {},
): SlateContent {
  const graph = new GraphBuilder();
  draw(graph);
  return {
    name,
    taskGraph: {
      tasks: [
        createEntryTask("1"),
        {
          id: TASK_ID,
          name,
          type: "gpu",
          position: { x: 420, y: 380 },
          nodeGraph: graph.graph(),
          timing: "runtime",
          hasTransfer: false,
        },
      ],
      connections: [],
    },
    variables: extras.variables ?? [],
    subgraphs: extras.subgraphs ?? [],
  };
}

/** Entry and result of the task, the entry first in column 0, the result in `lastColumn`. */
function taskEnds(graph: GraphBuilder, lastColumn: number): { entry: string; result: string } {
  const entry = graph.node(`${TASK_ID}_entry`, "gpu_task_entry", 0);
  const result = graph.node(`${TASK_ID}_result`, "gpu_task_result", lastColumn);
  return { entry, result };
}

/** Write Pixel at this thread's pixel; `color` is the pin giving its colour. */
function writePixel(graph: GraphBuilder, column: number, color: Pin): void {
  const thread = graph.node("pixel", "thread_id", column - 1);
  const write = graph.node("write", "write_pixel", column);
  graph.wire([thread, "x"], [write, "x"]);
  graph.wire([thread, "y"], [write, "y"]);
  graph.wire(color, [write, "color"]);
}

/** A float3 pin made opaque: Break Float3 into Make Color with alpha 1. */
function opaque(graph: GraphBuilder, column: number, rgb: Pin): Pin {
  const parts = graph.node("rgb", "break_float3", column);
  const color = graph.node("color", "make_color", column + 1, { a: "1.0" });
  graph.wire(rgb, [parts, "vec"]);
  for (const channel of ["x", "y", "z"] as const) {
    graph.wire([parts, channel], [color, { x: "r", y: "g", z: "b" }[channel]]);
  }
  return [color, "color"];
}

/** 0.5 + 0.5 × cos(`phase` + offsets): a smooth rainbow palette of one number, as a float3. */
function palette(graph: GraphBuilder, column: number, phase: Pin): Pin {
  const offsets = graph.node("offsets", "make_float3", column, { x: "0.0", y: "2.1", z: "4.2" });
  const shifted = graph.node("shift", "add", column + 1);
  const wave = graph.node("wave", "cos", column + 2);
  const rgb = graph.node("palette", "lerp", column + 3, { a: "0.5", b: "1.0" });
  graph.wire(phase, [shifted, "a"]);
  graph.wire([offsets, "result"], [shifted, "b"]);
  graph.wire([shifted, "result"], [wave, "x"]);
  // Lerp from 0.5 to 1 by the wave is 0.5 + 0.5 × wave.
  graph.wire([wave, "result"], [rgb, "t"]);
  return [rgb, "result"];
}

/** The picture's UV scaled to square pixels (x from 0 to 4/3 on a 4:3 output, y 0 to 1). */
function squareUv(graph: GraphBuilder, column: number): Pin {
  const uv = graph.node("uv", "uv", column);
  const aspect = graph.node("aspect", "make_float2", column, { x: "1.333", y: "1.0" });
  const scaled = graph.node("square", "multiply", column + 1);
  graph.wire([uv, "uv"], [scaled, "a"]);
  graph.wire([aspect, "result"], [scaled, "b"]);
  return [scaled, "result"];
}

const variable = (id: string, name: string, type: VariableType): Variable => ({
  id,
  name,
  type,
  heap: "default",
});

const SOFT_DISC: SavedSubGraph = softDisc();

/** A saved subgraph: 1 inside a disc of Radius around Centre, fading out over its rim. */
function softDisc(): SavedSubGraph {
  const id = "subgraph-soft-disc";
  const graph = new GraphBuilder();
  const argumentsList = [
    { id: "arg-point", name: "Point", type: "float2" as const },
    { id: "arg-centre", name: "Centre", type: "float2" as const },
    { id: "arg-radius", name: "Radius", type: "float" as const },
  ];
  const entry = graph.adopt(
    {
      id: `${id}_entry`,
      type: "subgraph_entry",
      x: 0,
      y: 0,
      inputs: [],
      outputs: [
        { id: "exec_out", name: "Execute", type: "exec", isInput: false },
        ...argumentsList.map((argument, i) => ({
          id: `data_out_${i}`,
          name: argument.name,
          type: argument.type,
          isInput: false,
        })),
      ],
      data: {
        name: "Entry",
        additionalOutputs: argumentsList.map((argument, i) => ({
          id: `data_out_${i}`,
          name: argument.name,
          type: "data" as const,
          dataType: argument.type,
        })),
      },
    },
    0,
  );
  const distance = graph.node("distance", "distance", 1);
  const rim = graph.node("rim", "subtract", 1);
  const edge = graph.node("edge", "smoothstep", 2);
  const result = graph.adopt(
    {
      id: `${id}_result`,
      type: "subgraph_result",
      x: 0,
      y: 0,
      inputs: [
        { id: "exec_in", name: "Execute", type: "exec", isInput: true },
        { id: "data_in_0", name: "Shade", type: "any", isInput: true },
      ],
      outputs: [],
      data: {
        name: "Result",
        additionalInputs: [{ id: "data_in_0", name: "Shade", type: "data", dataType: "any" }],
      },
    },
    3,
  );
  const width = graph.node("rim_width", "const_float", 0, { value: "0.02" });
  graph.wire([entry, "exec_out"], [result, "exec_in"]);
  graph.wire([entry, "data_out_0"], [distance, "a"]);
  graph.wire([entry, "data_out_1"], [distance, "b"]);
  graph.wire([entry, "data_out_2"], [rim, "a"]);
  graph.wire([width, "value"], [rim, "b"]);
  // Edge 0 above Edge 1: 1 inside the rim, 0 outside.
  graph.wire([entry, "data_out_2"], [edge, "edge0"]);
  graph.wire([rim, "result"], [edge, "edge1"]);
  graph.wire([distance, "result"], [edge, "x"]);
  graph.wire([edge, "result"], [result, "data_in_0"]);
  return {
    id,
    name: "Soft Disc",
    type: "gpu",
    arguments: argumentsList,
    outputs: [{ id: "shade", name: "Shade", type: "float" }],
    nodeGraph: graph.graph(),
    createdAt: "2026-01-01T00:00:00.000Z",
    modifiedAt: "2026-01-01T00:00:00.000Z",
  };
}

const BUILDERS: Record<ExampleId, () => SlateContent> = {
  gradient: () =>
    gpuSlate("Gradient", (graph) => {
      taskEnds(graph, 3);
      const uv = graph.node("uv", "uv", 0);
      const parts = graph.node("parts", "break_float2", 1);
      const color = graph.node("color", "make_color", 2, { b: "0.5", a: "1.0" });
      graph.wire([uv, "uv"], [parts, "vec"]);
      graph.wire([parts, "x"], [color, "r"]);
      graph.wire([parts, "y"], [color, "g"]);
      writePixel(graph, 3, [color, "color"]);
    }),

  circle: () =>
    gpuSlate("Circle", (graph) => {
      taskEnds(graph, 5);
      const point = squareUv(graph, 0);
      const distance = graph.node("distance", "distance", 2, { b: "float2(0.667, 0.5)" });
      const inside = graph.node("inside", "step", 3, { x: "0.3" });
      const color = graph.node("color", "lerp", 4, {
        a: "float4(0.1, 0.1, 0.2, 1.0)",
        b: "float4(1.0, 0.8, 0.2, 1.0)",
      });
      graph.wire(point, [distance, "a"]);
      graph.wire([distance, "result"], [inside, "edge"]);
      graph.wire([inside, "result"], [color, "t"]);
      writePixel(graph, 5, [color, "result"]);
    }),

  checkerboard: () =>
    gpuSlate("Checkerboard", (graph) => {
      taskEnds(graph, 9);
      const uv = graph.node("uv", "uv", 0);
      const squares = graph.node("squares", "make_float2", 0, { x: "8.0", y: "6.0" });
      const scaled = graph.node("scaled", "multiply", 1);
      const cells = graph.node("cells", "floor", 2);
      const parts = graph.node("parts", "break_float2", 3);
      const sum = graph.node("sum", "add", 4);
      const half = graph.node("half", "const_float", 4, { value: "0.5" });
      const halved = graph.node("halved", "multiply", 5);
      const odd = graph.node("odd", "frac", 6);
      const color = graph.node("color", "lerp", 8, {
        a: "float4(0.95, 0.95, 0.9, 1.0)",
        b: "float4(0.15, 0.15, 0.2, 1.0)",
      });
      graph.wire([uv, "uv"], [scaled, "a"]);
      graph.wire([squares, "result"], [scaled, "b"]);
      graph.wire([scaled, "result"], [cells, "x"]);
      graph.wire([cells, "result"], [parts, "vec"]);
      graph.wire([parts, "x"], [sum, "a"]);
      graph.wire([parts, "y"], [sum, "b"]);
      graph.wire([sum, "result"], [halved, "a"]);
      graph.wire([half, "value"], [halved, "b"]);
      // Frac of half the cell sum: 0 on even cells, 0.5 on odd ones; ×2 through Lerp's weight.
      const twice = graph.node("twice", "step", 7, { edge: "0.25" });
      graph.wire([halved, "result"], [odd, "x"]);
      graph.wire([odd, "result"], [twice, "x"]);
      graph.wire([twice, "result"], [color, "t"]);
      writePixel(graph, 9, [color, "result"]);
    }),

  "colour-wheel": () =>
    gpuSlate("Colour Wheel", (graph) => {
      taskEnds(graph, 11);
      const uv = graph.node("uv", "uv", 0);
      const centre = graph.node("centre", "make_float2", 0, { x: "0.5", y: "0.5" });
      const offset = graph.node("offset", "subtract", 1);
      const parts = graph.node("parts", "break_float2", 2);
      const angle = graph.node("angle", "atan2", 3);
      const rgb = palette(graph, 4, [angle, "result"]);
      const radius = graph.node("radius", "length", 3);
      const fade = graph.node("fade", "smoothstep", 4, { edge0: "0.0", edge1: "0.45" });
      const white = graph.node("white", "make_float3", 7, { x: "1.0", y: "1.0", z: "1.0" });
      const blend = graph.node("blend", "lerp", 8);
      graph.wire([uv, "uv"], [offset, "a"]);
      graph.wire([centre, "result"], [offset, "b"]);
      graph.wire([offset, "result"], [parts, "vec"]);
      graph.wire([parts, "y"], [angle, "y"]);
      graph.wire([parts, "x"], [angle, "x"]);
      graph.wire([offset, "result"], [radius, "v"]);
      graph.wire([radius, "result"], [fade, "x"]);
      graph.wire([white, "result"], [blend, "a"]);
      graph.wire(rgb, [blend, "b"]);
      graph.wire([fade, "result"], [blend, "t"]);
      writePixel(graph, 11, opaque(graph, 9, [blend, "result"]));
    }),

  plasma: () =>
    gpuSlate("Plasma", (graph) => {
      taskEnds(graph, 12);
      const uv = graph.node("uv", "uv", 0);
      const zoom = graph.node("zoom", "const_float", 0, { value: "8.0" });
      const time = graph.node("time", "time", 0);
      const scaled = graph.node("scaled", "multiply", 1);
      const moving = graph.node("moving", "add", 2);
      const waves = graph.node("waves", "sin", 3);
      const parts = graph.node("parts", "break_float2", 4);
      const sum = graph.node("sum", "add", 5);
      const rgb = palette(graph, 6, [sum, "result"]);
      graph.wire([uv, "uv"], [scaled, "a"]);
      graph.wire([zoom, "value"], [scaled, "b"]);
      graph.wire([scaled, "result"], [moving, "a"]);
      graph.wire([time, "seconds"], [moving, "b"]);
      graph.wire([moving, "result"], [waves, "x"]);
      graph.wire([waves, "result"], [parts, "vec"]);
      graph.wire([parts, "x"], [sum, "a"]);
      graph.wire([parts, "y"], [sum, "b"]);
      writePixel(graph, 12, opaque(graph, 10, rgb));
    }),

  ripples: () =>
    gpuSlate("Ripples", (graph) => {
      taskEnds(graph, 8);
      const uv = graph.node("uv", "uv", 0);
      const size = graph.node("size", "resolution", 0);
      const mouse = graph.node("mouse", "mouse", 0);
      const pixel = graph.node("pixel_place", "multiply", 1);
      const distance = graph.node("distance", "distance", 2);
      const spacing = graph.node("spacing", "const_float", 2, { value: "0.15" });
      const time = graph.node("time", "time", 2);
      const rings = graph.node("rings", "multiply", 3);
      const outwards = graph.node("outwards", "subtract", 4);
      const wave = graph.node("wave", "sin", 5);
      const color = graph.node("color", "lerp", 7, {
        a: "float4(0.0, 0.1, 0.3, 1.0)",
        b: "float4(0.6, 0.9, 1.0, 1.0)",
      });
      const level = graph.node("level", "smoothstep", 6, { edge0: "-1.0", edge1: "1.0" });
      graph.wire([uv, "uv"], [pixel, "a"]);
      graph.wire([size, "size"], [pixel, "b"]);
      graph.wire([pixel, "result"], [distance, "a"]);
      graph.wire([mouse, "position"], [distance, "b"]);
      graph.wire([distance, "result"], [rings, "a"]);
      graph.wire([spacing, "value"], [rings, "b"]);
      graph.wire([rings, "result"], [outwards, "a"]);
      graph.wire([time, "seconds"], [outwards, "b"]);
      graph.wire([outwards, "result"], [wave, "x"]);
      graph.wire([wave, "result"], [level, "x"]);
      graph.wire([level, "result"], [color, "t"]);
      writePixel(graph, 8, [color, "result"]);
    }),

  mandelbrot: () => {
    const zx = variable("var-zx", "zx", "float");
    const zy = variable("var-zy", "zy", "float");
    const count = variable("var-count", "count", "int");
    const nextX = variable("var-next-x", "next_x", "float");
    return gpuSlate(
      "Mandelbrot",
      (graph) => {
        const { entry } = taskEnds(graph, 18);
        // Where this pixel lies on the complex plane: c = uv × span + corner.
        const uv = graph.node("uv", "uv", 0);
        const span = graph.node("span", "make_float2", 0, { x: "3.2", y: "2.4" });
        const corner = graph.node("corner", "make_float2", 1, { x: "-2.3", y: "-1.2" });
        const scaled = graph.node("scaled", "multiply", 1);
        const c = graph.node("c", "add", 2);
        const cParts = graph.node("c_parts", "break_float2", 3);
        // Keep going while |z|² < 4 and fewer than 64 steps.
        const getX = graph.variable("get_zx", "get", 2, zx);
        const getY = graph.variable("get_zy", "get", 2, zy);
        const getCount = graph.variable("get_count", "get", 2, count);
        const xx = graph.node("xx", "multiply", 3);
        const yy = graph.node("yy", "multiply", 3);
        const xy = graph.node("xy", "multiply", 3);
        const size = graph.node("size", "add", 4);
        const small = graph.node("small", "less_than", 5);
        const limit = graph.node("limit", "const_int", 4, { value: "64" });
        const few = graph.node("few", "less_than", 5);
        const going = graph.node("going", "and", 6);
        const loop = graph.node("loop", "while_loop", 7);
        const four = graph.node("four", "const_float", 4, { value: "4.0" });
        // z = z² + c: x² - y² + cx, 2xy + cy.
        const diff = graph.node("diff", "subtract", 4);
        const newX = graph.node("new_x", "add", 5);
        const twice = graph.node("twice", "add", 4);
        const newY = graph.node("new_y", "add", 5);
        // Values are computed where they are read: the new x waits in next_x while zy changes.
        const keepX = graph.variable("keep_x", "set", 8, nextX);
        const setX = graph.variable("set_zx", "set", 8, zx);
        const getNextX = graph.variable("get_next_x", "get", 7, nextX);
        const setY = graph.variable("set_zy", "set", 8, zy);
        const one = graph.node("one", "const_int", 6, { value: "1" });
        const next = graph.node("next", "add", 7);
        const setCount = graph.variable("set_count", "set", 8, count);
        const steps = graph.node("steps", "int_to_float", 8);
        const shade = graph.node("shade", "divide", 9);
        const scale = graph.node("scale", "const_float", 8, { value: "10.0" });
        const rgb = palette(graph, 10, [shade, "result"]);
        // Dark far from the set, bright near its edge, black inside (every step used).
        const glow = graph.node("glow", "smoothstep", 10, { edge0: "0.0", edge1: "16.0" });
        const escaped = graph.node("escaped", "step", 10, { x: "63.5" });
        const lit = graph.node("lit", "multiply", 14);
        const outside = graph.node("outside", "multiply", 15);
        graph.wire([steps, "result"], [glow, "x"]);
        graph.wire([steps, "result"], [escaped, "edge"]);
        graph.wire(rgb, [lit, "a"]);
        graph.wire([glow, "result"], [lit, "b"]);
        graph.wire([lit, "result"], [outside, "a"]);
        graph.wire([escaped, "result"], [outside, "b"]);
        graph.wire([uv, "uv"], [scaled, "a"]);
        graph.wire([span, "result"], [scaled, "b"]);
        graph.wire([scaled, "result"], [c, "a"]);
        graph.wire([corner, "result"], [c, "b"]);
        graph.wire([c, "result"], [cParts, "vec"]);
        graph.wire([getX, "value_out"], [xx, "a"]);
        graph.wire([getX, "value_out"], [xx, "b"]);
        graph.wire([getY, "value_out"], [yy, "a"]);
        graph.wire([getY, "value_out"], [yy, "b"]);
        graph.wire([getX, "value_out"], [xy, "a"]);
        graph.wire([getY, "value_out"], [xy, "b"]);
        graph.wire([xx, "result"], [size, "a"]);
        graph.wire([yy, "result"], [size, "b"]);
        graph.wire([size, "result"], [small, "a"]);
        graph.wire([four, "value"], [small, "b"]);
        graph.wire([getCount, "value_out"], [few, "a"]);
        graph.wire([limit, "value"], [few, "b"]);
        graph.wire([small, "result"], [going, "a"]);
        graph.wire([few, "result"], [going, "b"]);
        graph.wire([entry, "exec_out"], [loop, "exec_in"]);
        graph.wire([going, "result"], [loop, "condition"]);
        graph.wire([xx, "result"], [diff, "a"]);
        graph.wire([yy, "result"], [diff, "b"]);
        graph.wire([diff, "result"], [newX, "a"]);
        graph.wire([cParts, "x"], [newX, "b"]);
        graph.wire([xy, "result"], [twice, "a"]);
        graph.wire([xy, "result"], [twice, "b"]);
        graph.wire([twice, "result"], [newY, "a"]);
        graph.wire([cParts, "y"], [newY, "b"]);
        graph.wire([loop, "loop_body"], [keepX, "exec_in"]);
        graph.wire([newX, "result"], [keepX, "value_in"]);
        graph.wire([keepX, "exec_out"], [setY, "exec_in"]);
        graph.wire([newY, "result"], [setY, "value_in"]);
        graph.wire([setY, "exec_out"], [setX, "exec_in"]);
        graph.wire([getNextX, "value_out"], [setX, "value_in"]);
        graph.wire([setX, "exec_out"], [setCount, "exec_in"]);
        graph.wire([getCount, "value_out"], [next, "a"]);
        graph.wire([one, "value"], [next, "b"]);
        graph.wire([next, "result"], [setCount, "value_in"]);
        graph.wire([getCount, "value_out"], [steps, "value"]);
        graph.wire([steps, "result"], [shade, "a"]);
        graph.wire([scale, "value"], [shade, "b"]);
        writePixel(graph, 18, opaque(graph, 16, [outside, "result"]));
      },
      { variables: [zx, zy, nextX, count] },
    );
  },

  "noise-landscape": () =>
    gpuSlate("Noise Landscape", (graph) => {
      taskEnds(graph, 9);
      const point = squareUv(graph, 0);
      const zoom = graph.node("zoom", "const_float", 1, { value: "4.0" });
      const near = graph.node("near", "multiply", 2);
      const hills = graph.node("hills", "gradient_noise", 3);
      const fine = graph.node("fine", "multiply", 3);
      const detail = graph.node("detail", "value_noise", 4);
      const blend = graph.node("height", "lerp", 5, { t: "0.3" });
      const sea = graph.node("sea", "lerp", 7, {
        a: "float4(0.05, 0.2, 0.5, 1.0)",
        b: "float4(0.2, 0.6, 0.2, 1.0)",
      });
      const shore = graph.node("shore", "smoothstep", 6, { edge0: "0.05", edge1: "0.1" });
      const peaks = graph.node("peaks", "smoothstep", 6, { edge0: "0.35", edge1: "0.45" });
      const snow = graph.node("snow", "lerp", 8, { b: "float4(0.95, 0.95, 1.0, 1.0)" });
      const octave = graph.node("octave", "const_float", 2, { value: "4.0" });
      graph.wire(point, [near, "a"]);
      graph.wire([zoom, "value"], [near, "b"]);
      graph.wire([near, "result"], [hills, "p"]);
      graph.wire([near, "result"], [fine, "a"]);
      graph.wire([octave, "value"], [fine, "b"]);
      graph.wire([fine, "result"], [detail, "p"]);
      graph.wire([hills, "result"], [blend, "a"]);
      graph.wire([detail, "result"], [blend, "b"]);
      graph.wire([blend, "result"], [shore, "x"]);
      graph.wire([blend, "result"], [peaks, "x"]);
      graph.wire([shore, "result"], [sea, "t"]);
      graph.wire([sea, "result"], [snow, "a"]);
      graph.wire([peaks, "result"], [snow, "t"]);
      writePixel(graph, 9, [snow, "result"]);
    }),

  "two-discs": () =>
    gpuSlate(
      "Two Discs",
      (graph) => {
        const { entry } = taskEnds(graph, 6);
        const point = squareUv(graph, 0);
        const left = graph.node("left_centre", "make_float2", 1, { x: "0.5", y: "0.5" });
        const right = graph.node("right_centre", "make_float2", 1, { x: "0.85", y: "0.5" });
        const radius = graph.node("radius", "const_float", 1, { value: "0.3" });
        const first = graph.instance("first_disc", SOFT_DISC, 3);
        const second = graph.instance("second_disc", SOFT_DISC, 3);
        const color = graph.node("color", "make_color", 4, { b: "0.35", a: "1.0" });
        graph.wire([entry, "exec_out"], [first, "exec_in"]);
        graph.wire([first, "exec_out"], [second, "exec_in"]);
        for (const [disc, centre] of [
          [first, left],
          [second, right],
        ] as const) {
          graph.wire(point, [disc, "in_arg-point"]);
          graph.wire([centre, "result"], [disc, "in_arg-centre"]);
          graph.wire([radius, "value"], [disc, "in_arg-radius"]);
        }
        graph.wire([first, "out_shade"], [color, "r"]);
        graph.wire([second, "out_shade"], [color, "g"]);
        writePixel(graph, 6, [color, "color"]);
      },
      { subgraphs: [SOFT_DISC] },
    ),

  vignette: () =>
    gpuSlate("Vignette", (graph) => {
      taskEnds(graph, 6);
      const uv = graph.node("uv", "uv", 0);
      const distance = graph.node("distance", "distance", 1, { b: "float2(0.5, 0.5)" });
      const darken = graph.node("darken", "smoothstep", 2, { edge0: "0.8", edge1: "0.3" });
      const warm = graph.node("warm", "make_float3", 2, { x: "1.0", y: "0.75", z: "0.45" });
      const lit = graph.node("lit", "multiply", 3);
      graph.wire([uv, "uv"], [distance, "a"]);
      graph.wire([distance, "result"], [darken, "x"]);
      graph.wire([warm, "result"], [lit, "a"]);
      graph.wire([darken, "result"], [lit, "b"]);
      writePixel(graph, 6, opaque(graph, 4, [lit, "result"]));
    }),
};

/** Every example's slate, in list order. */
export function buildExamples(): { id: ExampleId; content: SlateContent }[] {
  return EXAMPLES.map(({ id }) => ({ id, content: BUILDERS[id]() }));
}

/**
 * A slate as the host stores a saved project: the record's fields in the host's order, its graph
 * fields as compact JSON texts, two-space indented.
 */
export function storedExample(content: SlateContent): string {
  const record = {
    connections: JSON.stringify(content.taskGraph.connections),
    name: content.name,
    nodes: JSON.stringify(content.taskGraph.tasks),
    subgraphs: JSON.stringify(content.subgraphs),
    variables: JSON.stringify(content.variables),
  };
  return `${JSON.stringify(record, null, 2)}\n`;
}
