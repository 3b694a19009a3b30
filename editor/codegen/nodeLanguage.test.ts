// The node language as emitted: types, flow, variables, subgraphs and marks, checked on the
// statements of small graphs. The golden case node_language holds whole shaders of each construct,
// which glslang compiles in tools.test.ts.

import { describe, expect, it } from "vitest";
import type { GraphNode, NodeGraph, Task } from "../model/types";
import { emitGraphStatements, LOOP_CAP, newEmissionContext, NOT_IN_PROGRAMS } from "./nodeStatements";
import { emitMappedTaskShader } from "./shader";
import { graph, node } from "./testGraphs";

function emit(nodeGraph: NodeGraph, saved: Record<string, NodeGraph> = {}) {
  const ctx = newEmissionContext((id) => saved[id]);
  emitGraphStatements(nodeGraph, ctx);
  return ctx;
}

const lines = (nodeGraph: NodeGraph, saved?: Record<string, NodeGraph>) => {
  const ctx = emit(nodeGraph, saved);
  return [...ctx.declarations, ...ctx.lines];
};

const variable = (id: string, type: string) => ({
  variableId: id,
  variableType: type,
  variableHeap: "default",
});

/** A subgraph node whose data pins are `inputs` and `outputs`, bound in order to its inner graph. */
function subgraphNode(id: string, inputs: string[], outputs: string[], data: object): GraphNode {
  const pin = (pinId: string, isInput: boolean) => ({ id: pinId, name: pinId, type: "any", isInput });
  return {
    ...node(id, "subgraph", undefined, data),
    inputs: [
      { id: "exec_in", name: "Execute", type: "exec", isInput: true },
      ...inputs.map((p) => pin(p, true)),
    ],
    outputs: [
      { id: "exec_out", name: "Execute", type: "exec", isInput: false },
      ...outputs.map((p) => pin(p, false)),
    ],
  };
}

/** An inner graph: entry output data_out_0 ... wired through `body` to the result's data_in_0. */
function innerGraph(nodes: GraphNode[], wires: string[], inputs = 1): NodeGraph {
  const extra = (prefix: string, count: number) =>
    Array.from({ length: count }, (_, at) => ({
      id: `${prefix}${at}`,
      name: `${at}`,
      type: "data" as const,
    }));
  return graph(
    [
      node("entry", "subgraph_entry", undefined, { additionalOutputs: extra("data_out_", inputs) }),
      node("result", "subgraph_result", undefined, { additionalInputs: extra("data_in_", 1) }),
      ...nodes,
    ],
    wires,
  );
}

