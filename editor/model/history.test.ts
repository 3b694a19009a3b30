import { beforeEach, describe, expect, it } from "vitest";
import { ProjectHistory } from "./history";
import { ProjectStore } from "./store";
import type { GraphNode, SlateContent, Task } from "./types";

let store: ProjectStore;
let history: ProjectHistory;

beforeEach(() => {
  store = new ProjectStore();
  // Steps are committed by hand, as the page does after each action.
  history = new ProjectHistory(store, { schedule: () => {} });
});

/** The slate's records as stored text: equal texts mean equal records, absent keys included. */
const recordsOf = (slateId = "1"): string => JSON.stringify(store.slateContent(slateId));

function node(id: string, x = 0): GraphNode {
  return {
    id,
    type: "add",
    x,
    y: 0,
    inputs: [{ id: "a", name: "A", type: "float", isInput: true }],
    outputs: [{ id: "result", name: "Result", type: "float", isInput: false }],
    data: { name: "Add" },
  };
}

function taskWithNodes(count: number): Task {
  const task = store.createTask("cpu", "Work", { x: 0, y: 0 });
  for (let i = 0; i < count; i++) task.nodeGraph.nodes.push(node(`n${i}`, i));
  store.emit("task-graph-changed");
  return task;
}

/** What the slate manager does: change records in place, then announce. */
function inPlace(edit: () => void): void {
  edit();
  store.emit("task-graph-changed");
}

