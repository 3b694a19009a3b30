// Hand-built pictures of the node language, run by the live preview's worker: each draws the
// pixels the reference evaluator computes, and the evaluator's picture is the one intended.

import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { EvaluatedImage } from "../../editor/codegen/evaluate";
import { GraphBuilder, type PixelProgram } from "../../editor/codegen/randomGraphs";
import type { GraphNode, SavedSubGraph, Task, Variable } from "../../editor/model/types";
import { startServe, type Serve } from "./harness";
import { compare } from "./preview-compare";

let serve: Serve;
beforeAll(async () => {
  serve = await startServe();
});
afterAll(() => serve?.stop());

function gpuTask(builder: GraphBuilder): Task {
  return {
    id: "picture",
    name: "Picture",
    type: "gpu",
    position: { x: 0, y: 0 },
    nodeGraph: builder.graph(),
    timing: "runtime",
    hasTransfer: false,
  };
}

/** The thread's pixel coordinates as floats. */
function pixelCoordinates(builder: GraphBuilder): [GraphNode, GraphNode] {
  const ids = builder.add("thread_id");
  return (["x", "y"] as const).map((axis) => {
    const float = builder.add("uint_to_float");
    builder.wire(ids, axis, float, "value");
    return float;
  }) as [GraphNode, GraphNode];
}

/** `node`'s output times `scale` plus `offset`. */
function affine(
  builder: GraphBuilder,
  node: GraphNode,
  pin: string,
  scale: string,
  offset: string,
): GraphNode {
  const times = builder.add("multiply", { b: scale });
  builder.wire(node, pin, times, "a");
  const plus = builder.add("add", { b: offset });
  builder.wire(times, "result", plus, "a");
  return plus;
}

function writePixel(builder: GraphBuilder, color: GraphNode, pin: string): void {
  const write = builder.add("write_pixel");
  const ids = builder.add("thread_id");
  builder.wire(ids, "x", write, "x");
  builder.wire(ids, "y", write, "y");
  builder.wire(color, pin, write, "color");
}

function variable(id: string, type: Variable["type"]): Variable {
  return { id, name: id, type, heap: "default" };
}

const variableData = ({ id, type }: Variable) => ({ variableId: id, variableType: type });

const ITERATIONS = 32;

/** z <- z² + c while |z|² < 4 and n < 32, with z and n slate variables; red is n / 32. */
function mandelbrot(width: number, height: number): PixelProgram {
  const builder = new GraphBuilder("m");
  const [z, n] = [variable("z", "float2"), variable("n", "int")];
  const entry = builder.add("gpu_task_entry");
  const [x, y] = pixelCoordinates(builder);
  const cx = affine(builder, x, "result", String(3 / width), "-2.0");
  const cy = affine(builder, y, "result", String(2.4 / height), "-1.2");

  const loop = builder.add("while_loop");
  builder.wire(entry, "exec_out", loop, "exec_in");
  const getZ = builder.add("variable_get", undefined, variableData(z));
  const parts = builder.add("break_float2");
  builder.wire(getZ, "value_out", parts, "vec");
  const square = (axis: string) => {
    const times = builder.add("multiply");
    builder.wire(parts, axis, times, "a");
    builder.wire(parts, axis, times, "b");
    return times;
  };
  const [xx, yy] = [square("x"), square("y")];
  const length = builder.add("add");
  builder.wire(xx, "result", length, "a");
  builder.wire(yy, "result", length, "b");
  const inside = builder.add("less_than", { b: "4.0" });
  builder.wire(length, "result", inside, "a");
  const getN = builder.add("variable_get", undefined, variableData(n));
  const counting = builder.add("less_than", { b: String(ITERATIONS) });
  builder.wire(getN, "value_out", counting, "a");
  const both = builder.add("and");
  builder.wire(inside, "result", both, "a");
  builder.wire(counting, "result", both, "b");
  builder.wire(both, "result", loop, "condition");

  // z = (x² - y² + cx, 2xy + cy), then n = n + 1.
  const real = builder.add("subtract");
  builder.wire(xx, "result", real, "a");
  builder.wire(yy, "result", real, "b");
  const realPlus = builder.add("add");
  builder.wire(real, "result", realPlus, "a");
  builder.wire(cx, "result", realPlus, "b");
  const xy = builder.add("multiply");
  builder.wire(parts, "x", xy, "a");
  builder.wire(parts, "y", xy, "b");
  const imaginary = affine(builder, xy, "result", "2.0", "0.0");
  const imaginaryPlus = builder.add("add");
  builder.wire(imaginary, "result", imaginaryPlus, "a");
  builder.wire(cy, "result", imaginaryPlus, "b");
  const next = builder.add("make_float2");
  builder.wire(realPlus, "result", next, "x");
  builder.wire(imaginaryPlus, "result", next, "y");
  const setZ = builder.add("variable_set", undefined, variableData(z));
  builder.wire(loop, "loop_body", setZ, "exec_in");
  builder.wire(next, "result", setZ, "value_in");
  const setN = builder.add("variable_set", undefined, variableData(n));
  builder.wire(setZ, "exec_out", setN, "exec_in");
  const plusOne = builder.add("add", { b: "1" });
  builder.wire(getN, "value_out", plusOne, "a");
  builder.wire(plusOne, "result", setN, "value_in");

  const count = builder.add("int_to_float");
  builder.wire(getN, "value_out", count, "value");
  const share = builder.add("divide", { b: String(ITERATIONS) });
  builder.wire(count, "result", share, "a");
  const color = builder.add("make_color", { b: "0.25", a: "1.0" });
  builder.wire(share, "result", color, "r");
  builder.wire(share, "result", color, "g");
  writePixel(builder, color, "color");
  return { task: gpuTask(builder), variables: [z, n], subgraphs: [] };
}

