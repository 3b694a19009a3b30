import { describe, expect, it } from "vitest";
import type { GraphNode, Task } from "../model/types";
import { evaluateTask, LOOP_CAP } from "./evaluate";
import { ALL_CONSTRUCTS, GraphBuilder, randomPixelPrograms } from "./randomGraphs";

function taskOf(builder: GraphBuilder): Task {
  return {
    id: "t",
    name: "T",
    type: "gpu",
    position: { x: 0, y: 0 },
    nodeGraph: builder.graph(),
    timing: "runtime",
    hasTransfer: false,
  };
}

/** Writes `red` (wired from node:pin) as the red channel of the thread's own pixel. */
function writeRed(builder: GraphBuilder, node: GraphNode, pin: string): void {
  const color = builder.add("make_color", { g: "0.0", b: "0.0", a: "1.0" });
  builder.wire(node, pin, color, "r");
  const write = builder.add("write_pixel");
  const ids = builder.add("thread_id");
  builder.wire(ids, "x", write, "x");
  builder.wire(ids, "y", write, "y");
  builder.wire(color, "color", write, "color");
}

/** The red channel (0..255) of pixel (0, 0) of a 2 x 1 picture of what `draw` wires into red. */
function red(draw: (builder: GraphBuilder) => [GraphNode, string]): number {
  const builder = new GraphBuilder("n");
  writeRed(builder, ...draw(builder));
  return evaluateTask(taskOf(builder), 2, 1).rgba[0];
}

/** A node of `type` with typed inputs, its "result" wired on as a float (bools through a Branch-free select). */
function op(type: string, values: Record<string, string>) {
  return (builder: GraphBuilder): [GraphNode, string] => [builder.add(type, values), "result"];
}