describe("one step per operation, undone and redone exactly", () => {
  type Case = [string, (s: ProjectStore) => void, (s: ProjectStore) => void];
  const none = () => {};
  const cases: Case[] = [
    ["createTask", none, (s) => s.createTask("gpu", "Blur", { x: 1, y: 2 })],
    ["addTask", none, (s) => s.addTask({ ...s.tasks[0]!, isProjectEntry: undefined, name: "Copy" })],
    [
      "updateTask",
      (s) => s.createTask("cpu", "A", { x: 0, y: 0 }),
      (s) => s.updateTask(s.tasks[1]!.id, { name: "B", position: { x: 5, y: 5 } }),
    ],
    [
      "removeTask with its wires",
      (s) => {
        const a = s.createTask("cpu", "A", { x: 0, y: 0 });
        s.addTaskConnection("project_1_entry", a.id, "");
        s.addTaskConnection(a.id, "project_1_entry", "", "data_out_0", "data_in_0");
      },
      (s) => s.removeTask(s.tasks[1]!.id),
    ],
    [
      "addTaskConnection",
      none,
      (s) => s.addTaskConnection("project_1_entry", "x", "", "data_out_0", "data_in_1"),
    ],
    [
      "removeTaskConnection",
      (s) => s.addTaskConnection("project_1_entry", "x", ""),
      (s) => s.removeTaskConnection(s.taskConnections[0]!.id),
    ],
    [
      "updateTaskNodeGraph",
      (s) => s.createTask("cpu", "A", { x: 0, y: 0 }),
      (s) => s.updateTaskNodeGraph(s.tasks[1]!.id, { nodes: [node("w")], connections: [] }),
    ],
    [
      "removeNodeFromTask with its wires",
      (s) => {
        const task = s.createTask("cpu", "A", { x: 0, y: 0 });
        task.nodeGraph.nodes.push(node("n1"), node("n2"));
        task.nodeGraph.connections.push({
          id: "c1",
          fromNodeId: "n1",
          fromPortId: "result",
          toNodeId: "n2",
          toPortId: "a",
        });
      },
      (s) => s.removeNodeFromTask(s.tasks[1]!.id, "n1"),
    ],
    [
      "removeNodeConnectionFromTask",
      (s) => {
        const task = s.createTask("cpu", "A", { x: 0, y: 0 });
        task.nodeGraph.connections.push({
          id: "c1",
          fromNodeId: "a",
          fromPortId: "b",
          toNodeId: "c",
          toPortId: "d",
        });
      },
      (s) => s.removeNodeConnectionFromTask(s.tasks[1]!.id, "c1"),
    ],
    ["addVariable", none, (s) => s.addVariable({ name: "v", type: "float4", heap: "upload" })],
    [
      "updateVariable",
      (s) => s.addVariable({ name: "v", type: "float4", heap: "upload" }),
      (s) => s.updateVariable(s.variables[0]!.id, { name: "w", heap: "readback" }),
    ],
    [
      "removeVariable",
      (s) => {
        s.addVariable({ name: "v", type: "float4", heap: "upload" });
        s.addVariable({ name: "w", type: "int", heap: "default" });
      },
      (s) => s.removeVariable(s.variables[0]!.id),
    ],
    ["createSavedSubGraph", none, (s) => s.createSavedSubGraph("SubGraph1", "gpu")],
    [
      "updateSavedSubGraph",
      (s) => s.createSavedSubGraph("SubGraph1", "gpu"),
      (s) => s.updateSavedSubGraph(s.savedSubGraphs[0]!.id, { name: "Blur" }),
    ],
    [
      "removeSavedSubGraph",
      (s) => s.createSavedSubGraph("SubGraph1", "gpu"),
      (s) => s.removeSavedSubGraph(s.savedSubGraphs[0]!.id),
    ],
    [
      "addSubGraphArgument",
      (s) => s.createSavedSubGraph("SubGraph1", "gpu"),
      (s) => s.addSubGraphArgument(s.savedSubGraphs[0]!.id, "arg0", "float"),
    ],
    [
      "updateSubGraphArgument",
      (s) => s.addSubGraphArgument(s.createSavedSubGraph("S", "gpu").id, "arg0", "float"),
      (s) => {
        const saved = s.savedSubGraphs[0]!;
        s.updateSubGraphArgument(saved.id, saved.arguments[0]!.id, { name: "gain", type: "int" });
      },
    ],
    [
      "removeSubGraphArgument, with the remaining pins renumbered",
      (s) => {
        const id = s.createSavedSubGraph("S", "gpu").id;
        s.addSubGraphArgument(id, "arg0", "float");
        s.addSubGraphArgument(id, "arg1", "int");
      },
      (s) => {
        const saved = s.savedSubGraphs[0]!;
        s.removeSubGraphArgument(saved.id, saved.arguments[0]!.id);
      },
    ],
    [
      "loadProjectData",
      (s) => s.addVariable({ name: "v", type: "float4", heap: "upload" }),
      (s) => s.loadProjectData("1", [{ ...s.tasks[0]!, name: "Loaded" }], [], [], []),
    ],
    ["setProjectName", none, (s) => s.setProjectName("1", "Ocean")],
    [
      "an in-place node move",
      (s) => s.createTask("cpu", "A", { x: 0, y: 0 }).nodeGraph.nodes.push(node("n1")),
      (s) => inPlace(() => Object.assign(s.tasks[1]!.nodeGraph.nodes[0]!, { x: 40, y: 50 })),
    ],
    [
      "an in-place pin value, creating the map",
      (s) => s.createTask("cpu", "A", { x: 0, y: 0 }).nodeGraph.nodes.push(node("n1")),
      (s) => inPlace(() => (s.tasks[1]!.nodeGraph.nodes[0]!.data.pinValues = { a: "2.5" })),
    ],
    [
      "an in-place subgraph node with an inner graph",
      (s) => s.createTask("gpu", "A", { x: 0, y: 0 }),
      (s) =>
        inPlace(() =>
          s.tasks[1]!.nodeGraph.nodes.push({
            ...node("sg"),
            type: "subgraph",
            data: { name: "Inner", subgraph: { nodes: [node("i1"), node("i2")], connections: [] } },
          }),
        ),
    ],
  ];

  it.each(cases)("%s", (_name, setup, operation) => {
    setup(store);
    history.reset("1", { saved: true });
    const before = recordsOf();
    operation(store);
    history.commit();
    const after = recordsOf();
    expect(after).not.toBe(before);
    expect(history.undoDepth("1")).toBe(1);

    expect(history.undo("1")).toBe(true);
    expect(recordsOf()).toBe(before);
    expect(history.redo("1")).toBe(true);
    expect(recordsOf()).toBe(after);
  });
});

