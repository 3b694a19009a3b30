// Maths nodes and the frame's inputs end to end: a circle (Length and Smoothstep), a plasma (Sin
// of Time) and a noise field (the three noises) built as graphs, their generated shaders run by
// the live preview's worker and computed by the reference evaluator, pixel by pixel within 1/255
// a channel. Pixels the evaluator marks undefined, or whose colour one last-place rounding can
// change (float32 and float64 disagree), are left out, as in the differential batch.

import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { emitTaskShader } from "../../editor/codegen";
import { evaluateTask } from "../../editor/codegen/evaluate";
import type { FrameValues } from "../../editor/codegen/gpuMathsReference";
import type { GraphNode, NodeConnection, Task } from "../../editor/model/types";
import { callBridge, startServe, type Serve } from "./harness";

const [WIDTH, HEIGHT] = [64, 48];
const TOLERANCE = 1;

let serve: Serve;
beforeAll(async () => {
  serve = await startServe();
});
afterAll(async () => {
  await serve?.stop();
});

type Wire = readonly [from: string, fromPin: string, to: string, toPin: string];

/** A GPU task of `nodes` ([id, type, typed values]) and `wires`, writing each pixel's colour. */
function gpuTask(
  nodes: readonly (readonly [string, string, Record<string, string>?])[],
  wires: readonly Wire[],
): Task {
  const records: GraphNode[] = [
    ["entry", "gpu_task_entry"] as const,
    ["result", "gpu_task_result"] as const,
    ["thread", "thread_id"] as const,
    ["write", "write_pixel"] as const,
    ...nodes,
  ].map(([id, type, pinValues]) => ({
    id,
    type,
    x: 0,
    y: 0,
    inputs: [],
    outputs: [],
    data: { name: type, ...(pinValues && { pinValues }) },
  }));
  const connections: NodeConnection[] = [
    ...wires,
    ["thread", "x", "write", "x"] as const,
    ["thread", "y", "write", "y"] as const,
    ["colour", "color", "write", "color"] as const,
  ].map(([fromNodeId, fromPortId, toNodeId, toPortId], index) => ({
    id: `w${index}`,
    fromNodeId,
    fromPortId,
    toNodeId,
    toPortId,
  }));
  return {
    id: "task",
    name: "Maths",
    type: "gpu",
    position: { x: 0, y: 0 },
    nodeGraph: { nodes: records, connections },
    timing: "runtime",
    hasTransfer: false,
  };
}

/** A disc of radius 0.3 around the centre: Length(UV - 0.5) through a Smoothstep edge. */
const CIRCLE = gpuTask(
  [
    ["uv", "uv"],
    ["centred", "subtract", { b: "0.5" }],
    ["length", "length"],
    ["edge", "smoothstep", { edge0: "0.28", edge1: "0.3" }],
    ["colour", "make_color", { b: "0.25", a: "1.0" }],
  ],
  [
    ["uv", "uv", "centred", "a"],
    ["centred", "result", "length", "v"],
    ["length", "result", "edge", "x"],
    ["edge", "result", "colour", "r"],
    ["length", "result", "colour", "g"],
  ],
);

/** Sin(UV × 10 + Time) as red and green, shifted to 0..1. */
const PLASMA = gpuTask(
  [
    ["uv", "uv"],
    ["time", "time"],
    ["scaled", "multiply", { b: "10" }],
    ["moving", "add"],
    ["wave", "sin"],
    ["half", "multiply", { b: "0.5" }],
    ["shifted", "add", { b: "0.5" }],
    ["parts", "break_float2"],
    ["colour", "make_color", { b: "0.5", a: "1.0" }],
  ],
  [
    ["uv", "uv", "scaled", "a"],
    ["scaled", "result", "moving", "a"],
    ["time", "seconds", "moving", "b"],
    ["moving", "result", "wave", "x"],
    ["wave", "result", "half", "a"],
    ["half", "result", "shifted", "a"],
    ["shifted", "result", "parts", "vec"],
    ["parts", "x", "colour", "r"],
    ["parts", "y", "colour", "g"],
  ],
);

