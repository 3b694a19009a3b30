import { describe, expect, it } from "vitest";
import type { GraphNode, Task, TaskGraph } from "../model/types";
import { buildGenerationPlan, readInteger } from "./plan";

function sizeNode(type: string, width?: string, height?: string): GraphNode {
  const pinValues: Record<string, string> = {};
  if (width !== undefined) pinValues.width = width;
  if (height !== undefined) pinValues.height = height;
  return { id: type, type, x: 0, y: 0, inputs: [], outputs: [], data: { name: type, pinValues } };
}

function taskGraph(...tasks: [type: "cpu" | "gpu", nodes: GraphNode[]][]): TaskGraph {
  return {
    tasks: tasks.map(
      ([type, nodes], index) =>
        ({ id: `t${index}`, name: "T", type, nodeGraph: { nodes, connections: [] } }) as unknown as Task,
    ),
    connections: [],
  };
}

const size = (graph: TaskGraph) => {
  const plan = buildGenerationPlan(graph);
  return [plan.bufferWidth, plan.bufferHeight];
};

describe("buildGenerationPlan", () => {
  it.each([
    ["nothing typed: 800 x 600", taskGraph(["cpu", []]), [800, 600]],
    ["set-buffer sizes", taskGraph(["gpu", [sizeNode("variable_set_buffer", "1024", "768")]]), [1024, 768]],
    [
      "set-buffer 0 or unreadable falls back to the default",
      taskGraph(["gpu", [sizeNode("display", "1024", "768"), sizeNode("variable_set_buffer", "0", " ")]]),
      [800, 600],
    ],
    [
      "display 0 or unreadable keeps the size",
      taskGraph(["gpu", [sizeNode("variable_set_buffer", "1024", "768"), sizeNode("display", "0", "abc")]]),
      [1024, 768],
    ],
    ["a display in a CPU task counts", taskGraph(["cpu", [sizeNode("display", "640px", "3.7")]]), [640, 3]],
    [
      "later nodes and tasks override earlier ones; empty texts are skipped",
      taskGraph(
        ["cpu", [sizeNode("display", "1000", "700")]],
        ["gpu", [sizeNode("variable_set_buffer", "", "900")]],
      ),
      [1000, 900],
    ],
    [
      "a display's negative or oversized size keeps the size, as the program would not compile or start",
      taskGraph([
        "gpu",
        [sizeNode("variable_set_buffer", "1024", "768"), sizeNode("display", "-5", "16385")],
      ]),
      [1024, 768],
    ],
    [
      "a set-buffer's negative size falls back to the default; the largest texture side passes",
      taskGraph(["gpu", [sizeNode("variable_set_buffer", "-2.25", "16384")]]),
      [800, 16384],
    ],
  ])("%s", (_name, graph, expected) => {
    expect(size(graph)).toEqual(expected);
  });

  it("does not look inside inline subgraphs", () => {
    const sub = sizeNode("subgraph");
    sub.data.subgraph = { nodes: [sizeNode("display", "5000", "5000")], connections: [] };
    expect(size(taskGraph(["gpu", [sub]]))).toEqual([800, 600]);
  });
});

describe("readInteger", () => {
  it.each([
    ["640px", 640],
    ["3.7", 3],
    ["0x40", 0],
    ["  +12", 12],
    ["-7", -7],
    ["abc", null],
    [" ", null],
    ["+", null],
  ])("%j -> %j", (text, expected) => {
    expect(readInteger(text)).toBe(expected);
  });
});