describe("typed arithmetic", () => {
  const vec3 = node("v", "make_float3", { x: "0.1", y: "0.2", z: "0.3" });
  const vec2 = node("w", "make_float2", { x: "1.0", y: "2.0" });
  const threads = node("t", "thread_id");
  it.each([
    [
      "a vector and a typed scalar",
      "add",
      ["v.result>n.a"],
      { b: "0.5" },
      "float3 _add_3 = _vec3_1 + (float3)0.5;",
    ],
    [
      "a vector typed as a constructor has its type",
      "max",
      ["v.result>n.a"],
      { b: "float2(0.5, 0.25)" },
      "float3 _max_3 = max(_vec3_1, float3(float2(0.5, 0.25), 0));",
    ],
    [
      "two vectors: the narrower padded with zeros",
      "multiply",
      ["w.result>n.a", "v.result>n.b"],
      {},
      "float3 _mul_3 = float3(_vec2_2, 0) * _vec3_1;",
    ],
    [
      "uints stay uint, an unwired divisor never divides by zero",
      "divide",
      ["t.x>n.a"],
      {},
      "uint _div_3 = _thread_x / (0 + (uint)(0 == 0));",
    ],
    [
      "a uint and a float compute in float",
      "subtract",
      ["t.x>n.a"],
      { b: "0.5" },
      "float _sub_3 = (float)_thread_x - 0.5;",
    ],
    [
      "an expression typed beside a uint computes in uint",
      "subtract",
      ["t.x>n.a"],
      { b: "(1.0 / 3.0)" },
      "uint _sub_3 = _thread_x - (uint)((1.0 / 3.0));",
    ],
    [
      "a suffixed number typed beside an int is converted to int",
      "min",
      ["k.value>n.a"],
      { b: "8u" },
      "int _min_3 = min(_int_0, (int)(8u));",
    ],
    [
      "an expression compared with a uint is compared in uint",
      "equal",
      ["t.y>n.b"],
      { a: "(1.0 / 3.0)" },
      "bool _eq_3 = (uint)((1.0 / 3.0)) == _thread_y;",
    ],
    [
      "whole numbers typed into float pins are floats",
      "divide",
      [],
      { a: "1", b: "2" },
      "float _div_3 = 1.0 / 2.0;",
    ],
    [
      "modulo in ints, no zero or -1 divisor",
      "modulo",
      ["t.x>n.a", "t.y>n.b"],
      {},
      "int _mod_3 = ((int)_thread_x) % (((int)_thread_y) + (int)(((int)_thread_y) == 0) + 2 * (int)(((int)_thread_y) == -1));",
    ],
    [
      "clamp defined when min > max",
      "clamp",
      ["v.result>n.value"],
      { min: "0", max: "1" },
      "float3 _clamp_3 = min(max(_vec3_1, (float3)0), (float3)1);",
    ],
    [
      "a comparison of vectors holds for every component",
      "less_than",
      ["w.result>n.a"],
      { b: "1.5" },
      "bool _lt_3 = all(_vec2_2 < (float2)1.5);",
    ],
    [
      "not equal holds for any component",
      "not_equal",
      ["w.result>n.a", "v.result>n.b"],
      {},
      "bool _ne_3 = any(float3(_vec2_2, 0) != _vec3_1);",
    ],
    [
      "logic reads numbers as bools",
      "and",
      ["t.x>n.a"],
      { b: "true" },
      "bool _and_3 = (_thread_x != 0) && true;",
    ],
    [
      "a breaker reads components",
      "break_float4",
      ["v.result>n.vec"],
      {},
      "float4 _parts_3 = float4(_vec3_1, 0);",
    ],
    [
      "texture read at a coordinate",
      "texture_read",
      ["t.xyz>n.coord", "n.value>out.value"],
      {},
      "float4 _texel_3 = outputBuffer[(uint2)_thread_xyz];",
    ],
  ])("%s", (_name, type, wires, pinValues, expected) => {
    const subject = node("n", type, pinValues);
    const write = node("out", "texture_write", { coord: "p" });
    const constant = node("k", type === "min" ? "const_int" : "const_float");
    const out = lines(graph([constant, vec3, vec2, threads, subject, write], wires));
    expect(out, out.join("\n")).toContain(expected);
  });
});

