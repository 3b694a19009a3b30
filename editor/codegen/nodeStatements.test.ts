import { describe, expect, it } from "vitest";
import type { GraphNode, NodeGraph } from "../model/types";
import {
  emitGraphStatements,
  emitNodeStatement,
  newEmissionContext,
  newVarName,
  orderNodes,
  resolveInput,
} from "./nodeStatements";
import { graph, node } from "./testGraphs";

/** The statements of a graph, emitted as a shader does. */
function statements(nodeGraph: NodeGraph): string[] {
  const ctx = newEmissionContext();
  for (const each of orderNodes(nodeGraph)) {
    const statement = emitNodeStatement(each, nodeGraph, ctx);
    if (statement !== "") ctx.lines.push(statement);
  }
  return ctx.lines;
}

const ids = (nodes: GraphNode[]) => nodes.map((each) => each.id);

describe("orderNodes", () => {
  it.each([
    ["unwired nodes keep stored order", ["a", "b", "c"], [], ["a", "b", "c"]],
    ["a node follows everything wired into it", ["c", "b", "a"], ["a.x>c.x", "b.x>c.y"], ["b", "a", "c"]],
    ["execution wires order too", ["w", "e"], ["e.exec_out>w.exec_in"], ["e", "w"]],
    ["breadth first: successors in wire order", ["r", "x", "y"], ["r.o>y.i", "r.o>x.i"], ["r", "y", "x"]],
    [
      "a cycle and what follows it are left out",
      ["a", "b", "c", "d"],
      ["a.o>b.i", "b.o>a.i", "b.o>c.i"],
      ["d"],
    ],
    ["two wires between two nodes count twice", ["a", "b"], ["a.o>b.i", "a.o>b.j"], ["a", "b"]],
    ["a wire from no node blocks its target", ["d"], ["ghost.o>d.i"], []],
    [
      "an unknown id passes its wires on once reached",
      ["a", "b"],
      ["a.o>ghost.i", "ghost.o>b.i"],
      ["a", "b"],
    ],
  ])("%s", (_name, nodeIds, wires, expected) => {
    expect(
      ids(
        orderNodes(
          graph(
            nodeIds.map((id) => node(id, "add")),
            wires,
          ),
        ),
      ),
    ).toEqual(expected);
  });

  it("takes the first node stored under an id", () => {
    const first = node("a", "add");
    expect(orderNodes(graph([first, node("a", "divide")]))[0]).toBe(first);
  });
});

describe("resolveInput", () => {
  it("reads the first stored wire into the input, ignoring text typed into it", () => {
    const target = node("t", "add", { a: "9.0" });
    const nodeGraph = graph(
      [node("k1", "const_float"), node("k2", "const_float"), target],
      ["k2.value>t.a", "k1.value>t.a"],
    );
    const ctx = newEmissionContext();
    ctx.varNames.set("k1:value", "_float_0").set("k2:value", "_float_1");
    expect(resolveInput(target, "a", nodeGraph, ctx)).toBe("_float_1");
  });

  it.each([
    ["a wire from an output that registered nothing", "a", ["r.value>t.a"], { a: "9.0" }, "0"],
    ["typed text, unchanged", "a", [], { a: " sin(1.0) " }, " sin(1.0) "],
    ["typed text cleared to empty", "a", [], { a: "" }, ""],
    ["nothing", "a", [], undefined, "0"],
    ["a pin id that is also an object property", "constructor", [], {}, "0"],
    [
      "typed text with line breaks, kept on its line",
      "a",
      [],
      { a: '1.0\n#include "x"\r\n+ 2' },
      '1.0 #include "x" + 2',
    ],
  ])("%s", (_name, pinId, wires, pinValues, expected) => {
    const target = node("t", "add", pinValues);
    const nodeGraph = graph([node("r", "texture_read"), target], wires);
    expect(resolveInput(target, pinId, nodeGraph, newEmissionContext())).toBe(expected);
  });
});

describe("newVarName", () => {
  it("numbers every value of a shader with one counter", () => {
    const ctx = newEmissionContext();
    expect([newVarName(ctx, "vec2"), newVarName(ctx, "float"), newVarName(ctx, "add")]).toEqual([
      "_vec2_0",
      "_float_1",
      "_add_2",
    ]);
    expect(ctx.varCounter).toBe(3);
  });
});

