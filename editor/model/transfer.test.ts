import { describe, expect, it } from "vitest";
import { createInlineSubGraph } from "./templates";
import { transferFlag } from "./transfer";
import type { GraphNode, TaskType } from "./types";

function node(id: string, type: string, extra: Partial<GraphNode["data"]> = {}): GraphNode {
  return { id, type, x: 0, y: 0, inputs: [], outputs: [], data: { name: type, ...extra } };
}

function taskWith(type: TaskType, nodes: GraphNode[]) {
  return { type, nodeGraph: { nodes, connections: [] } };
}

describe("transfer flag", () => {
  it.each(["transfer", "upload", "download", "load", "save", "read", "write"])(
    "is set by a %s node directly in a CPU task",
    (type) => {
      expect(transferFlag(taskWith("cpu", [node("n", "add"), node("t", type)]))).toBe(true);
    },
  );

  it.each([
    ["a GPU task with a transfer node", taskWith("gpu", [node("t", "transfer")])],
    ["a CPU task without transfer nodes", taskWith("cpu", [node("a", "add"), node("d", "display")])],
    [
      "a CPU task whose only read node sits inside an inline subgraph",
      taskWith("cpu", [
        node("s", "subgraph", {
          subgraph: { ...createInlineSubGraph("s"), nodes: [node("r", "read")] },
        }),
      ]),
    ],
  ])("is clear for %s", (_, task) => {
    expect(transferFlag(task)).toBe(false);
  });
});
