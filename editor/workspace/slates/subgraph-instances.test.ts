import { beforeEach, describe, expect, it } from "vitest";
import { ProjectStore } from "../../model/store";
import type { GraphNode, SavedSubGraph, Task } from "../../model/types";
import { subgraphInstance, updateSubgraphInstances } from "./subgraph-instances";

describe("subgraph instances", () => {
  let store: ProjectStore;
  let saved: SavedSubGraph;
  let task: Task;

  beforeEach(() => {
    store = new ProjectStore();
    saved = store.createSavedSubGraph("Blur", "gpu");
    task = store.createTask("gpu", "GPU Task Graph", { x: 0, y: 0 });
  });

  const place = (graphNodes: GraphNode[], id: string): GraphNode => {
    const instance = subgraphInstance(saved, id, { x: 5, y: 6 });
    graphNodes.push(instance);
    return instance;
  };

  it("copy the saved graph with its ids and take pins from its arguments", () => {
    const radius = store.addSubGraphArgument(saved.id, "radius", "float")!;
    const instance = place(task.nodeGraph.nodes, "gpu_sg_1");
    expect(instance.inputs).toEqual([
      { id: "exec_in", name: "Execute", type: "exec", isInput: true },
      { id: `in_${radius.id}`, name: "radius", type: "float", isInput: true },
    ]);
    expect(instance.data).toMatchObject({ name: "Blur", savedSubgraphId: saved.id });
    expect(instance.data.subgraph!.nodes.map((n) => n.id)).toEqual([
      `${saved.id}_entry`,
      `${saved.id}_result`,
    ]);
    expect(instance.data.subgraph!.nodes[0]).not.toBe(saved.nodeGraph.nodes[0]);
  });

  it("follow argument changes at any depth and leave orphans alone", () => {
    const outer = place(task.nodeGraph.nodes, "outer");
    const nested = place(outer.data.subgraph!.nodes, "nested");
    const orphan = place(task.nodeGraph.nodes, "orphan");
    orphan.data.savedSubgraphId = "subgraph-gone";
    const radius = store.addSubGraphArgument(saved.id, "radius", "float")!;
    store.addSubGraphArgument(saved.id, "gain", "float4");
    store.removeSubGraphArgument(saved.id, store.addSubGraphArgument(saved.id, "gone", "int")!.id);
    store.updateSubGraphArgument(saved.id, radius.id, { name: "r" });

    updateSubgraphInstances(store.tasks, store.savedSubGraphs);

    for (const instance of [outer, nested]) {
      expect(instance.inputs.map((p) => [p.id.startsWith("in_") ? "in" : p.id, p.name, p.type])).toEqual([
        ["exec_in", "Execute", "exec"],
        ["in", "r", "float"],
        ["in", "gain", "float4"],
      ]);
      const entry = instance.data.subgraph!.nodes.find((n) => n.type === "subgraph_entry")!;
      expect(entry.outputs.map((p) => [p.id, p.name, p.type])).toEqual([
        ["exec_out", "Execute", "exec"],
        ["data_out_0", "r", "float"],
        ["data_out_1", "gain", "float4"],
      ]);
      expect(entry.data.additionalOutputs).toEqual([
        { id: "data_out_0", name: "r", type: "data", dataType: "float" },
        { id: "data_out_1", name: "gain", type: "data", dataType: "float4" },
      ]);
    }
    expect(orphan.inputs.map((p) => p.id)).toEqual(["exec_in"]);
  });
});