/** Gradient noise of UV × 6 (shifted to 0..1) in red, value noise in green, cellular in blue. */
const NOISE_FIELD = gpuTask(
  [
    ["uv", "uv"],
    ["scaled", "multiply", { b: "6" }],
    ["gradient", "gradient_noise"],
    ["value", "value_noise"],
    ["cells", "cellular_noise"],
    ["shifted", "lerp", { a: "0.5", b: "1.0" }],
    ["colour", "make_color", { a: "1.0" }],
  ],
  [
    ["uv", "uv", "scaled", "a"],
    ["scaled", "result", "gradient", "p"],
    ["scaled", "result", "value", "p"],
    ["scaled", "result", "cells", "p"],
    ["gradient", "result", "shifted", "t"],
    ["shifted", "result", "colour", "r"],
    ["value", "result", "colour", "g"],
    ["cells", "result", "colour", "b"],
  ],
);

const STILL: FrameValues = { time: 0, frame: 0, mouse: [0, 0] };

/** The preview's pixels against the evaluator's; answers the preview's pixels. */
async function expectEvaluatorPixels(task: Task, frame: FrameValues = STILL): Promise<Uint8Array> {
  const hlsl = emitTaskShader(task);
  const answer = await callBridge(serve, "preview_shader", {
    hlsl,
    width: WIDTH,
    height: HEIGHT,
    time: frame.time,
    frame: frame.frame,
    mouse: frame.mouse,
  });
  expect(answer.error, hlsl).toBeUndefined();
  const preview = Buffer.from((answer.value as { rgba: string }).rgba, "base64");
  const expected = evaluateTask(task, WIDTH, HEIGHT, { frame });
  const exact = evaluateTask(task, WIDTH, HEIGHT, { frame }, "float64");
  const off: string[] = [];
  let compared = 0;
  for (let pixel = 0; pixel < WIDTH * HEIGHT; pixel++) {
    const channels = [0, 1, 2, 3].map((channel) => pixel * 4 + channel);
    const knifeEdge =
      !expected.defined[pixel] ||
      channels.some((at) => Math.abs(expected.rgba[at] - exact.rgba[at]) > TOLERANCE);
    if (knifeEdge) continue;
    compared++;
    if (channels.some((at) => Math.abs(preview[at] - expected.rgba[at]) > TOLERANCE) && off.length < 5) {
      off.push(
        `(${pixel % WIDTH}, ${Math.floor(pixel / WIDTH)}): preview ${[...preview.subarray(pixel * 4, pixel * 4 + 4)]}, evaluator ${[...expected.rgba.subarray(pixel * 4, pixel * 4 + 4)]}`,
      );
    }
  }
  expect(off, hlsl).toEqual([]);
  // Nearly every pixel is compared: these pictures have few knife edges.
  expect(compared).toBeGreaterThan(WIDTH * HEIGHT * 0.95);
  return preview;
}

describe("maths graphs in the preview draw what the evaluator draws", () => {
  it("a circle: Length and Smoothstep", async () => {
    const pixels = await expectEvaluatorPixels(CIRCLE);
    const red = (x: number, y: number) => pixels[(y * WIDTH + x) * 4];
    expect([red(WIDTH / 2, HEIGHT / 2), red(0, 0)]).toEqual([0, 255]);
  });

  it("a plasma: Sin of Time, at three times, each a different picture", async () => {
    const pictures = [];
    for (const [time, frame] of [
      [0, 0],
      [1.25, 75],
      [7.5, 450],
    ] as const)
      pictures.push(Buffer.from(await expectEvaluatorPixels(PLASMA, { time, frame, mouse: [3, 4] })));
    expect(pictures[0].equals(pictures[1]) || pictures[1].equals(pictures[2])).toBe(false);
  });

  it("a noise field: gradient, value and cellular noise", async () => {
    const pixels = await expectEvaluatorPixels(NOISE_FIELD);
    // Noise, not a constant: many different reds.
    const reds = new Set(Array.from({ length: WIDTH * HEIGHT }, (_, pixel) => pixels[pixel * 4]));
    expect(reds.size).toBeGreaterThan(50);
  });
});
