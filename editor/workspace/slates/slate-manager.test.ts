// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CPU_NODE_CATALOG } from "../../catalog";
import { CHANGE_EVENTS, type ChangeEventName } from "../../model/events";
import { ProjectStore } from "../../model/store";
import type { NodeTypeList } from "../../catalog";
import type { GraphNode, SlateId, Task, Variable } from "../../model/types";
import type { GraphEditorOptions } from "../../canvas/options";
import type { nodeGraphOptions } from "./node-graph-options";
import { SlateManager } from "./slate-manager";
import type { taskGraphOptions } from "./task-graph-options";

/** Stands in for the canvas editor: keeps its options and records what the slate asked of it. */
class FakeEditor {
  readonly calls: string[] = [];
  constructor(readonly options: GraphEditorOptions) {}
  render(): void {
    this.calls.push("render");
  }
  activate(): void {
    this.calls.push("activate");
  }
  resetView(): void {
    this.calls.push("resetView");
  }
  setNodeTypes(nodeTypes: NodeTypeList): void {
    this.options.nodeTypes = nodeTypes;
    this.calls.push("setNodeTypes");
  }
  viewTransform = { zoom: 1, panX: 0, panY: 0 };
  frameNodes(): void {
    this.calls.push("frameNodes");
  }
  setView(view: { zoom: number; panX: number; panY: number }): void {
    this.viewTransform = view;
    this.calls.push(`setView ${view.zoom}`);
  }
  hasKeyboard(): boolean {
    return false;
  }
  selectedNodeIds: ReadonlySet<string> = new Set();
  selectNodes(nodeIds: Iterable<string>): void {
    this.selectedNodeIds = new Set(nodeIds);
  }
  pointerAt: { x: number; y: number } | null = null;
  pointerWorldPosition() {
    return this.pointerAt;
  }
}

let store: ProjectStore;
let manager: SlateManager;
let editors: FakeEditor[];
let events: ChangeEventName[];

beforeEach(() => {
  document.body.innerHTML = ["1", "2", "3"]
    .map((s) => `<div id="project-${s}-graph-container"><p>old</p></div>`)
    .join("");
  store = new ProjectStore();
  editors = [];
  events = [];
  for (const name of CHANGE_EVENTS) store.on(name, () => events.push(name));
  vi.spyOn(console, "warn").mockImplementation(() => {});
  manager = new SlateManager(store, (_container, options) => {
    const editor = new FakeEditor(options);
    editors.push(editor);
    return editor;
  });
  manager.initialize();
  manager.activateSlate("1");
  events.length = 0;
});

afterEach(() => vi.restoreAllMocks());

const taskEditor = () => editors[0];
const nodeEditor = () => editors[1];
const taskOptions = () => taskEditor().options as ReturnType<typeof taskGraphOptions>;
const nodeOptions = () => nodeEditor().options as ReturnType<typeof nodeGraphOptions>;
const crumbs = (slate = "1") =>
  [...document.querySelectorAll(`#project-${slate}-graph-container .breadcrumb-item`)].map(
    (item) => `${item.textContent}${item.classList.contains("clickable") ? "*" : ""}`,
  );
const visible = (id: string) => (document.getElementById(id) as HTMLElement).style.display !== "none";

function openNewTask(type: "cpu" | "gpu"): Task {
  taskOptions().addNode(type, 10, 20);
  const task = store.tasks[store.tasks.length - 1];
  taskOptions().onNodeDoubleClick(task.id);
  events.length = 0;
  return task;
}

const shownNodes = (): GraphNode[] => manager.controller("1")!.shownGraph()!.graph.nodes;
const lastNode = (): GraphNode => shownNodes()[shownNodes().length - 1];