describe("flow", () => {
  it("runs a loop body per index, recomputing there what reads the index, before it what does not", () => {
    const acc = variable("var-acc", "float");
    const out = lines(
      graph(
        [
          node("e", "gpu_task_entry"),
          node("loop", "for_loop", { start: "2", end: "5" }),
          node("k", "const_float", { value: "3.0" }),
          node("scaled", "multiply"),
          node("get", "variable_get", undefined, acc),
          node("sum", "add"),
          node("set", "variable_set", undefined, acc),
          node("after", "texture_write", { coord: "uint2(0, 0)" }),
        ],
        [
          "e.exec_out>loop.exec_in",
          "loop.loop_body>set.exec_in",
          "loop.index>scaled.a",
          "k.value>scaled.b",
          "get.value_out>sum.a",
          "scaled.result>sum.b",
          "sum.result>set.value_in",
          "loop.completed>after.exec_in",
          "get.value_out>after.value",
        ],
      ),
    );
    expect(out).toEqual([
      "int _index_1 = (int)0;",
      "float _var_2 = (float)0;",
      "float _float_0 = 3.0;",
      "_index_1 = 2;",
      "int _end_1 = 5;",
      "for (uint _step_1 = 0; _index_1 < _end_1; _index_1++, _step_1++)",
      "{",
      `    if (_step_1 == ${LOOP_CAP}) { noteLoopCap(); break; }`,
      "    float _mul_3 = (float)_index_1 * _float_0;",
      "    float _add_4 = _var_2 + _mul_3;",
      "    _var_2 = _add_4;",
      "}",
      "outputBuffer[uint2(0, 0)] = _var_2;",
    ]);
  });

  it("tests a While Loop's condition anew before every iteration, and nests bodies", () => {
    const count = variable("var-n", "int");
    const out = lines(
      graph(
        [
          node("e", "gpu_task_entry"),
          node("loop", "while_loop"),
          node("get", "variable_get", undefined, count),
          node("less", "less_than", { b: "10" }),
          node("branch", "branch"),
          node("odd", "modulo", { b: "2" }),
          node("seq", "sequence"),
          node("one", "add", { b: "1" }),
          node("set", "variable_set", undefined, count),
          node("two", "add", { b: "2" }),
          node("set2", "variable_set", undefined, count),
        ],
        [
          "e.exec_out>loop.exec_in",
          "get.value_out>less.a",
          "less.result>loop.condition",
          "loop.loop_body>branch.exec_in",
          "get.value_out>odd.a",
          "odd.result>branch.condition",
          "branch.true>seq.exec_in",
          "seq.then_0>set.exec_in",
          "seq.then_1>set2.exec_in",
          "get.value_out>one.a",
          "one.result>set.value_in",
          "get.value_out>two.a",
          "two.result>set2.value_in",
        ],
      ),
    );
    expect(out).toEqual([
      "int _var_1 = (int)0;",
      "for (uint _step_0 = 0; ; _step_0++)",
      "{",
      "    bool _lt_2 = _var_1 < 10;",
      "    if (!_lt_2) break;",
      `    if (_step_0 == ${LOOP_CAP}) { noteLoopCap(); break; }`,
      "    int _mod_3 = _var_1 % (2 + (int)(2 == 0) + 2 * (int)(2 == -1));",
      "    if ((_mod_3 != 0))",
      "    {",
      "        int _add_4 = _var_1 + 1;",
      "        _var_1 = _add_4;",
      "        int _add_5 = _var_1 + 2;",
      "        _var_1 = _add_5;",
      "    }",
      "}",
    ]);
  });

  it("declares the group ids and the loop cap only for shaders that use them", () => {
    const task = (nodes: GraphNode[], wires: string[] = []) =>
      ({ id: "t", name: "T", type: "gpu", nodeGraph: graph(nodes, wires) }) as unknown as Task;
    const plain = emitMappedTaskShader(task([node("k", "const_float")]), "a").content;
    expect(plain).toContain("void CSMain(uint3 DTid : SV_DispatchThreadID)\n");
    expect(plain).not.toContain("noteLoopCap");
    const full = emitMappedTaskShader(
      task([node("g", "group_id"), node("l", "group_thread_id"), node("w", "while_loop")]),
      "a",
    ).content;
    expect(full).toContain(
      "void CSMain(uint3 DTid : SV_DispatchThreadID, uint3 Gid : SV_GroupID, uint3 GTid : SV_GroupThreadID)\n",
    );
    expect(full).toContain(
      "#ifdef VOLMAR_LOOP_CAP_FLAG\nRWStructuredBuffer<uint> loopCapReached : register(u1);",
    );
  });
});