describe("steps", () => {
  it("groups the edits of one action, and of a held gesture, into one step", () => {
    const queued: (() => void)[] = [];
    const runQueued = () => queued.splice(0).forEach((run) => run());
    history = new ProjectHistory(store, { schedule: (commit) => queued.push(commit) });
    const task = taskWithNodes(3);
    runQueued();
    const start = recordsOf();

    // A Delete of a selection: several removals before the action ends.
    store.removeNodeFromTask(task.id, "n0");
    store.removeNodeFromTask(task.id, "n2");
    runQueued();
    expect(history.undoDepth("1")).toBe(2);

    // A drag: moves on many pointer events between press and release.
    history.hold();
    for (let x = 0; x < 50; x++) {
      inPlace(() => (task.nodeGraph.nodes[2]!.x = x));
      runQueued();
    }
    expect(history.undoDepth("1")).toBe(2);
    expect(history.isUnsaved("1")).toBe(true);
    history.release();
    runQueued();
    expect(history.undoDepth("1")).toBe(3);

    history.undo("1");
    history.undo("1");
    expect(recordsOf()).toBe(start);
  });

  it("keeps each slate's steps apart", () => {
    store.addVariable({ name: "one", type: "float", heap: "upload" });
    history.commit();
    store.setActiveProject("2");
    store.addVariable({ name: "two", type: "float", heap: "upload" });
    history.commit();

    expect(history.undo("1")).toBe(true);
    expect(store.getVariablesForProject("1")).toEqual([]);
    expect(store.getVariablesForProject("2").map((v) => v.name)).toEqual(["two"]);
    expect(history.undo("1")).toBe(false);
  });

  it("drops what could be redone once a new edit is made", () => {
    store.addVariable({ name: "a", type: "float", heap: "upload" });
    history.commit();
    history.undo("1");
    store.addVariable({ name: "b", type: "float", heap: "upload" });
    expect(history.canRedo("1")).toBe(false);
    expect(history.redo("1")).toBe(false);
  });

  it("commits pending edits before undoing, so the last edit is the one taken back", () => {
    store.addVariable({ name: "a", type: "float", heap: "upload" });
    history.commit();
    store.addVariable({ name: "b", type: "float", heap: "upload" });
    history.undo("1");
    expect(store.variables.map((v) => v.name)).toEqual(["a"]);
  });

  it("records nothing for navigation or for its own undo", () => {
    const task = store.createTask("cpu", "A", { x: 0, y: 0 });
    history.commit();
    store.enterTask(task.id);
    store.navigateToTaskGraph();
    history.commit();
    expect(history.undoDepth("1")).toBe(1);
    history.undo("1");
    history.commit();
    expect(history.canRedo("1")).toBe(true);
  });

  it("keeps a step of a move in a large graph small", () => {
    const task = taskWithNodes(1000);
    history.commit();
    const moved = task.nodeGraph.nodes.find((n) => n.id === "n500")!;
    inPlace(() => (moved.x = 12345));
    history.commit();
    expect(history.undoDepth("1")).toBe(2);
    // Only the moved coordinate is kept, not the graph.
    const stepText = JSON.stringify(history["slates"].get("1")!.undo.at(-1));
    expect(JSON.stringify(task.nodeGraph).length).toBeGreaterThan(100_000);
    expect(stepText.length).toBeLessThan(200);
    history.undo("1");
    expect(moved.x).toBe(500);
  });

  it("keeps at most the limit of steps, oldest dropped first", () => {
    const small = new ProjectHistory(store, { schedule: () => {}, limit: 3 });
    for (let i = 0; i < 5; i++) {
      store.setProjectName("1", `name ${i}`);
      small.commit();
    }
    expect(small.undoDepth("1")).toBe(3);
    while (small.undo("1"));
    expect(store.getProjectName("1")).toBe("name 1");
  });
});

describe("unsaved changes", () => {
  it("follow the steps: an undo back to the saved state is saved again", () => {
    expect(history.isUnsaved("1")).toBe(false);
    store.addVariable({ name: "a", type: "float", heap: "upload" });
    expect(history.isUnsaved("1")).toBe(true);
    history.markSaved("1");
    expect(history.isUnsaved("1")).toBe(false);
    store.setProjectName("1", "Renamed");
    history.commit();
    expect(history.isUnsaved("1")).toBe(true);
    history.undo("1");
    expect(history.isUnsaved("1")).toBe(false);
    expect(history.isUnsaved("2")).toBe(false);
  });

  it("stay for restored work that was never saved", () => {
    history.reset("3", { saved: false });
    expect(history.isUnsaved("3")).toBe(true);
  });
});

