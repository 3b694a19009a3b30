import { beforeEach, describe, expect, it, vi } from "vitest";
import { CHANGE_EVENTS, type ChangeEventName } from "./events";
import { ProjectStore } from "./store";
import type { GraphNode, Task } from "./types";

/** Records every event the store emits, in order. */
function recordEvents(store: ProjectStore): ChangeEventName[] {
  const seen: ChangeEventName[] = [];
  for (const name of CHANGE_EVENTS) store.on(name, () => seen.push(name));
  return seen;
}

const NAVIGATION: ChangeEventName[] = ["view-changed", "active-task-changed", "palette-context-changed"];

function writeNode(id: string): GraphNode {
  return { id, type: "write", x: 0, y: 0, inputs: [], outputs: [], data: { name: "Write" } };
}

describe("a new store", () => {
  it("starts with four slates, each holding only its entry task, on slate 1's task graph", () => {
    const store = new ProjectStore();
    expect(store.activeProjectId).toBe("1");
    expect(store.activeTaskId).toBeNull();
    expect(store.viewState).toEqual({
      level: "task_graph",
      currentTaskId: null,
      breadcrumb: [{ label: "Task Graph", level: "task_graph" }],
    });
    expect(store.getTaskGraphForProject("2")).toEqual({
      tasks: [
        {
          id: "project_2_entry",
          name: "Entry",
          type: "cpu",
          position: { x: 100, y: 400 },
          nodeGraph: { nodes: [], connections: [] },
          timing: "runtime",
          hasTransfer: false,
          isProjectEntry: true,
        },
      ],
      connections: [],
    });
    expect(store.getVariablesForProject("4")).toEqual([]);
    expect(store.getSavedSubGraphsForProject("4")).toEqual([]);
    expect(store.currentPaletteContext).toBe("task");
  });

  it("answers an unstored empty graph and lists for an id that is not a slate", () => {
    const store = new ProjectStore();
    const graph = store.getTaskGraphForProject("9");
    expect(graph).toEqual({ tasks: [], connections: [] });
    graph.tasks.push(store.tasks[0]!);
    expect(store.getTaskGraphForProject("9").tasks).toEqual([]);
    expect(store.getVariablesForProject("9")).toEqual([]);
  });
});