describe("subgraphs", () => {
  const doubling = innerGraph(
    [node("m", "multiply", { b: "2.0" })],
    ["entry.data_out_0>m.a", "m.result>result.data_in_0"],
  );
  const use = (first: GraphNode, second: GraphNode) =>
    graph(
      [node("t", "thread_id"), first, second, node("c", "make_color")],
      ["t.x>a.data_in_0", "a.data_out_0>b.data_in_0", "b.data_out_0>c.r"],
    );

  it("expands where they stand, binding inputs and outputs in pin order, at any depth", () => {
    const outer = innerGraph(
      [subgraphNode("inner", ["data_in_0"], ["data_out_0"], { subgraph: doubling })],
      ["entry.data_out_0>inner.data_in_0", "inner.data_out_0>result.data_in_0"],
    );
    const ctx = emit(
      use(
        subgraphNode("a", ["data_in_0"], ["data_out_0"], { subgraph: outer }),
        subgraphNode("b", ["data_in_0"], ["data_out_0"], { subgraph: doubling }),
      ),
    );
    expect(ctx.lines).toEqual([
      "float _mul_0 = (float)_thread_x * 2.0;",
      "float _mul_1 = _mul_0 * 2.0;",
      "float4 _color_2 = float4(_mul_1, 0, 0, 0);",
    ]);
    expect(ctx.linePlaces.map((place) => [...place.subgraphPath, place.nodeId].join("/"))).toEqual([
      "a/inner/m",
      "b/m",
      "c",
    ]);
  });

  it("run a saved subgraph as it is now, in every instance", () => {
    const stale = { savedSubgraphId: "sg-1", subgraph: innerGraph([], []) };
    const nodeGraph = use(
      subgraphNode("a", ["data_in_0"], ["data_out_0"], stale),
      subgraphNode("b", ["data_in_0"], ["data_out_0"], stale),
    );
    const negating = innerGraph([node("n", "negate")], ["entry.data_out_0>n.a", "n.result>result.data_in_0"]);
    expect(lines(nodeGraph, { "sg-1": doubling })).toContain("float _mul_1 = _mul_0 * 2.0;");
    expect(lines(nodeGraph, { "sg-1": negating })).toEqual([
      "uint _neg_0 = -_thread_x;",
      "uint _neg_1 = -_neg_0;",
      "float4 _color_2 = float4(_neg_1, 0, 0, 0);",
    ]);
  });

  it("give each instance its own local variables", () => {
    const local = { variableId: "loc", variableType: "float", isSubgraphVariable: true };
    const counting = innerGraph(
      [
        node("get", "subgraph_variable_get", undefined, local),
        node("set", "subgraph_variable_set", { value_in: "1.0" }, local),
      ],
      ["entry.exec_out>set.exec_in", "get.value_out>result.data_in_0"],
      0,
    );
    const ctx = emit(
      graph(
        [
          node("e", "gpu_task_entry"),
          subgraphNode("a", [], ["data_out_0"], { subgraph: counting }),
          subgraphNode("b", [], ["data_out_0"], { subgraph: counting }),
        ],
        ["e.exec_out>a.exec_in", "a.exec_out>b.exec_in"],
      ),
    );
    expect(ctx.declarations).toEqual([
      "float _var_0 = (float)0;",
      "float _out_1 = (float)0;",
      "float _var_2 = (float)0;",
      "float _out_3 = (float)0;",
    ]);
  });

  it("take what changes as it stands when they start, and hand results on past a loop", () => {
    const ctx = emit(
      graph(
        [
          node("e", "gpu_task_entry"),
          node("loop", "for_loop", { end: "3" }),
          subgraphNode("twice", ["data_in_0"], ["data_out_0"], { subgraph: doubling }),
          node("after", "texture_write", { coord: "p" }),
        ],
        [
          "e.exec_out>loop.exec_in",
          "loop.loop_body>twice.exec_in",
          "loop.index>twice.data_in_0",
          "loop.completed>after.exec_in",
          "twice.data_out_0>after.value",
        ],
      ),
    );
    expect(ctx.declarations).toEqual(["int _index_0 = (int)0;", "float _out_3 = (float)0;"]);
    // The index is passed in as it stands when the subgraph starts.
    expect(ctx.lines.slice(-5)).toEqual([
      "    int _in_1 = _index_0;",
      "    float _mul_2 = (float)_in_1 * 2.0;",
      "    _out_3 = _mul_2;",
      "}",
      "outputBuffer[p] = _out_3;",
    ]);
  });

  it("stop expanding a subgraph that holds itself, with a mark", () => {
    const recursive: NodeGraph = innerGraph([], []);
    recursive.nodes.push(subgraphNode("again", [], [], { savedSubgraphId: "sg-self" }));
    const ctx = emit(graph([subgraphNode("top", [], [], { savedSubgraphId: "sg-self" })]), {
      "sg-self": recursive,
    });
    expect(ctx.marks).toContainEqual({
      place: { subgraphPath: ["top", ...new Array<string>(15).fill("again")], nodeId: "again" },
      text: "Subgraphs nest too deep or grow too large here to be part of the program",
    });
  });
});

describe("marks", () => {
  it("name nodes left out of the program and inputs that read 0 for want of a value", () => {
    const ctx = emit(
      graph(
        [
          node("e", "gpu_task_entry"),
          node("io", "read"),
          node("byte", "variable_get", undefined, variable("var-b", "byte4")),
          { ...node("sum", "add"), inputs: [{ id: "a", name: "A", type: "number", isInput: true }] },
          node("out", "texture_write"),
          node("x", "negate"),
          node("y", "negate"),
          node("buffer", "variable_set_buffer"),
          node("minus", "negate"),
        ],
        [
          "e.exec_out>io.exec_in",
          "io.data_out>sum.a",
          "byte.value_out>sum.b",
          "sum.result>out.value",
          "x.result>y.a",
          "y.result>x.a",
          "buffer.buffer_out>minus.a",
        ],
      ),
    );
    const marks = ctx.marks.map((mark) => `${mark.place.nodeId}: ${mark.text}`);
    expect(marks).toEqual([
      "x: Left out of the program: it is on or after a loop of wires",
      "y: Left out of the program: it is on or after a loop of wires",
      `io: ${NOT_IN_PROGRAMS}`,
      'minus: Input "a" reads 0: a buffer is not a value to compute with',
      'byte: A variable of type "byte4" has no form in shaders',
      'sum: Input "A" reads 0: what it is wired to has no value in programs',
      'sum: Input "b" reads 0: what it is wired to has no value in programs',
    ]);
    expect(ctx.lines).toContain("// TODO: Implement node type 'read'");
  });
});