describe("start-up", () => {
  it("builds a slate's editors and breadcrumb in its container on first use and skips missing ones", () => {
    expect(editors).toHaveLength(2);
    expect(document.getElementById("project-2-graph-container")!.textContent).toBe("old");
    manager.activateSlate("2");
    manager.activateSlate("2");
    manager.activateSlate("4");
    expect(console.warn).toHaveBeenCalledWith("ProjectManager: Container for project 4 not found");
    expect(editors).toHaveLength(4);
    const container = document.getElementById("project-2-graph-container")!;
    expect([...container.children].map((c) => c.id || c.className)).toEqual([
      "project-2-task-graph",
      "project-2-node-graph",
      "unified-breadcrumb",
    ]);
    expect(visible("project-2-task-graph")).toBe(true);
    expect(visible("project-2-node-graph")).toBe(false);
    expect(crumbs("2")).toEqual(["Unified Graph"]);
  });

  it("presents the entry task under its hidden type and a new task under its own", () => {
    taskOptions().addNode("gpu", 30, 40);
    expect(store.tasks[1].name).toBe("GPU Task Graph");
    expect(taskOptions().getNodes()).toEqual([
      { id: "project_1_entry", type: "project_entry", x: 100, y: 400 },
      { id: store.tasks[1].id, type: "gpu", x: 30, y: 40 },
    ]);
  });
});

describe("opening a task", () => {
  it("does nothing for the entry task", () => {
    taskOptions().onNodeDoubleClick("project_1_entry");
    expect(manager.controller("1")!.viewLevel).toBe("task_graph");
    expect(events).toEqual([]);
  });

  it("shows the task's node graph with its catalog and a breadcrumb back", () => {
    taskOptions().addNode("cpu", 0, 0);
    const task = store.tasks[1];
    nodeEditor().calls.length = 0;
    taskOptions().onNodeDoubleClick(task.id);
    expect(store.activeTaskId).toBe(task.id);
    expect(visible("project-1-task-graph")).toBe(false);
    expect(visible("project-1-node-graph")).toBe(true);
    expect(nodeOptions().nodeTypes).toBe(CPU_NODE_CATALOG);
    expect(nodeEditor().calls).toEqual(["setNodeTypes", "resetView", "activate", "frameNodes"]);
    expect(
      nodeOptions()
        .getNodes()
        .map((n) => [n.type, n.x, n.y]),
    ).toEqual([
      ["cpu_task_entry", 100, 400],
      ["cpu_task_result", 1250, 400],
    ]);
    expect(crumbs()).toEqual(["Unified Graph*", "CPU Task Graph"]);
    expect(events).toContain("view-changed");

    document.querySelector<HTMLElement>(".breadcrumb-item.clickable")!.click();
    expect(manager.controller("1")!.viewLevel).toBe("task_graph");
    expect(store.activeTaskId).toBeNull();
    expect(visible("project-1-task-graph")).toBe(true);
    expect(crumbs()).toEqual(["Unified Graph"]);
  });

  it("frames a task opened for the first time and finds it again as it was left", () => {
    taskOptions().addNode("cpu", 0, 0);
    const task = store.tasks[1];
    taskOptions().onNodeDoubleClick(task.id);
    nodeEditor().setView({ zoom: 0.5, panX: 10, panY: 20 });
    manager.controller("1")!.backToTaskGraph();
    nodeEditor().calls.length = 0;
    taskOptions().onNodeDoubleClick(task.id);
    expect(nodeEditor().calls).toEqual(["setNodeTypes", "resetView", "activate", "setView 0.5"]);
  });
});