describe("event sequences", () => {
  type Case = [string, (store: ProjectStore) => void, ChangeEventName[], ((store: ProjectStore) => void)?];
  const cases: Case[] = [
    ["setActiveProject of another slate", (s) => s.setActiveProject("2"), [...NAVIGATION, "project-changed"]],
    ["setActiveProject of the active slate", (s) => s.setActiveProject("1"), []],
    [
      "loadProjectData with a subgraph list",
      (s) => s.loadProjectData("1", [], [], [], []),
      ["tasks-changed", "task-graph-changed", "variables-changed", "subgraphs-changed", "project-changed"],
    ],
    [
      "loadProjectData without a subgraph list",
      (s) => s.loadProjectData("1", [], [], []),
      ["tasks-changed", "task-graph-changed", "variables-changed", "subgraphs-changed", "project-changed"],
    ],
    ["loadProjectData of an id that is not a slate", (s) => s.loadProjectData("7", [], [], []), []],
    [
      "createTask",
      (s) => s.createTask("gpu", "Blur", { x: 0, y: 0 }),
      ["tasks-changed", "task-graph-changed"],
    ],
    ["addTask", (s) => s.addTask({ ...s.tasks[0]!, name: "Copy" }), ["tasks-changed", "task-graph-changed"]],
    [
      "updateTask",
      (s) => s.updateTask("project_1_entry", { name: "E" }),
      ["tasks-changed", "task-graph-changed"],
    ],
    ["updateTask of an unknown id", (s) => s.updateTask("nope", { name: "E" }), []],
    ["removeTask of an unknown id", (s) => s.removeTask("nope"), ["tasks-changed", "task-graph-changed"]],
    [
      "removeTask of the active task",
      (s) => s.removeTask(s.activeTaskId!),
      [...NAVIGATION, "tasks-changed", "task-graph-changed"],
      (s) => s.enterTask(s.createTask("cpu", "A", { x: 0, y: 0 }).id),
    ],
    ["addTaskConnection", (s) => s.addTaskConnection("a", "b", ""), ["task-graph-changed"]],
    ["removeTaskConnection of an unknown id", (s) => s.removeTaskConnection("nope"), ["task-graph-changed"]],
    [
      "updateTaskNodeGraph",
      (s) => s.updateTaskNodeGraph("project_1_entry", { nodes: [], connections: [] }),
      ["tasks-changed", "node-graph-changed"],
    ],
    [
      "updateTaskNodeGraph of an unknown task",
      (s) => s.updateTaskNodeGraph("nope", { nodes: [], connections: [] }),
      [],
    ],
    [
      "removeNodeFromTask",
      (s) => s.removeNodeFromTask("project_1_entry", "n"),
      ["tasks-changed", "node-graph-changed"],
    ],
    [
      "removeNodeConnectionFromTask",
      (s) => s.removeNodeConnectionFromTask("project_1_entry", "c"),
      ["node-graph-changed"],
    ],
    [
      "setActiveTask",
      (s) => s.setActiveTask("project_1_entry"),
      ["before-task-change", "active-task-changed"],
    ],
    ["setActiveTask unchanged", (s) => s.setActiveTask(null), []],
    ["enterTask", (s) => s.enterTask("project_1_entry"), NAVIGATION],
    ["enterTask of an unknown id", (s) => s.enterTask("nope"), []],
    ["enterSubGraph", (s) => s.enterSubGraph("n1", "Blur"), ["view-changed"]],
    ["navigateToBreadcrumb", (s) => s.navigateToBreadcrumb(0), NAVIGATION],
    ["navigateToBreadcrumb out of range", (s) => s.navigateToBreadcrumb(1), []],
    ["navigateToTaskGraph", (s) => s.navigateToTaskGraph(), NAVIGATION],
    ["navigateUp at the top", (s) => s.navigateUp(), []],
    ["navigateUp", (s) => s.navigateUp(), NAVIGATION, (s) => s.enterTask("project_1_entry")],
    [
      "addVariable",
      (s) => s.addVariable({ name: "v", type: "float4", heap: "upload" }),
      ["variables-changed"],
    ],
    ["updateVariable of an unknown id", (s) => s.updateVariable("nope", { name: "w" }), []],
    ["removeVariable of an unknown id", (s) => s.removeVariable("nope"), []],
    ["addBuffer", (s) => s.addBuffer({ size: 4 }), ["buffers-changed"]],
    ["updateBuffer of an unknown id", (s) => s.updateBuffer("nope", {}), []],
    ["removeBuffer of an unknown id", (s) => s.removeBuffer("nope"), ["buffers-changed"]],
    ["createSavedSubGraph", (s) => s.createSavedSubGraph("SubGraph1", "cpu"), ["subgraphs-changed"]],
    ["updateSavedSubGraph of an unknown id", (s) => s.updateSavedSubGraph("nope", {}), []],
    ["removeSavedSubGraph of an unknown id", (s) => s.removeSavedSubGraph("nope"), []],
    [
      "addSubGraphArgument",
      (s) => s.addSubGraphArgument(s.savedSubGraphs[0]!.id, "arg0", "float"),
      ["subgraphs-changed", "subgraph-arguments-changed"],
      (s) => s.createSavedSubGraph("SubGraph1", "gpu"),
    ],
    ["addSubGraphArgument of an unknown subgraph", (s) => s.addSubGraphArgument("nope", "a", "float"), []],
    ["updateSubGraphArgument of an unknown subgraph", (s) => s.updateSubGraphArgument("nope", "a", {}), []],
    [
      "removeSubGraphArgument of an unknown argument",
      (s) => s.removeSubGraphArgument(s.savedSubGraphs[0]!.id, "nope"),
      [],
      (s) => s.createSavedSubGraph("SubGraph1", "gpu"),
    ],
  ];

  it.each(cases)("%s", (_, action, expected, setup) => {
    const store = new ProjectStore();
    setup?.(store);
    const seen = recordEvents(store);
    action(store);
    expect(seen).toEqual(expected);
  });
});