describe("reference evaluator", () => {
  it.each([
    ["a whole number typed into both inputs computes in float", op("divide", { a: "1", b: "2" }), 128],
    ["float division by zero is infinite, clamped to 1", op("divide", { a: "1.0", b: "0.0" }), 255],
    ["an unwired input reads 0", op("add", { a: "0.25" }), 64],
    ["subtract", op("subtract", { a: "0.75", b: "0.5" }), 64],
    ["negate", op("negate", { a: "-0.5" }), 128],
    [
      "clamp with its bounds crossed gives the upper",
      op("clamp", { value: "0.9", min: "0.8", max: "0.2" }),
      51,
    ],
  ])("%s", (_, draw, expected) => {
    expect(red(draw)).toBe(expected);
  });

  it.each([
    ["modulo keeps the dividend's sign", { a: "-7", b: "3" }, -1],
    ["modulo by 0 gives 0", { a: "7", b: "0" }, 0],
    ["modulo by -1 gives 0", { a: "7", b: "-1" }, 0],
  ])("%s", (_, values, expected) => {
    const builder = new GraphBuilder("n");
    const modulo = builder.add("modulo", values);
    const equal = builder.add("equal", { b: String(expected) });
    builder.wire(modulo, "result", equal, "a");
    const branch = builder.add("branch");
    builder.wire(equal, "result", branch, "condition");
    const write = builder.add("texture_write", { coord: "uint2(0, 0)", value: "float4(1.0, 1.0, 1.0, 1.0)" });
    builder.wire(branch, "true", write, "exec_in");
    expect(evaluateTask(taskOf(builder), 1, 1).rgba[0]).toBe(255);
  });

  it("wraps ints at 32 bits and converts them exactly", () => {
    const wrapped = (builder: GraphBuilder): [GraphNode, string] => {
      const big = builder.add("const_int", { value: "2147483647" });
      const sum = builder.add("add", { b: "1" });
      builder.wire(big, "value", sum, "a");
      const less = builder.add("less_than", { b: "0" });
      builder.wire(sum, "result", less, "a");
      return [less, "result"];
    };
    expect(red(wrapped)).toBe(255);
  });

  it("compares vectors: every component for Equal, any for Not Equal", () => {
    const compare =
      (type: string) =>
      (builder: GraphBuilder): [GraphNode, string] => {
        const vector = builder.add("make_float2", { x: "1.0", y: "2.0" });
        const node = builder.add(type, { b: "1.0" });
        builder.wire(vector, "result", node, "a");
        return [node, "result"];
      };
    expect(red(compare("equal"))).toBe(0);
    expect(red(compare("not_equal"))).toBe(255);
  });

  it("runs a For Loop's body per index and keeps the ending index after it", () => {
    const builder = new GraphBuilder("n");
    const entry = builder.add("gpu_task_entry");
    const loop = builder.add("for_loop", { start: "1", end: "4" });
    builder.wire(entry, "exec_out", loop, "exec_in");
    const set = builder.add("variable_set", undefined, { variableId: "sum", variableType: "int" });
    builder.wire(loop, "loop_body", set, "exec_in");
    const get = builder.add("variable_get", undefined, { variableId: "sum", variableType: "int" });
    const add = builder.add("add");
    builder.wire(get, "value_out", add, "a");
    builder.wire(loop, "index", add, "b");
    builder.wire(add, "result", set, "value_in");
    // 1 + 2 + 3 = 6, and the index that ended the loop, 4: 10 sixteenths in red.
    const total = builder.add("add");
    builder.wire(get, "value_out", total, "a");
    builder.wire(loop, "index", total, "b");
    const scaled = builder.add("int_to_float");
    builder.wire(total, "result", scaled, "value");
    const sixteenths = builder.add("divide", { b: "16.0" });
    builder.wire(scaled, "result", sixteenths, "a");
    writeRed(builder, sixteenths, "result");
    expect(evaluateTask(taskOf(builder), 1, 1).rgba[0]).toBe(Math.round((10 / 16) * 255));
  });

  it("stops a While Loop at the cap and says so", () => {
    const builder = new GraphBuilder("n");
    const loop = builder.add("while_loop", { condition: "true" });
    const set = builder.add("variable_set", undefined, { variableId: "n", variableType: "float" });
    builder.wire(loop, "loop_body", set, "exec_in");
    const get = builder.add("variable_get", undefined, { variableId: "n", variableType: "float" });
    const add = builder.add("add", { b: "1.0" });
    builder.wire(get, "value_out", add, "a");
    builder.wire(add, "result", set, "value_in");
    const share = builder.add("divide", { b: String(LOOP_CAP * 2) + ".0" });
    builder.wire(get, "value_out", share, "a");
    writeRed(builder, share, "result");
    const image = evaluateTask(taskOf(builder), 1, 1);
    expect(image.capReached).toBe(true);
    expect(image.rgba[0]).toBe(128);
  });

  it("reads a thread's own pixel as written, in 8 bits, and leaves other pixels undefined", () => {
    const builder = new GraphBuilder("n");
    const entry = builder.add("gpu_task_entry");
    const first = builder.add("texture_write", { value: "float4(0.4, 0.0, 0.0, 1.0)" });
    builder.wire(entry, "exec_out", first, "exec_in");
    const coord = builder.add("make_uvec2");
    const ids = builder.add("thread_id");
    builder.wire(ids, "x", coord, "x");
    builder.wire(ids, "y", coord, "y");
    builder.wire(coord, "result", first, "coord");
    const read = builder.add("texture_read");
    builder.wire(coord, "result", read, "coord");
    const twice = builder.add("multiply", { b: "2.0" });
    builder.wire(read, "value", twice, "a");
    const second = builder.add("texture_write");
    builder.wire(first, "exec_out", second, "exec_in");
    builder.wire(coord, "result", second, "coord");
    builder.wire(twice, "result", second, "value");
    const image = evaluateTask(taskOf(builder), 2, 1);
    expect(image.rgba[0]).toBe(Math.round((Math.round(0.4 * 255) / 255) * 2 * 255));
    expect([...image.defined]).toEqual([1, 1]);

    const racing = new GraphBuilder("n");
    racing.add("texture_write", { coord: "uint2(0, 0)", value: "float4(1.0, 1.0, 1.0, 1.0)" });
    expect([...evaluateTask(taskOf(racing), 2, 1).defined]).toEqual([0, 1]);
  });

  it("gives every random program of the whole vocabulary a meaning, the same for the same seed", () => {
    const constructs = new Set(ALL_CONSTRUCTS);
    const programs = randomPixelPrograms(7, 30, constructs);
    expect(JSON.stringify(randomPixelPrograms(7, 3, constructs))).toBe(JSON.stringify(programs.slice(0, 3)));
    const defined = programs.map(({ task, subgraphs }) =>
      evaluateTask(task, 16, 16, { subgraphs }).defined.reduce((sum, each) => sum + each, 0),
    );
    // Most pixels of most programs are defined: the programs are a useful test.
    expect(defined.reduce((sum, each) => sum + each, 0)).toBeGreaterThan(30 * 256 * 0.6);
  }, 60_000);
});