describe("renaming", () => {
  it("names a task, which its node and breadcrumb then show; the entry task keeps its name", () => {
    taskOptions().addNode("gpu", 0, 0);
    const task = store.tasks[1];
    expect(taskOptions().getNodes()[1].name).toBeUndefined();
    expect(taskOptions().isNodeRenamable("project_1_entry")).toBe(false);
    expect(taskOptions().isNodeRenamable(task.id)).toBe(true);
    taskOptions().onNodeRename(task.id, "Blur pass");
    expect(taskOptions().getNodes()[1].name).toBe("Blur pass");
    taskOptions().onNodeDoubleClick(task.id);
    expect(crumbs()).toEqual(["Unified Graph*", "Blur pass"]);
  });

  it("names a subgraph node and the Entry node inside it, but no other node", () => {
    openNewTask("gpu");
    nodeOptions().addNode("subgraph", 0, 0);
    nodeOptions().addNode("thread_id", 0, 0);
    const [subgraph, other] = shownNodes().slice(2);
    expect(nodeOptions().isNodeRenamable(other.id)).toBe(false);
    nodeOptions().onNodeRename(other.id, "x");
    expect(other.data.name).not.toBe("x");
    nodeOptions().onNodeRename(subgraph.id, "Blur");
    expect(subgraph.data.name).toBe("Blur");
    expect(subgraph.data.subgraph!.nodes[0].data.name).toBe("Blur");
    expect(
      nodeOptions()
        .getCustomNodeTypes()
        .map((t) => t.name),
    ).toEqual(["Blur"]);
  });
});

describe("connecting tasks", () => {
  function cpuTaskWithOutput(): Task {
    const task = openNewTask("cpu");
    const result = shownNodes()[1];
    nodeOptions().onAddPin(result.id, false);
    manager.controller("1")!.backToTaskGraph();
    return task;
  }

  it("gives the target a new entry pin when a data wire lands on its body", () => {
    const source = cpuTaskWithOutput();
    taskOptions().addNode("gpu", 400, 0);
    const target = store.tasks[2];
    events.length = 0;
    taskOptions().addConnection(source.id, "data_out_0", target.id, "__auto_create__");
    expect(target.nodeGraph.nodes[0].data.additionalOutputs).toEqual([
      { id: expect.stringMatching(/^pin_\d+$/), name: "Data 0", storage: "vram" },
    ]);
    expect(store.taskConnections[0]).toMatchObject({ sourcePinId: "data_out_0", targetPinId: "data_in_0" });
    expect(events).toEqual(["task-graph-changed", "task-graph-changed"]);
    expect(
      taskOptions()
        .getDynamicPins(target.id)!
        .inputs!.map((p) => p.id),
    ).toEqual(["exec_in", "data_in_0"]);
  });

  it("makes nothing for an execution wire on a body, and a pinless wire between execution pins", () => {
    const source = cpuTaskWithOutput();
    taskOptions().addConnection(source.id, "exec_out", "project_1_entry", "__auto_create__");
    expect(store.taskConnections).toEqual([]);
    taskOptions().addConnection("project_1_entry", "exec_out", source.id, "exec_in");
    expect(Object.keys(store.taskConnections[0])).toEqual(["id", "sourceTaskId", "targetTaskId", "buffer"]);
    expect(taskOptions().getConnections()[0]).toMatchObject({ fromPinId: "exec_out", toPinId: "exec_in" });
  });
});