describe("slates", () => {
  it("keeps the active task when the active slate is selected again, and drops it on a switch", () => {
    const store = new ProjectStore();
    store.enterTask("project_1_entry");
    store.setActiveProject("1");
    expect(store.activeTaskId).toBe("project_1_entry");
    store.setActiveProject("2");
    expect(store.activeTaskId).toBeNull();
    expect(store.viewState.breadcrumb).toHaveLength(1);
    expect(store.tasks[0]!.id).toBe("project_2_entry");
  });

  it("adopts loaded lists themselves and keeps saved subgraphs when no list is given", () => {
    const store = new ProjectStore();
    store.setActiveProject("3");
    const kept = store.createSavedSubGraph("Kept", "gpu");
    const tasks = [store.tasks[0]!];
    const variables = [{ id: "var-1", name: "v", type: "float" as const, heap: "default" as const }];
    store.loadProjectData("3", tasks, [], variables);
    expect(store.tasks).toBe(tasks);
    expect(store.variables).toBe(variables);
    expect(store.savedSubGraphs).toEqual([kept]);
    store.loadProjectData("3", tasks, [], variables, []);
    expect(store.savedSubGraphs).toEqual([]);
    expect(store.activeProjectId).toBe("3");
  });
});

describe("tasks", () => {
  let store: ProjectStore;
  beforeEach(() => {
    store = new ProjectStore();
  });

  it("creates a task with its entry and result nodes", () => {
    const task = store.createTask("gpu", "GPU Task Graph", { x: 300, y: 200 });
    expect(task.id).toMatch(/^task-\d+-[0-9a-z]{9}$/);
    expect(store.getTask(task.id)).toBe(task);
    expect(task).toMatchObject({ timing: "runtime", hasTransfer: false, position: { x: 300, y: 200 } });
    expect(task.nodeGraph).toEqual({
      nodes: [
        {
          id: `${task.id}_entry`,
          type: "gpu_task_entry",
          x: 100,
          y: 400,
          inputs: [],
          outputs: [{ id: "exec_out", name: "Execute", type: "exec", isInput: false }],
          data: { name: "Entry" },
        },
        {
          id: `${task.id}_result`,
          type: "gpu_task_result",
          x: 1250,
          y: 400,
          inputs: [{ id: "exec_in", name: "Execute", type: "exec", isInput: true }],
          outputs: [],
          data: { name: "Result" },
        },
      ],
      connections: [],
    });
  });

  it("copies an added task under a fresh id with its transfer flag computed", () => {
    const stale: Task = {
      id: "task-stale",
      name: "Loader",
      type: "cpu",
      position: { x: 0, y: 0 },
      nodeGraph: { nodes: [writeNode("w")], connections: [] },
      timing: "runtime",
      hasTransfer: false,
    };
    const task = store.addTask(stale);
    expect(task.id).not.toBe("task-stale");
    expect(task.id).toMatch(/^task-/);
    expect(task.hasTransfer).toBe(true);
    expect(Object.keys(task)[0]).toBe("id");
  });

  it("replaces an updated task and recomputes the flag when its graph or type changes", () => {
    const task = store.createTask("cpu", "A", { x: 0, y: 0 });
    store.updateTask(task.id, { nodeGraph: { nodes: [writeNode("w")], connections: [] } });
    const updated = store.getTask(task.id)!;
    expect(updated).not.toBe(task);
    expect(updated.hasTransfer).toBe(true);
    store.updateTask(task.id, { type: "gpu" });
    expect(store.getTask(task.id)!.hasTransfer).toBe(false);
  });

  it("sets and clears the flag as a write node comes and goes", () => {
    const task = store.createTask("cpu", "A", { x: 0, y: 0 });
    store.updateTaskNodeGraph(task.id, {
      ...task.nodeGraph,
      nodes: [...task.nodeGraph.nodes, writeNode("w")],
    });
    expect(task.hasTransfer).toBe(true);
    store.removeNodeFromTask(task.id, "w");
    expect(task.hasTransfer).toBe(false);
  });

  it("removes a node with every wire from or to it", () => {
    const task = store.createTask("cpu", "A", { x: 0, y: 0 });
    const wire = (id: string, from: string, to: string) => ({
      id,
      fromNodeId: from,
      fromPortId: "exec_out",
      toNodeId: to,
      toPortId: "exec_in",
    });
    task.nodeGraph.nodes.push(writeNode("w"));
    task.nodeGraph.connections.push(
      wire("c1", `${task.id}_entry`, "w"),
      wire("c2", "w", `${task.id}_result`),
    );
    task.nodeGraph.connections.push(wire("c3", `${task.id}_entry`, `${task.id}_result`));
    store.removeNodeFromTask(task.id, "w");
    expect(task.nodeGraph.connections.map((c) => c.id)).toEqual(["c3"]);
    store.removeNodeConnectionFromTask(task.id, "c3");
    expect(task.nodeGraph.connections).toEqual([]);
  });

  it("removes a task with its own wires and leaves the others", () => {
    const a = store.createTask("cpu", "A", { x: 0, y: 0 });
    const b = store.createTask("gpu", "B", { x: 0, y: 0 });
    const connections = store.taskConnections;
    store.addTaskConnection("project_1_entry", a.id, "");
    store.addTaskConnection(a.id, b.id, "", "data_out_0", "data_in_0");
    const kept = store.addTaskConnection("project_1_entry", b.id, "");
    store.removeTask(a.id);
    expect(store.tasks.map((t) => t.id)).toEqual(["project_1_entry", b.id]);
    expect(store.taskConnections).toEqual([kept]);
    expect(store.taskConnections).toBe(connections);
  });

  it("writes an execution wire without pin ids and a data wire with both", () => {
    const exec = store.addTaskConnection("a", "b", "");
    const data = store.addTaskConnection("a", "b", "", "data_out_0", "data_in_1");
    expect(exec.id).toMatch(/^conn-\d+-[0-9a-z]{9}$/);
    expect(Object.keys(exec)).toEqual(["id", "sourceTaskId", "targetTaskId", "buffer"]);
    expect(data).toMatchObject({ sourcePinId: "data_out_0", targetPinId: "data_in_1", buffer: "" });
  });
});

