import { describe, expect, it } from "vitest";
import { CPU_NODE_CATALOG, GPU_NODE_CATALOG } from "../../catalog";
import { createInlineSubGraph, createTask } from "../../model/templates";
import type { GraphNode, Task } from "../../model/types";
import {
  addAutomaticResultPin,
  addDataPin,
  nodeDynamicPins,
  syncParentPins,
  wantsAutomaticResultPin,
} from "./node-pins";
import {
  addTaskInputFor,
  ownEntryNode,
  ownResultNode,
  refreshComputedPins,
  taskDynamicPins,
} from "./task-pins";

function taskWithPins(
  type: "cpu" | "gpu",
  inputs: string[],
  outputs: { name: string; storage?: "ram" }[],
): Task {
  const task = createTask(type, "T", { x: 0, y: 0 });
  ownEntryNode(task)!.data.additionalOutputs = inputs.map((name, i) => ({ id: `data_out_${i}`, name }));
  ownResultNode(task)!.data.additionalInputs = outputs.map((pin, i) => ({ id: `data_in_${i}`, ...pin }));
  return task;
}

const node = (type: string, name = "", extra: Partial<GraphNode> = {}): GraphNode => ({
  id: `${type}_1`,
  type,
  x: 0,
  y: 0,
  inputs: [],
  outputs: [],
  data: { name },
  ...extra,
});

describe("task pins", () => {
  it("derive data pins by position from the task's entry and result nodes", () => {
    const task = taskWithPins("gpu", ["size"], [{ name: "a" }, { name: "b", storage: "ram" }]);
    const pins = taskDynamicPins(task)!;
    expect(pins.inputs!.map((p) => [p.id, p.name, p.type])).toEqual([
      ["exec_in", "Execute", "exec"],
      ["data_in_0", "size", "data"],
    ]);
    expect(pins.outputs).toEqual([
      { id: "exec_out", name: "Execute", type: "exec" },
      { id: "data_out_0", name: "a", type: "data", dataType: "any" },
      { id: "data_out_1", name: "b", type: "data", dataType: "any", storage: "ram" },
    ]);
  });

  it("leave the entry task and missing tasks to their type's pins", () => {
    const entry = createTask("cpu", "Entry", { x: 0, y: 0 });
    entry.isProjectEntry = true;
    expect(taskDynamicPins(entry)).toBeUndefined();
    expect(taskDynamicPins(undefined)).toBeUndefined();
  });

  it("are written as computed pin lists", () => {
    const task = taskWithPins("cpu", ["x"], [{ name: "y" }]);
    refreshComputedPins(task);
    expect(task.computedInputs!.map((p) => p.id)).toEqual(["exec_in", "data_in_0"]);
    expect(task.computedOutputs).toEqual([
      { id: "exec_out", name: "Execute", type: "exec", isInput: false },
      { id: "data_out_0", name: "y", type: "any", isInput: false },
    ]);
  });
});

describe("a task data output wired onto another task's body", () => {
  it.each([
    ["gpu", undefined, "vram"],
    ["cpu", undefined, "ram"],
    ["gpu", "ram", "ram"],
  ] as const)(
    "into a %s task with source storage %s gives an input stored in %s",
    (type, storage, expected) => {
      const source = taskWithPins(
        "cpu",
        [],
        [{ name: "other" }, { name: "image", ...(storage && { storage }) }],
      );
      const target = taskWithPins(type, ["existing"], []);
      expect(addTaskInputFor(source, "data_out_1", target)).toBe("data_in_1");
      const added = ownEntryNode(target)!.data.additionalOutputs![1];
      expect(added).toEqual({ id: expect.stringMatching(/^pin_\d+$/), name: "image", storage: expected });
      expect(ownEntryNode(target)!.outputs.map((p) => p.id)).toEqual(["exec_out"]);
    },
  );

  it.each(["exec_out", "data_out_5", "data_out_", "data_in_0"])("from %s creates nothing", (pin) => {
    const source = taskWithPins("cpu", [], [{ name: "a" }]);
    const target = taskWithPins("gpu", [], []);
    expect(addTaskInputFor(source, pin, target)).toBeUndefined();
    expect(ownEntryNode(target)!.data.additionalOutputs).toEqual([]);
  });
});

describe("node pins", () => {
  it("of an entry or result node are its type's pins followed by its extra pins", () => {
    const result = node("gpu_task_result", "Result", {
      data: { name: "Result", additionalInputs: [{ id: "data_in_0", name: "img", storage: "vram" }] },
    });
    expect(nodeDynamicPins(result, GPU_NODE_CATALOG)).toEqual({
      inputs: [
        { id: "exec_in", name: "Execute", type: "exec" },
        { id: "data_in_0", name: "img", type: "data", dataType: "any", storage: "vram" },
      ],
      outputs: [],
    });
    // Subgraph entry types come from the shared list whichever catalog is open.
    expect(nodeDynamicPins(node("subgraph_entry"), CPU_NODE_CATALOG)!.outputs!.map((p) => p.id)).toEqual([
      "exec_out",
    ]);
  });

  it("of a subgraph node are its stored pin records", () => {
    const sub = node("subgraph", "S", {
      inputs: [
        { id: "exec_in", name: "Execute", type: "exec", isInput: true },
        { id: "in_a", name: "radius", type: "float", isInput: true },
        { id: "in_b", name: "blank", type: "", isInput: true },
      ],
    });
    expect(nodeDynamicPins(sub, GPU_NODE_CATALOG)!.inputs).toEqual([
      { id: "exec_in", name: "Execute", type: "exec" },
      { id: "in_a", name: "radius", type: "data", dataType: "float" },
      { id: "in_b", name: "blank", type: "data", dataType: "any" },
    ]);
  });

  it("of every other node are left to the type", () => {
    expect(nodeDynamicPins(node("variable_get", "v", { outputs: [] }), GPU_NODE_CATALOG)).toBeUndefined();
  });
});

