// Undo history in a slate whose task holds 1,000 wired nodes. Run with
// `npx vitest bench --run editor/model/history.bench.ts`; prints the time of an undo with its redo,
// of recording one step (which compares the slate with the history's copy), and the memory that
// 10,000 recorded steps (node moves) hold. A benchmark, not a test: it fails on no figure.

import v8 from "node:v8";
import vm from "node:vm";
import { bench, describe } from "vitest";
import { ProjectHistory } from "./history";
import { ProjectStore } from "./store";
import type { GraphNode, Task } from "./types";

const NODES = 1_000;
const STEPS = 10_000;

function addNode(id: string, x: number): GraphNode {
  return {
    id,
    type: "add",
    x,
    y: x / 2,
    inputs: [
      { id: "a", name: "A", type: "float", isInput: true },
      { id: "b", name: "B", type: "float", isInput: true },
    ],
    outputs: [{ id: "result", name: "Result", type: "float", isInput: false }],
    data: { name: `Add ${id}`, pinValues: { b: "0.5" } },
  };
}

function slateWithGraph(): { store: ProjectStore; history: ProjectHistory; task: Task } {
  const store = new ProjectStore();
  const history = new ProjectHistory(store, { schedule: () => {} });
  const task = store.createTask("gpu", "Big", { x: 0, y: 0 });
  for (let i = 0; i < NODES; i++) {
    task.nodeGraph.nodes.push(addNode(`n${i}`, i));
    if (i > 0) {
      task.nodeGraph.connections.push({
        id: `c${i}`,
        fromNodeId: `n${i - 1}`,
        fromPortId: "result",
        toNodeId: `n${i}`,
        toPortId: "a",
      });
    }
  }
  store.emit("task-graph-changed");
  history.commit();
  return { store, history, task };
}

/** A node drag: one coordinate pair changed, announced, and recorded as one step. */
function moveOnce(store: ProjectStore, history: ProjectHistory, task: Task, step: number): void {
  const node = task.nodeGraph.nodes[(step * 7919) % task.nodeGraph.nodes.length]!;
  node.x += 10;
  node.y += 5;
  store.emit("task-graph-changed");
  history.commit();
}

// Heap figures need a collection first; the flag is switched on from inside the process.
v8.setFlagsFromString("--expose-gc");
const collect = vm.runInNewContext("gc") as () => void;

/** The median time of `count` calls, in milliseconds. */
function median(count: number, run: () => void): number {
  const times: number[] = [];
  for (let i = 0; i < count; i++) {
    const start = performance.now();
    run();
    times.push(performance.now() - start);
  }
  return times.sort((a, b) => a - b)[Math.floor(count / 2)]!;
}

function heapUsed(): number {
  collect();
  collect();
  return process.memoryUsage().heapUsed;
}

{
  const { store, history, task } = slateWithGraph();
  const before = heapUsed();
  for (let step = 0; step < STEPS; step++) moveOnce(store, history, task, step);
  const after = heapUsed();
  const perStep = (after - before) / STEPS;
  console.log(
    `history: ${history.undoDepth("1")} steps of node moves in a ${NODES}-node graph hold ` +
      `${((after - before) / 1024 / 1024).toFixed(2)} MB (${perStep.toFixed(0)} bytes a step)`,
  );
  const undo = median(1_000, () => history.undo("1"));
  const redo = median(1_000, () => history.redo("1"));
  console.log(`history: undo ${undo.toFixed(3)} ms, redo ${redo.toFixed(3)} ms (medians of 1,000 each)`);
}

describe(`one step in a ${NODES}-node graph`, () => {
  const { store, history, task } = slateWithGraph();
  moveOnce(store, history, task, 1);

  // An undo always meets a redo, so the graph stays the same from one round to the next.
  bench("undo, then redo", () => {
    history.undo("1");
    history.redo("1");
  });

  let step = 0;
  bench("record a move (compare and keep)", () => moveOnce(store, history, task, step++));
});
