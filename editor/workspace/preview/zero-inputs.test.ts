import { describe, expect, it } from "vitest";
import { graph, node } from "../../codegen/testGraphs";
import type { NodeGraph, Task } from "../../model/types";
import { previewNote, readsUnavailableInputs } from "./zero-inputs";

const task = (nodeGraph: NodeGraph) => ({ id: "t", name: "T", type: "gpu", nodeGraph }) as unknown as Task;

describe("preview notes", () => {
  it("names inputs the preview reads as zero: buffers at any depth and data from other tasks", () => {
    const saved: Record<string, NodeGraph> = { s: graph([node("r", "read")]) };
    const lookup = (id: string) => saved[id];
    const cases: [string, Task, boolean][] = [
      [
        "texture read and variables run as in the program",
        task(graph([node("a", "texture_read"), node("b", "variable_get")])),
        false,
      ],
      ["a buffer read", task(graph([node("a", "read")])), true],
      [
        "a buffer read in a saved subgraph's current graph",
        task(graph([node("i", "subgraph", undefined, { savedSubgraphId: "s" })])),
        true,
      ],
    ];
    for (const [label, each, expected] of cases)
      expect(readsUnavailableInputs(each, [], lookup), label).toBe(expected);
    const wired = [{ id: "w", sourceTaskId: "o", targetTaskId: "t", targetPinId: "data_0" }];
    expect(readsUnavailableInputs(task(graph([])), wired as never, lookup)).toBe(true);
  });

  it("says when a loop stopped at its cap", () => {
    expect(previewNote(false, false)).toBe("");
    expect(previewNote(false, true)).toBe("A loop stopped at its limit of 65,536 iterations.");
    expect(previewNote(true, true)).toBe(
      "Inputs from other tasks and buffers read as zero here.\nA loop stopped at its limit of 65,536 iterations.",
    );
  });
});