/** Cells of 4 x 4 pixels: (x / 4 + y / 4) % 2 picks white or dark blue through a Branch. */
function checkerboard(): PixelProgram {
  const builder = new GraphBuilder("c");
  const entry = builder.add("gpu_task_entry");
  const ids = builder.add("thread_id");
  const cell = (axis: string) => {
    const divide = builder.add("divide", { b: "4u" });
    builder.wire(ids, axis, divide, "a");
    return divide;
  };
  const sum = builder.add("add");
  builder.wire(cell("x"), "result", sum, "a");
  builder.wire(cell("y"), "result", sum, "b");
  const parity = builder.add("modulo", { b: "2" });
  builder.wire(sum, "result", parity, "a");
  const even = builder.add("equal", { b: "0" });
  builder.wire(parity, "result", even, "a");
  const branch = builder.add("branch");
  builder.wire(entry, "exec_out", branch, "exec_in");
  builder.wire(even, "result", branch, "condition");
  const coord = builder.add("make_uvec2");
  builder.wire(ids, "x", coord, "x");
  builder.wire(ids, "y", coord, "y");
  for (const [arm, value] of [
    ["true", "float4(1.0, 1.0, 1.0, 1.0)"],
    ["false", "float4(0.0, 0.0, 0.5, 1.0)"],
  ]) {
    const write = builder.add("texture_write", { value });
    builder.wire(branch, arm, write, "exec_in");
    builder.wire(coord, "result", write, "coord");
  }
  return { task: gpuTask(builder), variables: [], subgraphs: [] };
}

/** A saved subgraph, 1 - d² clamped to 0..1, used for x and for y; their product darkens the rim. */
function vignette(width: number, height: number): PixelProgram {
  const inner = new GraphBuilder("f");
  const subEntry = inner.add("subgraph_entry");
  subEntry.data.additionalOutputs = [{ id: "data_out_0", name: "d", type: "data", dataType: "float" }];
  subEntry.outputs.push({ id: "data_out_0", name: "d", type: "float", isInput: false });
  const result = inner.add("subgraph_result");
  result.data.additionalInputs = [{ id: "data_in_0", name: "v", type: "data", dataType: "float" }];
  result.inputs.push({ id: "data_in_0", name: "v", type: "float", isInput: true });
  inner.wire(subEntry, "exec_out", result, "exec_in");
  const squared = inner.add("multiply");
  inner.wire(subEntry, "data_out_0", squared, "a");
  inner.wire(subEntry, "data_out_0", squared, "b");
  const rest = inner.add("subtract", { a: "1.0" });
  inner.wire(squared, "result", rest, "b");
  const clamped = inner.add("clamp", { min: "0.0", max: "1.0" });
  inner.wire(rest, "result", clamped, "value");
  inner.wire(clamped, "result", result, "data_in_0");
  const saved: SavedSubGraph = {
    id: "falloff",
    name: "Falloff",
    type: "gpu",
    arguments: [{ id: "d", name: "d", type: "float" }],
    outputs: [{ id: "v", name: "v", type: "float" }],
    nodeGraph: inner.graph(),
    createdAt: "2026-01-01T00:00:00.000Z",
    modifiedAt: "2026-01-01T00:00:00.000Z",
  };

  const builder = new GraphBuilder("v");
  const taskEntry = builder.add("gpu_task_entry");
  const [x, y] = pixelCoordinates(builder);
  // -1 at the left and top edges, 1 at the right and bottom.
  const dx = affine(builder, x, "result", String(2 / (width - 1)), "-1.0");
  const dy = affine(builder, y, "result", String(2 / (height - 1)), "-1.0");
  const instance = (from: GraphNode, execFrom?: GraphNode) => {
    const node = builder.add("subgraph");
    node.data.name = "Falloff";
    node.data.savedSubgraphId = saved.id;
    node.data.subgraph = structuredClone(saved.nodeGraph);
    node.inputs.push({ id: "in_d", name: "d", type: "float", isInput: true });
    node.outputs.push({ id: "out_v", name: "v", type: "float", isInput: false });
    builder.wire(from, "result", node, "in_d");
    if (execFrom) builder.wire(execFrom, "exec_out", node, "exec_in");
    return node;
  };
  // One instance runs on the execution chain, the other as a value.
  const [fx, fy] = [instance(dx, taskEntry), instance(dy)];
  const product = builder.add("multiply");
  builder.wire(fx, "out_v", product, "a");
  builder.wire(fy, "out_v", product, "b");
  const color = builder.add("make_color", { a: "1.0" });
  for (const channel of ["r", "g", "b"]) builder.wire(product, "result", color, channel);
  writePixel(builder, color, "color");
  return { task: gpuTask(builder), variables: [], subgraphs: [saved] };
}

