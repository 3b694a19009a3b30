import { describe, expect, it } from "vitest";
import { GPU_NODE_CATALOG, findNodeType } from "../../catalog";
import { catalogNode, localVariableNode, variableNode } from "./node-factory";

const pins = (list: { id: string; type: string }[]) => list.map((p) => `${p.id}:${p.type}`);

describe("variable nodes", () => {
  const colour = { id: "var-1", name: "colour", type: "float4", heap: "upload" } as const;

  it("read as a Get node with one output typed like the variable", () => {
    const node = variableNode(colour, "get", "gpu_var_1", { x: 1, y: 2 });
    expect(node).toMatchObject({ type: "variable_get", inputs: [], x: 1, y: 2 });
    expect(node.outputs).toEqual([{ id: "value_out", name: "colour", type: "float4", isInput: false }]);
    expect(node.data).toEqual({
      name: "colour",
      variableId: "var-1",
      variableType: "float4",
      variableHeap: "upload",
    });
  });

  it("write as a Set node taking a buffer, or a value of its own type for a local variable", () => {
    expect(pins(variableNode(colour, "set", "id", { x: 0, y: 0 }).inputs)).toEqual([
      "exec_in:exec",
      "value_in:buffer",
    ]);
    const local = localVariableNode({ id: "l", name: "t", type: "int" }, "set", "gpu_sgvar_1", {
      x: 0,
      y: 0,
    });
    expect(local.type).toBe("subgraph_variable_set");
    expect(pins(local.inputs)).toEqual(["exec_in:exec", "value_in:int"]);
    expect(pins(local.outputs)).toEqual(["exec_out:exec", "value_out:int"]);
    expect(local.data).toEqual({
      name: "Set t",
      variableId: "l",
      variableType: "int",
      isSubgraphVariable: true,
    });
  });
});

describe("catalog nodes", () => {
  it("record every pin and give a SubGraph node its own inner graph", () => {
    const read = catalogNode(findNodeType(GPU_NODE_CATALOG, "read")!, "gpu_node_1", { x: 0, y: 0 });
    expect(pins(read.inputs)).toEqual([
      "exec_in:exec",
      "buffer_in:buffer",
      "where_mode:bool",
      "where_in:mask",
    ]);
    const sub = catalogNode(findNodeType(GPU_NODE_CATALOG, "subgraph")!, "gpu_node_2", { x: 0, y: 0 });
    expect(sub.data.name).toBe("SubGraph");
    expect(sub.data.subgraph!.nodes.map((n) => [n.id, n.type, n.x, n.y])).toEqual([
      ["gpu_node_2_entry", "subgraph_entry", 100, 200],
      ["gpu_node_2_result", "subgraph_result", 500, 200],
    ]);
    expect(sub.data.subgraph!.variables).toEqual([]);
  });
});