describe("adding a pin", () => {
  it("numbers entry outputs Data 0, Data 1 and keeps records and extra pins in step", () => {
    const entry = node("cpu_task_entry", "Entry", {
      outputs: [{ id: "exec_out", name: "Execute", type: "exec", isInput: false }],
    });
    expect(addDataPin(entry, true)).toBe(true);
    expect(addDataPin(entry, true)).toBe(true);
    expect(entry.data.additionalOutputs!.map((p) => [p.id, p.name])).toEqual([
      ["data_out_0", "Data 0"],
      ["data_out_1", "Data 1"],
    ]);
    expect(entry.outputs.map((p) => [p.id, p.type])).toEqual([
      ["exec_out", "exec"],
      ["data_out_0", "any"],
      ["data_out_1", "any"],
    ]);
    expect(entry.data.additionalInputs).toEqual([]);
  });

  it.each([
    ["subgraph_result", false, true],
    ["subgraph_result", true, false],
    ["subgraph_entry", false, false],
    ["add", true, false],
  ])("on %s (output %s) adds a pin: %s", (type, isOutput, added) => {
    const target = node(type);
    expect(addDataPin(target, isOutput)).toBe(added);
    expect([...target.inputs, ...target.outputs]).toHaveLength(added ? 1 : 0);
  });
});

describe("automatic result pins", () => {
  const result = () => node("gpu_task_result", "Result");
  it.each([
    ["a body drop from any output", node("add", "Add"), "exec_out", "__auto_create__", true],
    ["a variable node on an existing input", node("variable_get", "v"), "value_out", "data_in_0", true],
    ["a value_out output", node("make_x", "M"), "value_out", "data_in_0", true],
    ["a data_out_ output", node("subgraph", "S"), "data_out_2", "data_in_0", true],
    ["an exec wire from a variable node", node("variable_set", "v"), "exec_out", "exec_in", false],
    ["an ordinary output on a pin", node("add", "Add"), "result", "data_in_0", false],
  ])("apply to %s: %s", (_case, from, fromPort, toPort, applies) => {
    expect(wantsAutomaticResultPin(from, fromPort, result(), toPort)).toBe(applies);
  });

  it("never apply to a node that is not a result node", () => {
    expect(wantsAutomaticResultPin(node("variable_get"), "value_out", node("add"), "__auto_create__")).toBe(
      false,
    );
  });

  it("take the source's name and the variable's heap, or the task type's default heap", () => {
    const to = result();
    const variable = node("variable_get", "colour", { data: { name: "colour", variableHeap: "readback" } });
    expect(addAutomaticResultPin(variable, to, "gpu")).toBe("data_in_0");
    expect(addAutomaticResultPin(node("add", ""), to, "gpu")).toBe("data_in_1");
    expect(addAutomaticResultPin(node("add", ""), to, "cpu")).toBe("data_in_2");
    expect(to.data.additionalInputs!.map((p) => [p.id, p.name, p.heap])).toEqual([
      ["data_in_0", "colour", "readback"],
      ["data_in_1", "Data", "default"],
      ["data_in_2", "Data", "upload"],
    ]);
    expect(to.inputs[0]).toEqual({
      id: "data_in_0",
      name: "colour",
      type: "any",
      isInput: true,
      heap: "readback",
    });
  });
});

describe("parent pins", () => {
  it("replace the subgraph node's data pins, keeping its execution pin", () => {
    const parent = node("subgraph", "Blur", {
      inputs: [
        { id: "exec_in", name: "Execute", type: "exec", isInput: true },
        { id: "in_arg-1", name: "old", type: "float", isInput: true },
      ],
      data: { name: "Blur", subgraph: createInlineSubGraph("sub") },
    });
    const entry = parent.data.subgraph!.nodes[0];
    addDataPin(entry, true);
    entry.data.additionalOutputs![0].name = "radius";
    syncParentPins(parent, entry);
    expect(parent.inputs).toEqual([
      { id: "exec_in", name: "Execute", type: "exec", isInput: true },
      { id: "data_in_0", name: "radius", type: "any", isInput: true },
    ]);
    const resultNode = parent.data.subgraph!.nodes[1];
    addDataPin(resultNode, false);
    syncParentPins(parent, resultNode);
    expect(parent.outputs).toEqual([{ id: "data_out_0", name: "Data 0", type: "any", isInput: false }]);
  });
});