describe("node graph of a task", () => {
  it("gives a result node its own input for a variable wire and refreshes the task's pins", () => {
    const task = openNewTask("gpu");
    const variable: Variable = { id: "var-1", name: "colour", type: "float4", heap: "readback" };
    nodeOptions().onVariableDrop(variable, 5, 5, "set");
    const setNode = lastNode();
    expect(setNode).toMatchObject({ id: expect.stringMatching(/^gpu_var_\d+$/), type: "variable_set" });
    const result = shownNodes()[1];
    nodeOptions().addConnection(setNode.id, "value_out", result.id, "__auto_create__");
    expect(result.data.additionalInputs).toEqual([
      { id: "data_in_0", name: "colour", type: "data", dataType: "any", heap: "readback" },
    ]);
    expect(task.computedOutputs!.map((p) => p.id)).toEqual(["exec_out", "data_out_0"]);
    expect(task.nodeGraph.connections[0]).toMatchObject({ fromPortId: "value_out", toPortId: "data_in_0" });
    expect(nodeOptions().getConnections()[0].id).toBe(`${setNode.id}_value_out_${result.id}_data_in_0`);
  });

  it("answers variable drops by the heap rule of the open task", () => {
    const heaps = ["upload", "default", "readback"] as const;
    const answers = () =>
      heaps.map((heap) => {
        const { canGet, canSet } = nodeOptions().canDropVariable({ id: "v", name: "v", type: "float", heap });
        return `${canGet ? "g" : "-"}${canSet ? "s" : "-"}`;
      });
    expect(answers()).toEqual(["--", "--", "--"]);
    openNewTask("cpu");
    expect(answers()).toEqual(["-s", "--", "g-"]);
    manager.controller("1")!.backToTaskGraph();
    openNewTask("gpu");
    expect(answers()).toEqual(["g-", "gs", "-s"]);
  });

  it("refuses a saved subgraph of the other task type and places one of the same type", () => {
    const saved = store.createSavedSubGraph("Blur", "gpu");
    openNewTask("cpu");
    nodeOptions().onSavedSubgraphDrop(saved.id, "gpu", 0, 0);
    expect(console.warn).toHaveBeenCalledWith("Cannot drop GPU subgraph into CPU task");
    expect(shownNodes()).toHaveLength(2);
    manager.controller("1")!.backToTaskGraph();
    openNewTask("gpu");
    nodeOptions().onSavedSubgraphDrop(saved.id, "gpu", 7, 8);
    expect(lastNode()).toMatchObject({ type: "subgraph", x: 7, y: 8, data: { savedSubgraphId: saved.id } });
  });

  it("keeps the transfer flag of a CPU task in step with its nodes", () => {
    const task = openNewTask("cpu");
    nodeOptions().addNode("write", 0, 0);
    expect(task.hasTransfer).toBe(true);
    const write = lastNode();
    nodeOptions().removeNode(write.id);
    expect(task.hasTransfer).toBe(false);
  });

  it("removes a wire named by its ends through the store", () => {
    const task = openNewTask("gpu");
    nodeOptions().addNode("thread_id", 0, 0);
    nodeOptions().addNode("uint_to_float", 0, 0);
    const [from, to] = shownNodes().slice(2);
    nodeOptions().addConnection(from.id, "x", to.id, "value");
    events.length = 0;
    nodeOptions().removeConnection(nodeOptions().getConnections()[0].id);
    expect(task.nodeGraph.connections).toEqual([]);
    expect(events).toEqual(["node-graph-changed"]);
  });
});

describe("one wire per data input", () => {
  it("replaces a node's data input wire in one change and keeps every execution wire", () => {
    const task = openNewTask("gpu");
    nodeOptions().addNode("thread_id", 0, 0);
    nodeOptions().addNode("uint_to_float", 0, 0);
    nodeOptions().addNode("sequence", 0, 0);
    const [entry, result, from, to, sequence] = shownNodes();
    nodeOptions().addConnection(from.id, "x", to.id, "value");
    events.length = 0;
    nodeOptions().addConnection(from.id, "y", to.id, "value");
    expect(events).toEqual(["task-graph-changed"]);
    nodeOptions().addConnection(entry.id, "exec_out", result.id, "exec_in");
    nodeOptions().addConnection(sequence.id, "then_0", result.id, "exec_in");
    expect(task.nodeGraph.connections.map((c) => `${c.fromPortId}>${c.toPortId}`)).toEqual([
      "y>value",
      "exec_out>exec_in",
      "then_0>exec_in",
    ]);
  });

  it("replaces a task's data input wire, not its execution wires", () => {
    const sources = ["cpu", "cpu"].map(() => {
      const task = openNewTask("cpu");
      nodeOptions().onAddPin(shownNodes()[1].id, false);
      manager.controller("1")!.backToTaskGraph();
      return task;
    });
    const target = openNewTask("gpu");
    nodeOptions().onAddPin(shownNodes()[0].id, true);
    manager.controller("1")!.backToTaskGraph();
    for (const source of sources) {
      taskOptions().addConnection(source.id, "data_out_0", target.id, "data_in_0");
      taskOptions().addConnection(source.id, "exec_out", target.id, "exec_in");
    }
    expect(store.taskConnections.map((c) => `${c.sourceTaskId}.${c.sourcePinId ?? "exec"}`)).toEqual([
      `${sources[0].id}.exec`,
      `${sources[1].id}.data_out_0`,
      `${sources[1].id}.exec`,
    ]);
  });
});

