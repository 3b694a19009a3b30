import { describe, expect, it } from "vitest";
import { createInlineSubGraph } from "../../model/templates";
import type { GraphNode, NodeGraph } from "../../model/types";
import {
  copyWithNewIds,
  customFunctionNode,
  findSubgraphNode,
  listCustomFunctions,
} from "./custom-functions";
import { addDataPin } from "./node-pins";

function subgraphNode(id: string, name: string, inner: NodeGraph = createInlineSubGraph(id)): GraphNode {
  return { id, type: "subgraph", x: 0, y: 0, inputs: [], outputs: [], data: { name, subgraph: inner } };
}

/** A task graph holding Blur (with Inner nested, and an unnamed subgraph hiding Hidden) and an unnamed subgraph. */
function fixture(): NodeGraph {
  const blur = subgraphNode("blur", "Blur");
  const unnamed = subgraphNode("plain", "SubGraph");
  unnamed.data.subgraph!.nodes.push(subgraphNode("hidden", "Hidden"));
  blur.data.subgraph!.nodes.push(subgraphNode("inner", "Inner"), unnamed);
  const [entry, result] = blur.data.subgraph!.nodes;
  addDataPin(entry, true);
  entry.data.additionalOutputs![0] = { id: "data_out_0", name: "radius", type: "data", dataType: "float" };
  addDataPin(result, false);
  return {
    nodes: [blur, subgraphNode("top-plain", "SubGraph"), subgraphNode("nameless", "")],
    connections: [],
  };
}

describe("custom functions", () => {
  it("list named subgraphs depth first, skipping default-named ones and what they hold", () => {
    const types = listCustomFunctions(fixture());
    expect(types.map((t) => t.id)).toEqual(["custom_subgraph_blur", "custom_subgraph_inner"]);
    expect(types[0]).toMatchObject({ name: "Blur", category: "Custom Functions", indicatorColor: "#8b5cf6" });
    expect(types[0].inputs).toEqual([
      { id: "exec_in", name: "Execute", type: "exec" },
      { id: "data_in_0", name: "radius", type: "data", dataType: "float" },
    ]);
    expect(types[0].outputs.map((p) => [p.id, p.dataType])).toEqual([
      ["exec_out", undefined],
      ["data_out_0", "any"],
    ]);
  });

  it("are found at any depth, also inside unnamed subgraphs", () => {
    expect(findSubgraphNode(fixture(), "hidden")?.data.name).toBe("Hidden");
    expect(findSubgraphNode(fixture(), "blur_entry")).toBeUndefined();
  });

  it("copy with every inner id renewed and wires following their nodes", () => {
    const graph: NodeGraph = {
      nodes: [
        {
          id: "a",
          type: "add",
          x: 1,
          y: 2,
          inputs: [],
          outputs: [],
          data: { name: "Add", pinValues: { a: "1" } },
        },
        subgraphNode("nested", "N"),
      ],
      connections: [
        { id: "c1", fromNodeId: "a", fromPortId: "result", toNodeId: "nested", toPortId: "data_in_0" },
        { id: "c2", fromNodeId: "outside", fromPortId: "x", toNodeId: "a", toPortId: "a" },
      ],
      variables: [],
    };
    const copy = copyWithNewIds(graph, "gpu_node_7");
    expect(copy.nodes.map((n) => n.id)).toEqual(["gpu_node_7_node_0", "gpu_node_7_node_1"]);
    expect(copy.nodes[1].data.subgraph!.nodes.map((n) => n.id)).toEqual([
      "gpu_node_7_node_1_node_0",
      "gpu_node_7_node_1_node_1",
    ]);
    expect(copy.connections[0]).toMatchObject({
      fromNodeId: "gpu_node_7_node_0",
      toNodeId: "gpu_node_7_node_1",
    });
    expect(copy.connections[1]).toMatchObject({ fromNodeId: "outside", toNodeId: "gpu_node_7_node_0" });
    expect(copy.connections.map((c) => c.id)).toEqual([
      expect.stringMatching(/^conn_\d+_2$/),
      expect.stringMatching(/^conn_\d+_3$/),
    ]);
    expect(Object.keys(copy)).toEqual(["nodes", "connections"]);
    // A deep copy: editing it leaves the original alone.
    copy.nodes[0].data.pinValues!.a = "9";
    expect(graph.nodes[0].data.pinValues!.a).toBe("1");
    expect(graph.nodes[0].id).toBe("a");
  });

  it("become a subgraph node carrying the source's pins and name", () => {
    const source = fixture().nodes[0];
    const made = customFunctionNode(source, source.data.subgraph!, "cpu_node_5", { x: 3, y: 4 });
    expect(made).toMatchObject({ id: "cpu_node_5", type: "subgraph", x: 3, y: 4, data: { name: "Blur" } });
    expect(made.data.subgraph!.nodes[0].id).toBe("cpu_node_5_node_0");
    expect(made.data.subgraph!.nodes[2].data.subgraph!.nodes[0].id).toBe("cpu_node_5_node_2_node_0");
  });
});
