import { describe, expect, it } from "vitest";
import { createInlineSubGraph, createTask } from "../../model/templates";
import type { GraphNode } from "../../model/types";
import { breadcrumbItems } from "./breadcrumb";

const subgraph = (id: string, name: string): GraphNode => ({
  id,
  type: "subgraph",
  x: 0,
  y: 0,
  inputs: [],
  outputs: [],
  data: { name, subgraph: createInlineSubGraph(id) },
});

const read = (items: ReturnType<typeof breadcrumbItems>) =>
  items.map((item) => `${item.label}${item.target ? `>${JSON.stringify(item.target)}` : ""}`);

describe("breadcrumb", () => {
  const task = createTask("gpu", "Shade", { x: 0, y: 0 });
  const named = subgraph("a", "Blur");
  named.data.subgraph!.nodes.push(subgraph("b", ""));
  task.nodeGraph.nodes.push(named);

  it.each([
    ["task_graph", [], ["Unified Graph"]],
    ["node_graph", [], ['Unified Graph>{"kind":"task_graph"}', "Shade"]],
    [
      "sub_graph",
      ["a", "b", "gone"],
      [
        'Unified Graph>{"kind":"task_graph"}',
        'Shade>{"kind":"node_graph"}',
        'Blur>{"kind":"sub_graph","index":0}',
        'SubGraph>{"kind":"sub_graph","index":1}',
        "SubGraph",
      ],
    ],
  ] as const)("at %s through %j reads %j", (level, stack, expected) => {
    expect(read(breadcrumbItems(level, task, stack))).toEqual(expected);
  });

  it("leaves out a task that no longer exists", () => {
    expect(read(breadcrumbItems("sub_graph", undefined, ["a"]))).toEqual([
      'Unified Graph>{"kind":"task_graph"}',
      "SubGraph",
    ]);
  });
});