describe("inline subgraphs", () => {
  function enterNewSubgraph(): GraphNode {
    nodeOptions().addNode("subgraph", 0, 0);
    const sub = lastNode();
    nodeOptions().onNodeDoubleClick(sub.id);
    return sub;
  }

  it("mirror their Entry pins and name onto the subgraph node, which becomes a custom function", () => {
    openNewTask("gpu");
    const sub = enterNewSubgraph();
    expect(manager.controller("1")!.viewLevel).toBe("sub_graph");
    const entry = shownNodes()[0];
    expect(nodeOptions().isNodeRenamable(entry.id)).toBe(true);
    expect(nodeOptions().isPinRenamable(entry.id, "exec_out", true)).toBe(false);
    nodeOptions().onAddPin(entry.id, true);
    expect(sub.inputs.map((p) => [p.id, p.name])).toEqual([
      ["exec_in", "Execute"],
      ["data_in_0", "Data 0"],
    ]);
    nodeOptions().onPinRename(entry.id, "data_out_0", true, "radius");
    expect(sub.inputs[1].name).toBe("radius");
    expect(nodeOptions().getCustomNodeTypes()).toEqual([]);
    nodeOptions().onNodeRename(entry.id, "Blur");
    expect(sub.data.name).toBe("Blur");
    expect(crumbs()).toEqual(["Unified Graph*", "GPU Task Graph*", "Blur"]);
    expect(
      nodeOptions()
        .getCustomNodeTypes()
        .map((t) => t.name),
    ).toEqual(["Blur"]);

    manager.controller("1")!.backToLevel(-1);
    nodeOptions().addNode(`custom_subgraph_${sub.id}`, 50, 60);
    const copy = lastNode();
    expect(copy.data.name).toBe("Blur");
    expect(copy.inputs).toEqual(sub.inputs);
    expect(copy.data.subgraph!.nodes.map((n) => n.id)).toEqual([`${copy.id}_node_0`, `${copy.id}_node_1`]);
  });

  it("lose a node and its wires by themselves, outside the store", () => {
    const task = openNewTask("gpu");
    enterNewSubgraph();
    nodeOptions().addNode("thread_id", 0, 0);
    const added = lastNode();
    nodeOptions().addConnection(added.id, "x", shownNodes()[1].id, "__auto_create__");
    events.length = 0;
    nodeOptions().removeNode(added.id);
    expect(shownNodes().map((n) => n.type)).toEqual(["subgraph_entry", "subgraph_result"]);
    expect(manager.controller("1")!.shownGraph()!.graph.connections).toEqual([]);
    expect(events).toEqual(["tasks-changed", "node-graph-changed"]);
    expect(task.nodeGraph.nodes).toHaveLength(3);
  });

  it("show every level in the breadcrumb, shown as text and clickable but the last", () => {
    const task = openNewTask("gpu");
    task.name = "<b>Shade</b>";
    const first = enterNewSubgraph();
    nodeOptions().onNodeRename(shownNodes()[0].id, "Outer");
    enterNewSubgraph();
    nodeOptions().onNodeRename(shownNodes()[0].id, "Inner");
    expect(crumbs()).toEqual(["Unified Graph*", "<b>Shade</b>*", "Outer*", "Inner"]);
    expect(document.querySelector(".unified-breadcrumb b")).toBeNull();
    expect(document.querySelector(".unified-breadcrumb")!.textContent).toBe(
      "Unified Graph / <b>Shade</b> / Outer / Inner",
    );

    [...document.querySelectorAll<HTMLElement>(".breadcrumb-item")][2].click();
    expect(manager.controller("1")!.subgraphStack).toEqual([first.id]);
    expect(crumbs()).toEqual(["Unified Graph*", "<b>Shade</b>*", "Outer"]);
  });
});