describe("emitNodeStatement", () => {
  it.each([
    ["make_color", {}, "float4 _color_0 = float4(0, 0, 0, 0);"],
    ["make_float4", { w: "1.0" }, "float4 _vec4_0 = float4(0, 0, 0, 1.0);"],
    ["make_float3", {}, "float3 _vec3_0 = float3(0, 0, 0);"],
    ["make_float2", { x: "" }, "float2 _vec2_0 = float2(, 0);"],
    ["make_uvec2", {}, "uint2 _uvec2_0 = uint2(0, 0);"],
    ["write_pixel", { color: "c" }, "outputBuffer[uint2(0, 0)] = c;"],
    ["texture_write", { coord: "p", value: "v" }, "outputBuffer[p] = v;"],
    ["const_float", {}, "float _float_0 = 0.0;"],
    ["const_int", {}, "int _int_0 = 0;"],
    ["const_uint", { value: "7u" }, "uint _uint_0 = 7u;"],
    ["add", { a: "1", b: "2" }, "float _add_0 = 1.0 + 2.0;"],
    ["subtract", { a: "0.5" }, "float _sub_0 = 0.5 - 0;"],
    ["multiply", {}, "float _mul_0 = 0.0 * 0.0;"],
    ["divide", { a: "1", b: " 2 " }, "float _div_0 = 1.0 / 2.0;"],
    ["uint_to_float", {}, "float _tofloat_0 = (float)0;"],
    ["int_to_float", {}, "float _tofloat_0 = (float)0;"],
    ["float_to_uint", {}, "uint _touint_0 = (uint)0;"],
    ["gpu_task_entry", {}, ""],
    ["thread_id", {}, ""],
    ["group_id", {}, ""],
    ["transfer", {}, "// TODO: Implement node type 'transfer'"],
    ["odd\r\n#define x", {}, "// TODO: Implement node type 'odd #define x'"],
  ])("%s", (type, pinValues, expected) => {
    const subject = node("n", type, pinValues);
    expect(emitNodeStatement(subject, graph([subject]), newEmissionContext())).toBe(expected);
  });

  it("reads a constant's typed value even when its output is wired, and a node without data", () => {
    const typed = node("k", "const_float", { value: "2.5" });
    const bare: GraphNode = {
      id: "b",
      type: "const_int",
      x: 0,
      y: 0,
      inputs: [],
      outputs: [],
    } as unknown as GraphNode;
    const nodeGraph = graph([typed, bare], ["b.value>k.value"]);
    expect(statements(nodeGraph)).toEqual(["int _int_0 = 0;", "float _float_1 = 2.5;"]);
  });

  it("registers outputs so wired nodes receive them", () => {
    const nodeGraph = graph(
      [
        node("t", "thread_id"),
        node("g", "group_thread_id"),
        node("b", "variable_set_buffer"),
        node("m", "make_float4"),
      ],
      ["t.xyz>m.x", "g.y>m.y", "b.buffer_out>m.w"],
    );
    expect(statements(nodeGraph)).toEqual(["float4 _vec4_0 = float4(_thread_xyz, GTid.y, 0, outputBuffer);"]);
  });

  it("reproduces the worked example", () => {
    const nodeGraph = graph(
      [
        node("entry", "gpu_task_entry"),
        node("result", "gpu_task_result"),
        node("T", "thread_id"),
        node("U1", "uint_to_float"),
        node("U2", "uint_to_float"),
        node("C", "make_color", { b: "0.5", a: "1.0" }),
        node("W", "write_pixel"),
      ],
      [
        "T.x>U1.value",
        "T.y>U2.value",
        "U1.result>C.r",
        "U2.result>C.g",
        "C.color>W.color",
        "T.x>W.x",
        "T.y>W.y",
      ],
    );
    expect(ids(orderNodes(nodeGraph))).toEqual(["entry", "result", "T", "U1", "U2", "C", "W"]);
    expect(statements(nodeGraph)).toEqual([
      "float _tofloat_0 = (float)_thread_x;",
      "float _tofloat_1 = (float)_thread_y;",
      "float4 _color_2 = float4(_tofloat_0, _tofloat_1, 0.5, 1.0);",
      "outputBuffer[uint2(_thread_x, _thread_y)] = _color_2;",
    ]);
  });

  it("keeps outputs registered under an id when a node of another type or another graph follows", () => {
    const thread = node("d", "thread_id");
    const color = node("d", "make_color");
    const reader = node("r", "make_float2");
    const first = graph([thread, color, reader], ["d.y>r.x", "d.color>r.y"]);
    const ctx = newEmissionContext();
    emitNodeStatement(thread, first, ctx);
    emitNodeStatement(color, first, ctx);
    expect(emitNodeStatement(reader, first, ctx)).toBe("float2 _vec2_1 = float2(_thread_y, _color_0);");
    const later = node("s", "add");
    expect(emitNodeStatement(later, graph([later], ["d.x>s.a", "d.color>s.b"]), ctx)).toBe(
      "float _add_2 = _thread_x + _color_0;",
    );
  });
});

describe("emitGraphStatements", () => {
  it("emits what orderNodes and emitNodeStatement give node by node", () => {
    const nodes = [
      node("w", "write_pixel", { x: "1" }),
      node("k", "const_uint", { value: "3u" }),
      node("k", "const_float"),
      node("c", "make_color", { a: "1.0" }),
      node("t", "thread_id"),
      node("loop", "add"),
      node("odd", "resize_buffer"),
    ];
    const wires = ["c.color>w.color", "t.x>w.y", "k.value>c.r", "t.y>c.b", "loop.result>loop.a"];
    const blocked = [...wires, "ghost.value>c.g", "w.buffer_out>c.a"];
    for (const [nodeGraph, expected] of [
      [
        graph(nodes, wires),
        [
          "uint _uint_0 = 3u;",
          "uint _uint_1 = 3u;",
          "// TODO: Implement node type 'resize_buffer'",
          "float4 _color_2 = float4(_uint_1, 0, _thread_y, 1.0);",
          "outputBuffer[uint2(1, _thread_x)] = _color_2;",
        ],
      ],
      [
        graph(nodes, blocked),
        ["uint _uint_0 = 3u;", "uint _uint_1 = 3u;", "// TODO: Implement node type 'resize_buffer'"],
      ],
    ] as const) {
      const ctx = newEmissionContext();
      emitGraphStatements(nodeGraph, ctx);
      expect(ctx.lines).toEqual(statements(nodeGraph));
      expect(ctx.lines).toEqual(expected);
    }
  });
});
