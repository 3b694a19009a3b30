import { describe, expect, it } from "vitest";
import { createNodeRecord, findNodeType, GPU_NODE_CATALOG } from "../catalog";
import { ProjectStore } from "./store";
import { createInlineSubGraph } from "./templates";
import type { SavedSubGraph, Task, TaskConnection, Variable } from "./types";

/** The four JSON texts a slate is saved as. */
function saveSlate(store: ProjectStore, slateId: string) {
  const graph = store.getTaskGraphForProject(slateId);
  return {
    nodes: JSON.stringify(graph.tasks),
    connections: JSON.stringify(graph.connections),
    variables: JSON.stringify(store.getVariablesForProject(slateId)),
    subgraphs: JSON.stringify(store.getSavedSubGraphsForProject(slateId)),
  };
}

function loadSlate(store: ProjectStore, slateId: string, saved: ReturnType<typeof saveSlate>) {
  store.loadProjectData(
    slateId,
    JSON.parse(saved.nodes) as Task[],
    JSON.parse(saved.connections) as TaskConnection[],
    JSON.parse(saved.variables) as Variable[],
    JSON.parse(saved.subgraphs) as SavedSubGraph[],
  );
}

function buildSlate(store: ProjectStore) {
  const blur = store.createTask("gpu", "Blur", { x: 400, y: 400 });
  const sink = store.createTask("cpu", "Sink", { x: 800, y: 400 });
  const inline = createNodeRecord(findNodeType(GPU_NODE_CATALOG, "subgraph")!, "gpu_node_1", {
    x: 300,
    y: 300,
  });
  inline.data.subgraph = createInlineSubGraph(inline.id);
  const constant = createNodeRecord(findNodeType(GPU_NODE_CATALOG, "const_float")!, "gpu_node_2", {
    x: 0,
    y: 0,
  });
  constant.data.pinValues = { value: "0.5" };
  blur.nodeGraph.nodes.push(inline, constant);
  blur.nodeGraph.connections.push({
    id: "conn_1767268800000",
    fromNodeId: `${blur.id}_entry`,
    fromPortId: "exec_out",
    toNodeId: inline.id,
    toPortId: "exec_in",
  });
  store.addTaskConnection("project_1_entry", blur.id, "");
  const dataWire = store.addTaskConnection(blur.id, sink.id, "", "data_out_0", "data_in_0");
  store.addVariable({ name: "image", type: "float4", heap: "readback" });
  const sg = store.createSavedSubGraph("SubGraph1", "gpu");
  store.addSubGraphArgument(sg.id, "radius", "float");
  // A field this version does not know, as a later version might write it.
  (dataWire as unknown as Record<string, unknown>).label = "from the future";
  return { blur, dataWire };
}

describe("saving and loading a slate", () => {
  it("writes every record and reads it back unchanged, unknown fields included", () => {
    const store = new ProjectStore();
    buildSlate(store);
    const saved = saveSlate(store, "1");
    loadSlate(store, "2", saved);
    expect(saveSlate(store, "2")).toEqual(saved);
    expect(store.getTaskGraphForProject("2")).toEqual(store.getTaskGraphForProject("1"));
    expect(store.getSavedSubGraphsForProject("2")).toEqual(store.getSavedSubGraphsForProject("1"));
  });

  it("uses the stored key names and leaves absent optional keys out", () => {
    const store = new ProjectStore();
    const { blur } = buildSlate(store);
    const saved = saveSlate(store, "1");
    for (const text of Object.values(saved)) expect(text).not.toContain("null");

    const [execWire, dataWire] = JSON.parse(saved.connections) as Record<string, unknown>[];
    expect(Object.keys(execWire!)).toEqual(["id", "sourceTaskId", "targetTaskId", "buffer"]);
    expect(execWire!.buffer).toBe("");
    expect(dataWire).toMatchObject({
      sourcePinId: "data_out_0",
      targetPinId: "data_in_0",
      label: "from the future",
    });

    const tasks = JSON.parse(saved.nodes) as Record<string, unknown>[];
    expect(Object.keys(tasks[0]!)).toEqual([
      "id",
      "name",
      "type",
      "position",
      "nodeGraph",
      "timing",
      "hasTransfer",
      "isProjectEntry",
    ]);
    expect(tasks[1]).not.toHaveProperty("isProjectEntry");
    const blurGraph = (tasks[1] as unknown as Task).nodeGraph;
    expect(Object.keys(blurGraph.connections[0]!)).toEqual([
      "id",
      "fromNodeId",
      "fromPortId",
      "toNodeId",
      "toPortId",
    ]);
    expect(blurGraph.nodes[2]!.data.subgraph).toMatchObject({ variables: [] });
    expect(blurGraph.nodes[3]!.data).toEqual({ name: "Float", pinValues: { value: "0.5" } });
    expect(blurGraph.nodes[0]!.data).toEqual({ name: "Entry" });
    expect(blurGraph.nodes[0]!.id).toBe(`${blur.id}_entry`);

    const [subgraph] = JSON.parse(saved.subgraphs) as SavedSubGraph[];
    expect(Object.keys(subgraph!)).toEqual([
      "id",
      "name",
      "type",
      "arguments",
      "outputs",
      "nodeGraph",
      "createdAt",
      "modifiedAt",
    ]);
    expect(subgraph!.arguments).toEqual([{ id: subgraph!.arguments[0]!.id, name: "radius", type: "float" }]);
  });
});