/** A small deterministic random source, so a failing sequence can be replayed from its seed. */
function random(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

describe("random edit sequences", () => {
  function randomEdit(next: () => number, n: number): void {
    const pick = <T>(list: readonly T[]): T | undefined => list[Math.floor(next() * list.length)];
    const tasks = store.tasks.filter((task) => !task.isProjectEntry);
    const task = pick(tasks);
    const nodes = task?.nodeGraph.nodes ?? [];
    const edits: (() => void)[] = [
      () => store.createTask(next() < 0.5 ? "cpu" : "gpu", `T${n}`, { x: n, y: n }),
      () => task && store.removeTask(task.id),
      () => task && store.updateTask(task.id, { name: `R${n}` }),
      () => task && inPlace(() => task.nodeGraph.nodes.splice(Math.floor(next() * 3), 0, node(`n${n}`, n))),
      () => {
        const moved = pick(nodes);
        if (moved) inPlace(() => Object.assign(moved, { x: moved.x + 7, y: n }));
      },
      () => {
        const [from, to] = [pick(nodes), pick(nodes)];
        if (task && from && to) {
          inPlace(() =>
            task.nodeGraph.connections.push({
              id: `c${n}`,
              fromNodeId: from.id,
              fromPortId: "result",
              toNodeId: to.id,
              toPortId: "a",
            }),
          );
        }
      },
      () => {
        const gone = pick(nodes);
        if (task && gone) store.removeNodeFromTask(task.id, gone.id);
      },
      () => {
        const changed = pick(nodes);
        if (changed) inPlace(() => ((changed.data.switchValues ??= {})[`s${n % 3}`] = next() < 0.5));
      },
      () => {
        const a = pick(store.tasks);
        const b = pick(store.tasks);
        if (a && b) store.addTaskConnection(a.id, b.id, "", next() < 0.5 ? "data_out_0" : undefined);
      },
      () => store.addVariable({ name: `v${n}`, type: "float", heap: "upload" }),
      () => {
        const variable = pick(store.variables);
        if (variable) store.removeVariable(variable.id);
      },
      () => {
        const saved = pick(store.savedSubGraphs) ?? store.createSavedSubGraph(`S${n}`, "cpu");
        store.addSubGraphArgument(saved.id, `a${n}`, "float");
      },
      () => {
        const saved = pick(store.savedSubGraphs);
        const argument = saved && pick(saved.arguments);
        if (saved && argument) store.removeSubGraphArgument(saved.id, argument.id);
      },
      () => {
        const [first, second] = [nodes[0], nodes[1]];
        if (first && second) inPlace(() => nodes.splice(0, 2, second, first));
      },
      () => store.setProjectName("1", `P${n}`),
    ];
    pick(edits)!();
  }

  it.each([1, 2, 3, 4, 5, 6, 7, 8])("undo to the start and redo to the end, seed %i", (seed) => {
    const next = random(seed);
    const start = recordsOf();
    const states = [start];
    for (let n = 0; n < 120; n++) {
      randomEdit(next, n);
      // Several edits sometimes make one action.
      if (next() < 0.7) {
        history.commit();
        if (recordsOf() !== states.at(-1)) states.push(recordsOf());
      }
    }
    history.commit();
    if (recordsOf() !== states.at(-1)) states.push(recordsOf());
    const end = recordsOf();

    expect(history.undoDepth("1")).toBe(states.length - 1);
    for (let i = states.length - 2; i >= 0; i--) {
      history.undo("1");
      expect(recordsOf()).toBe(states[i]);
    }
    expect(recordsOf()).toBe(start);
    while (history.redo("1"));
    expect(recordsOf()).toBe(end);
  });
});

describe("the live records", () => {
  it("are changed in place, so lists held by the editors stay the store's", () => {
    const variables = store.variables;
    store.addVariable({ name: "a", type: "float", heap: "upload" });
    history.commit();
    history.undo("1");
    expect(store.variables).toBe(variables);
    const content: SlateContent = store.slateContent("1");
    expect(content.variables).toBe(variables);
  });
});
