import { describe, expect, it } from "vitest";
import { createNodeRecord, findNodeType, GPU_NODE_CATALOG } from "../../catalog";
import type { GraphNode, NodeConnection } from "../../model/types";
import { nodeTypeProblems, valueProblem, wireTypeProblem } from "./wire-types";

function node(type: string, id = type): GraphNode {
  return createNodeRecord(findNodeType(GPU_NODE_CATALOG, type)!, id, { x: 0, y: 0 });
}

function variableGet(variableType: string): GraphNode {
  const get = node("variable_get", `get_${variableType}`);
  get.data.variableType = variableType;
  return get;
}

describe("wire types in a node graph", () => {
  it.each([
    ["a colour into a pixel's colour", node("make_color"), "color", node("write_pixel"), "color", undefined],
    [
      "a colour into a pixel's X",
      node("make_color"),
      "color",
      node("write_pixel"),
      "x",
      "X (uint) cannot take Color (float4): the types do not convert",
    ],
    ["a thread index into a float", node("thread_id"), "x", node("make_color"), "r", undefined],
    [
      "a float4 variable into a colour",
      variableGet("float4"),
      "value_out",
      node("write_pixel"),
      "color",
      undefined,
    ],
    [
      "a float4 variable into X",
      variableGet("float4"),
      "value_out",
      node("write_pixel"),
      "x",
      "X (uint) cannot take Value (float4): the types do not convert",
    ],
    ["a colour into the arithmetic", node("make_color"), "color", node("add"), "a", undefined],
    [
      "anything into a result node",
      node("make_color"),
      "color",
      node("gpu_task_result"),
      "exec_in",
      undefined,
    ],
  ])("%s", (_case, from, fromPin, to, toPin, problem) => {
    expect(wireTypeProblem(from, fromPin, to, toPin, GPU_NODE_CATALOG)).toBe(problem);
  });

  it("names the pin and the text of a value that is not a number of the pin's type", () => {
    expect(valueProblem(node("make_color"), "r", "1.0.0", GPU_NODE_CATALOG)).toBe(
      'R: "1.0.0" is not a float',
    );
    expect(valueProblem(node("const_uint"), "value", "-1", GPU_NODE_CATALOG)).toBe(
      'Uint: "-1" is not a uint',
    );
    expect(valueProblem(node("make_color"), "r", "0.5", GPU_NODE_CATALOG)).toBeUndefined();
  });

  it("marks a loaded node for each wire into it that does not convert and each unwired bad text", () => {
    const color = node("make_color");
    const pixel = node("write_pixel");
    pixel.data.pinValues = { x: "abc", y: "1.5" };
    const wires: NodeConnection[] = [
      { id: "w1", fromNodeId: color.id, fromPortId: "color", toNodeId: pixel.id, toPortId: "x" },
      { id: "w2", fromNodeId: color.id, fromPortId: "color", toNodeId: pixel.id, toPortId: "color" },
    ];
    const nodes = new Map([color, pixel].map((each) => [each.id, each]));
    expect(nodeTypeProblems(pixel, nodes, wires, GPU_NODE_CATALOG)).toEqual([
      "X (uint) cannot take Color (float4): the types do not convert",
      'Y: "1.5" is not a uint',
    ]);
  });
});