describe("navigation", () => {
  it("labels a task's breadcrumb entry with its type in capitals and follows the context", () => {
    const store = new ProjectStore();
    const blur = store.createTask("gpu", "Blur", { x: 0, y: 0 });
    store.enterTask(blur.id);
    expect(store.viewState).toEqual({
      level: "node_graph",
      currentTaskId: blur.id,
      breadcrumb: [
        { label: "Task Graph", level: "task_graph" },
        { label: "Blur (GPU)", level: "node_graph", taskId: blur.id },
      ],
    });
    expect(store.activeTask).toBe(blur);
    expect(store.currentPaletteContext).toBe("gpu");
    store.enterSubGraph("node-1", "Inner");
    expect(store.currentViewLevel).toBe("sub_graph");
    store.navigateUp();
    expect(store.viewState.breadcrumb).toHaveLength(2);
    expect(store.currentViewLevel).toBe("node_graph");
    expect(store.activeTaskId).toBe(blur.id);
    store.navigateToBreadcrumb(0);
    expect(store.activeTaskId).toBeNull();
    expect(store.viewState.currentTaskId).toBeNull();
    expect(store.currentPaletteContext).toBe("task");
  });

  it("labels the entry task Entry (CPU)", () => {
    const store = new ProjectStore();
    store.enterTask("project_1_entry");
    expect(store.viewState.breadcrumb[1]!.label).toBe("Entry (CPU)");
  });

  it("leaves the task graph view alone when an inactive task is removed", () => {
    const store = new ProjectStore();
    const a = store.createTask("cpu", "A", { x: 0, y: 0 });
    store.enterTask("project_1_entry");
    store.removeTask(a.id);
    expect(store.activeTaskId).toBe("project_1_entry");
    expect(store.currentViewLevel).toBe("node_graph");
  });
});

