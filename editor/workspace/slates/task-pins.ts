// A task's data pins in the task graph, derived by position from the extra pins of its own
// entry node (inputs) and result node (outputs).

import { EXEC_IN, EXEC_OUT } from "../../catalog/pins";
import type { PinDefinition } from "../../catalog";
import type { DynamicPins } from "../../canvas/records";
import { clockId } from "../../model/ids";
import type { GraphNode, PinRecord, Task } from "../../model/types";
import { execInRecord, execOutRecord } from "./exec-pins";

export function ownEntryNode(task: Task): GraphNode | undefined {
  return task.nodeGraph.nodes.find((node) => node.type === `${task.type}_task_entry`);
}

export function ownResultNode(task: Task): GraphNode | undefined {
  return task.nodeGraph.nodes.find((node) => node.type === `${task.type}_task_result`);
}

/** Pins of a task node; undefined for the entry task or a missing task, which keep their type's pins. */
export function taskDynamicPins(task: Task | undefined): DynamicPins | undefined {
  if (!task || task.isProjectEntry) return undefined;
  const entryPins = ownEntryNode(task)?.data.additionalOutputs ?? [];
  const resultPins = ownResultNode(task)?.data.additionalInputs ?? [];
  return {
    inputs: [
      EXEC_IN,
      ...entryPins.map((pin, i): PinDefinition => ({
        id: `data_in_${i}`,
        name: pin.name,
        type: "data",
        dataType: "any",
      })),
    ],
    outputs: [
      EXEC_OUT,
      ...resultPins.map((pin, i): PinDefinition => {
        const output: PinDefinition = { id: `data_out_${i}`, name: pin.name, type: "data", dataType: "any" };
        return pin.storage ? { ...output, storage: pin.storage } : output;
      }),
    ],
  };
}

/** Writes the task's `computedInputs` and `computedOutputs` afresh from its entry and result nodes. */
export function refreshComputedPins(task: Task): void {
  const entryPins = ownEntryNode(task)?.data.additionalOutputs ?? [];
  const resultPins = ownResultNode(task)?.data.additionalInputs ?? [];
  task.computedInputs = [
    execInRecord(),
    ...entryPins.map((pin, i): PinRecord => ({
      id: `data_in_${i}`,
      name: pin.name,
      type: "any",
      isInput: true,
    })),
  ];
  task.computedOutputs = [
    execOutRecord(),
    ...resultPins.map((pin, i): PinRecord => ({
      id: `data_out_${i}`,
      name: pin.name,
      type: "any",
      isInput: false,
    })),
  ];
}

/**
 * A task data output wired onto another task's body: the target's entry node gets an extra
 * output mirroring the source pin, and the answer is the target's task pin that now receives the
 * wire. Undefined when the source pin, or either node, is missing.
 */
export function addTaskInputFor(source: Task, fromPinId: string, target: Task): string | undefined {
  const position = /^data_out_(\d+)$/.exec(fromPinId)?.[1];
  if (position === undefined) return undefined;
  const sourcePin = ownResultNode(source)?.data.additionalInputs?.[Number(position)];
  const entry = ownEntryNode(target);
  if (!sourcePin || !entry) return undefined;
  entry.data.additionalOutputs ??= [];
  entry.data.additionalOutputs.push({
    id: clockId("pin"),
    name: sourcePin.name,
    storage: sourcePin.storage ?? (target.type === "gpu" ? "vram" : "ram"),
  });
  return `data_in_${entry.data.additionalOutputs.length - 1}`;
}