describe("store listeners", () => {
  it("redraw only the active slate's visible editor", () => {
    openNewTask("gpu");
    for (const editor of editors) editor.calls.length = 0;
    store.emit("task-graph-changed");
    expect(editors.map((e) => e.calls.length)).toEqual([0, 1]);
  });

  it("return the active slate to its task graph when a project is loaded", () => {
    openNewTask("gpu");
    store.emit("project-loaded");
    expect(manager.controller("1")!.viewLevel).toBe("task_graph");
    expect(taskEditor().calls.slice(-2)).toEqual(["activate", "render"]);
  });

  it("bring instances up to date when arguments change", () => {
    const saved = store.createSavedSubGraph("Blur", "gpu");
    openNewTask("gpu");
    nodeOptions().onSavedSubgraphDrop(saved.id, "gpu", 0, 0);
    const instance = lastNode();
    events.length = 0;
    const argument = store.addSubGraphArgument(saved.id, "radius", "float")!;
    expect(instance.inputs.map((p) => p.id)).toEqual(["exec_in", `in_${argument.id}`]);
    expect(events.slice(-2)).toEqual(["subgraph-arguments-changed", "task-graph-changed"]);
  });

  it("keep a slate's level while another slate is used", () => {
    openNewTask("gpu");
    manager.activateSlate("2");
    expect(manager.controller("2")!.viewLevel).toBe("task_graph");
    manager.activateSlate("1");
    expect(manager.controller("1")!.viewLevel).toBe("node_graph");
    expect(nodeEditor().calls.slice(-2)).toEqual(["activate", "render"]);
  });
});