describe("variables and buffers", () => {
  it("keeps variables per slate and lists them by heap in list order", () => {
    const store = new ProjectStore();
    const a = store.addVariable({ name: "a", type: "float4", heap: "upload" });
    const b = store.addVariable({ name: "b", type: "int", heap: "readback" });
    const c = store.addVariable({ name: "c", type: "bool", heap: "upload" });
    expect(a.id).toMatch(/^var-\d+-[0-9a-z]{9}$/);
    expect(store.uploadVariables).toEqual([a, c]);
    expect(store.readbackVariables).toEqual([b]);
    expect(store.defaultVariables).toEqual([]);
    store.updateVariable(b.id, { name: "renamed" });
    expect(store.getVariable(b.id)).toEqual({ ...b, name: "renamed" });
    store.removeVariable(a.id);
    expect(store.variables.map((v) => v.name)).toEqual(["renamed", "c"]);
    store.setActiveProject("2");
    expect(store.variables).toEqual([]);
  });

  it("shares one buffer list across slates and keeps whatever fields it is given", () => {
    const store = new ProjectStore();
    const buffer = store.addBuffer({ width: 4, format: "rgba8" });
    expect(buffer.id).toMatch(/^buffer-\d+-[0-9a-z]{9}$/);
    store.setActiveProject("4");
    store.updateBuffer(buffer.id, { width: 8 });
    expect(store.getBuffer(buffer.id)).toEqual({ id: buffer.id, width: 8, format: "rgba8" });
    store.removeBuffer(buffer.id);
    expect(store.buffers).toEqual([]);
  });
});

describe("saved subgraphs", () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date("2026-01-01T12:00:00.000Z"));
    return () => vi.useRealTimers();
  });

  const entryOf = (store: ProjectStore, id: string) =>
    store.getSavedSubGraph(id)!.nodeGraph.nodes.find((n) => n.type === "subgraph_entry")!;

  it("creates one from the template with both time stamps and renews modifiedAt on change", () => {
    const store = new ProjectStore();
    const sg = store.createSavedSubGraph("SubGraph1", "gpu");
    expect(sg).toEqual({
      id: sg.id,
      name: "SubGraph1",
      type: "gpu",
      arguments: [],
      outputs: [],
      nodeGraph: {
        nodes: [
          {
            id: `${sg.id}_entry`,
            type: "subgraph_entry",
            x: 100,
            y: 200,
            inputs: [],
            outputs: [{ id: "exec_out", name: "Execute", type: "exec", isInput: false }],
            data: { name: "Entry", additionalOutputs: [] },
          },
          {
            id: `${sg.id}_result`,
            type: "subgraph_result",
            x: 500,
            y: 200,
            inputs: [{ id: "exec_in", name: "Execute", type: "exec", isInput: true }],
            outputs: [],
            data: { name: "Result", additionalInputs: [] },
          },
        ],
        connections: [],
      },
      createdAt: "2026-01-01T12:00:00.000Z",
      modifiedAt: "2026-01-01T12:00:00.000Z",
    });
    expect(sg.id).toMatch(/^subgraph-\d+-[0-9a-z]{9}$/);
    vi.setSystemTime(new Date("2026-01-02T08:30:00.250Z"));
    store.updateSavedSubGraph(sg.id, { name: "Blur" });
    expect(store.getSavedSubGraph(sg.id)).toMatchObject({
      name: "Blur",
      modifiedAt: "2026-01-02T08:30:00.250Z",
    });
    store.createSavedSubGraph("SubGraph2", "cpu");
    expect(store.getSavedSubGraphsByType("cpu").map((s) => s.name)).toEqual(["SubGraph2"]);
    store.removeSavedSubGraph(sg.id);
    expect(store.savedSubGraphs.map((s) => s.name)).toEqual(["SubGraph2"]);
  });

  it("mirrors arguments on the entry node and renumbers the rest after a removal", () => {
    const store = new ProjectStore();
    const sg = store.createSavedSubGraph("SubGraph1", "gpu");
    const args = ["arg0", "arg1", "arg2"].map((name) => store.addSubGraphArgument(sg.id, name, "float")!);
    expect(args[0]!.id).toMatch(/^arg-\d+-[0-9a-z]{9}$/);
    const entry = entryOf(store, sg.id);
    expect(entry.outputs.map((p) => p.id)).toEqual(["exec_out", "data_out_0", "data_out_1", "data_out_2"]);
    expect(entry.data.additionalOutputs![2]).toEqual({
      id: "data_out_2",
      name: "arg2",
      type: "data",
      dataType: "float",
    });
    expect(entry.outputs[3]).toEqual({ id: "data_out_2", name: "arg2", type: "float", isInput: false });

    store.removeSubGraphArgument(sg.id, args[1]!.id);
    expect(sg.arguments.map((a) => a.name)).toEqual(["arg0", "arg2"]);
    expect(entry.outputs.map((p) => [p.id, p.name])).toEqual([
      ["exec_out", "Execute"],
      ["data_out_0", "arg0"],
      ["data_out_1", "arg2"],
    ]);
    expect(entry.data.additionalOutputs!.map((p) => [p.id, p.name])).toEqual([
      ["data_out_0", "arg0"],
      ["data_out_1", "arg2"],
    ]);

    store.addSubGraphArgument(sg.id, "arg3", "int");
    const ids = entry.outputs.map((p) => p.id);
    expect(ids).toEqual(["exec_out", "data_out_0", "data_out_1", "data_out_2"]);
    expect(entry.data.additionalOutputs!.map((p) => p.id)).toEqual([
      "data_out_0",
      "data_out_1",
      "data_out_2",
    ]);
  });

  it("renames and retypes an argument and its entry pins, ignoring an empty name on the pins", () => {
    const store = new ProjectStore();
    const sg = store.createSavedSubGraph("SubGraph1", "cpu");
    store.addSubGraphArgument(sg.id, "arg0", "float");
    const arg = store.addSubGraphArgument(sg.id, "arg1", "float")!;
    vi.setSystemTime(new Date("2026-03-01T00:00:00.000Z"));
    store.updateSubGraphArgument(sg.id, arg.id, { name: "radius", type: "float2" });
    const entry = entryOf(store, sg.id);
    expect(sg.arguments[1]).toEqual({ id: arg.id, name: "radius", type: "float2" });
    expect(entry.data.additionalOutputs![1]).toMatchObject({ name: "radius", dataType: "float2" });
    expect(entry.outputs[2]).toMatchObject({ name: "radius", type: "float2" });
    expect(sg.modifiedAt).toBe("2026-03-01T00:00:00.000Z");
    store.updateSubGraphArgument(sg.id, arg.id, { name: "" });
    expect(entry.outputs[2]!.name).toBe("radius");
  });

  it("adds arguments to a subgraph whose entry node is missing without touching nodes", () => {
    const store = new ProjectStore();
    const sg = store.createSavedSubGraph("SubGraph1", "cpu");
    sg.nodeGraph.nodes = [];
    expect(store.addSubGraphArgument(sg.id, "arg0", "float")).toMatchObject({ name: "arg0", type: "float" });
    expect(sg.nodeGraph.nodes).toEqual([]);
  });
});