/** Add of a Make Color and a Float4: the sum of two colours, component by component. */
function colorSum(): PixelProgram {
  const builder = new GraphBuilder("s");
  const first = builder.add("make_color", { r: "0.25", g: "0.5", b: "0.0", a: "1.0" });
  const second = builder.add("make_float4", { x: "0.5", y: "0.25", z: "0.5", w: "0.0" });
  const sum = builder.add("add");
  builder.wire(first, "color", sum, "a");
  builder.wire(second, "result", sum, "b");
  writePixel(builder, sum, "result");
  return { task: gpuTask(builder), variables: [], subgraphs: [] };
}

/** A While Loop whose condition always holds: it stops at the cap, and red counts its rounds. */
function endlessLoop(): PixelProgram {
  const builder = new GraphBuilder("e");
  const rounds = variable("rounds", "float");
  const entry = builder.add("gpu_task_entry");
  const loop = builder.add("while_loop", { condition: "true" });
  builder.wire(entry, "exec_out", loop, "exec_in");
  const set = builder.add("variable_set", undefined, variableData(rounds));
  builder.wire(loop, "loop_body", set, "exec_in");
  const get = builder.add("variable_get", undefined, variableData(rounds));
  const plus = builder.add("add", { b: "1.0" });
  builder.wire(get, "value_out", plus, "a");
  builder.wire(plus, "result", set, "value_in");
  const share = builder.add("divide", { b: "131072.0" });
  builder.wire(get, "value_out", share, "a");
  const color = builder.add("make_color", { g: "0.0", b: "0.0", a: "1.0" });
  builder.wire(share, "result", color, "r");
  writePixel(builder, color, "color");
  return { task: gpuTask(builder), variables: [rounds], subgraphs: [] };
}

function pixel(image: EvaluatedImage, x: number, y: number): number[] {
  const at = (y * image.width + x) * 4;
  return [...image.rgba.subarray(at, at + 4)];
}

describe("hand-built pictures in the preview", () => {
  it.each([
    {
      name: "a Mandelbrot set from a While Loop and two variables",
      program: mandelbrot(48, 32),
      size: [48, 32],
      // Inside the set (c = -0.5 + 0i) the loop runs to the end; at the far corner it stops at once.
      intended: (image: EvaluatedImage) => {
        expect(pixel(image, 24, 16)).toEqual([255, 255, 64, 255]);
        expect(pixel(image, 0, 0)[0]).toBeLessThan(32);
      },
    },
    {
      name: "a checkerboard from Modulo and Branch",
      program: checkerboard(),
      size: [16, 16],
      intended: (image: EvaluatedImage) => {
        expect(pixel(image, 1, 2)).toEqual([255, 255, 255, 255]);
        expect(pixel(image, 5, 2)).toEqual([0, 0, 128, 255]);
        expect(pixel(image, 5, 6)).toEqual([255, 255, 255, 255]);
      },
    },
    {
      name: "a vignette from a saved subgraph used twice",
      program: vignette(17, 17),
      size: [17, 17],
      intended: (image: EvaluatedImage) => {
        expect(pixel(image, 8, 8)).toEqual([255, 255, 255, 255]);
        expect(pixel(image, 0, 8)).toEqual([0, 0, 0, 255]);
        expect(pixel(image, 4, 4)[0]).toBe(Math.round((1 - 0.25) * (1 - 0.25) * 255));
      },
    },
    {
      name: "the sum of two colours",
      program: colorSum(),
      size: [4, 4],
      intended: (image: EvaluatedImage) => expect(pixel(image, 2, 3)).toEqual([191, 191, 128, 255]),
    },
    {
      name: "an endless While Loop, stopped at the cap",
      program: endlessLoop(),
      size: [2, 2],
      intended: (image: EvaluatedImage) => {
        expect(image.capReached).toBe(true);
        expect(pixel(image, 1, 1)).toEqual([128, 0, 0, 255]);
      },
    },
  ])("$name", async ({ program, size: [width, height], intended }) => {
    const comparison = await compare(serve, program, width, height);
    intended(comparison.expected);
    expect(comparison.glslang, comparison.hlsl).toBe("");
    expect(comparison.previewError, comparison.hlsl).toBeUndefined();
    expect(comparison.mismatches, comparison.hlsl).toEqual([]);
    // Knife-edge pixels (a last-place rounding away from another colour) are few.
    expect(comparison.skipped).toBeLessThan(width * height * 0.05);
  });
});