describe("copy and paste", () => {
  const slateOf = (slateId: SlateId) => manager.controller(slateId)!;
  const editorAt = (index: number) =>
    editors[index] as FakeEditor & { pointerAt: { x: number; y: number } | null };

  function drawTwoWiredNodes(): GraphNode[] {
    nodeOptions().addNode("add", 100, 100);
    nodeOptions().addNode("add", 300, 150);
    const [first, second] = shownNodes().slice(-2);
    nodeOptions().addConnection(first.id, "result", second.id, "a");
    // A wire to a node left out of the selection is not copied.
    nodeOptions().addConnection(shownNodes()[0].id, "exec_out", first.id, "exec_in");
    return [first, second];
  }

  it("copies selected nodes and the wires among them, never the entry and result nodes", () => {
    openNewTask("cpu");
    const [first, second] = drawTwoWiredNodes();
    const [entry, result] = shownNodes();
    nodeEditor().selectNodes([entry.id, result.id, first.id, second.id]);
    const clip = slateOf("1").copySelection();
    expect(clip).toMatchObject({ kind: "cpu", nodes: [{ id: first.id }, { id: second.id }] });
    expect(clip?.connections).toHaveLength(1);

    editorAt(1).pointerAt = { x: 500, y: 600 };
    expect(slateOf("1").paste(clip!)).toBe(true);
    const pasted = shownNodes().slice(-2);
    expect(pasted.map((node) => [node.type, node.x, node.y])).toEqual([
      ["add", 500, 600],
      ["add", 700, 650],
    ]);
    expect(new Set(shownNodes().map((node) => node.id)).size).toBe(shownNodes().length);
    const wires = manager.controller("1")!.shownGraph()!.graph.connections;
    expect(wires.at(-1)).toMatchObject({
      fromNodeId: pasted[0].id,
      toNodeId: pasted[1].id,
      fromPortId: "result",
    });
    expect(nodeEditor().selectedNodeIds).toEqual(new Set(pasted.map((node) => node.id)));

    // Duplicating lands beside the source; selecting only an entry node copies nothing.
    nodeEditor().selectNodes([first.id]);
    slateOf("1").paste(slateOf("1").copySelection()!, true);
    expect([lastNode().x, lastNode().y]).toEqual([140, 140]);
    nodeEditor().selectNodes([entry.id]);
    expect(slateOf("1").copySelection()).toBeNull();
  });

  it("pastes across slates into a graph of the same kind only", () => {
    openNewTask("cpu");
    const [first] = drawTwoWiredNodes();
    nodeEditor().selectNodes([first.id]);
    const clip = slateOf("1").copySelection()!;

    manager.activateSlate("2");
    const slate2 = slateOf("2");
    expect(slate2.paste(clip)).toBe(false);
    store.createTask("gpu", "G", { x: 0, y: 0 });
    slate2.enterTask(store.tasks[1].id);
    expect(slate2.paste(clip)).toBe(false);
    store.createTask("cpu", "C", { x: 0, y: 0 });
    slate2.enterTask(store.tasks[2].id);
    expect(slate2.paste(clip)).toBe(true);
    expect(slate2.shownGraph()!.graph.nodes.map((node) => node.type)).toEqual([
      "cpu_task_entry",
      "cpu_task_result",
      "add",
    ]);
  });

  it("copies tasks with their node graphs and the wires among them, under new ids", () => {
    taskOptions().addNode("gpu", 10, 20);
    taskOptions().addNode("cpu", 210, 20);
    const [entryTask, gpu, cpu] = store.tasks;
    taskOptions().addConnection(gpu.id, "exec_out", cpu.id, "exec_in");
    taskOptions().addConnection(entryTask.id, "exec_out", gpu.id, "exec_in");
    taskEditor().selectNodes([entryTask.id, gpu.id, cpu.id]);
    const clip = slateOf("1").copySelection()!;
    expect(clip.kind).toBe("task");

    slateOf("1").paste(clip, true);
    const [copyOfGpu, copyOfCpu] = store.tasks.slice(3);
    expect(store.tasks).toHaveLength(5);
    expect(copyOfGpu.id).not.toBe(gpu.id);
    expect(copyOfGpu.position).toEqual({ x: 50, y: 60 });
    expect(copyOfGpu.nodeGraph.nodes.map((node) => node.id)).toEqual([
      `${copyOfGpu.id}_entry`,
      `${copyOfGpu.id}_result`,
    ]);
    expect(store.taskConnections.at(-1)).toMatchObject({
      sourceTaskId: copyOfGpu.id,
      targetTaskId: copyOfCpu.id,
    });
    expect(store.taskConnections).toHaveLength(3);
  });
});

describe("a graph that vanishes under the slate (an undo took it away)", () => {
  it("leaves for the deepest level that still exists", () => {
    const task = openNewTask("cpu");
    nodeOptions().addNode("subgraph", 0, 0);
    const outer = lastNode();
    nodeOptions().onNodeDoubleClick(outer.id);
    nodeOptions().addNode("subgraph", 0, 0);
    nodeOptions().onNodeDoubleClick(lastNode().id);
    const slate = manager.controller("1")!;
    expect(slate.subgraphStack).toHaveLength(2);

    outer.data.subgraph!.nodes.pop();
    store.emit("task-graph-changed");
    expect([slate.viewLevel, slate.subgraphStack]).toEqual(["sub_graph", [outer.id]]);

    store.loadProjectData(
      "1",
      store.tasks.filter((t) => t.id !== task.id),
      [],
      [],
    );
    expect([slate.viewLevel, slate.currentTaskId]).toEqual(["task_graph", null]);
  });
});