describe("listeners", () => {
  it("calls a callback registered twice once per emission and ignores unknown removals", () => {
    const store = new ProjectStore();
    const callback = vi.fn();
    store.on("view-changed", callback);
    store.on("view-changed", callback);
    store.off("project-loaded", callback);
    store.off("view-changed", () => {});
    store.emit("view-changed");
    expect(callback).toHaveBeenCalledTimes(1);
    store.off("view-changed", callback);
    store.emit("view-changed");
    expect(callback).toHaveBeenCalledTimes(1);
  });

  it("delivers the events of a store call made by a listener nested in the outer emission", () => {
    const store = new ProjectStore();
    const seen = recordEvents(store);
    // Like the autosave reacting to a load by writing through the store.
    const reaction = () => {
      store.off("variables-changed", reaction);
      store.addBuffer({});
    };
    store.on("variables-changed", reaction);
    store.loadProjectData("1", [], [], []);
    expect(seen).toEqual([
      "tasks-changed",
      "task-graph-changed",
      "variables-changed",
      "buffers-changed",
      "subgraphs-changed",
      "project-changed",
    ]);
  });

  it("finishes an emission with the callbacks registered when it began", () => {
    const store = new ProjectStore();
    const calls: string[] = [];
    const late = () => calls.push("late");
    const second = () => calls.push("second");
    store.on("project-loaded", () => {
      calls.push("first");
      store.on("project-loaded", late);
      store.off("project-loaded", second);
    });
    store.on("project-loaded", second);
    store.emit("project-loaded");
    expect(calls).toEqual(["first", "second"]);
    store.emit("project-loaded");
    expect(calls).toEqual(["first", "second", "first", "late"]);
  });
});
