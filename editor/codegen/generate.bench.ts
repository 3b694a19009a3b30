// generateProject on one GPU task of 1,000, 10,000 and 100,000 nodes in wired chains. Run with
// `npx vitest bench --run editor/codegen`; prints the median of each size.
// Goal: 10,000 nodes under 20 ms, and 100,000 nodes within 12 times that (linear).

import { bench, describe } from "vitest";
import { projectStore } from "../model/store";
import { createEntryTask } from "../model/templates";
import type { GraphNode, NodeConnection, Task } from "../model/types";
import { generateProject } from "./project";

const CHAIN_LENGTH = 100;

/** Chains of a constant and 99 adds, each add fed by the one before; stored last to first. */
function chainedTask(nodeCount: number): Task {
  const nodes: GraphNode[] = [];
  const connections: NodeConnection[] = [];
  for (let index = 0; index < nodeCount; index++) {
    const id = `n${index}`;
    const startsChain = index % CHAIN_LENGTH === 0;
    const pinValues: Record<string, string> = startsChain ? { value: `${index}.0` } : { b: "0.5" };
    nodes.push({
      id,
      type: startsChain ? "const_float" : "add",
      x: 0,
      y: 0,
      inputs: [],
      outputs: [],
      data: { name: id, pinValues },
    });
    if (!startsChain) {
      const fromPortId = index % CHAIN_LENGTH === 1 ? "value" : "result";
      connections.push({
        id: `conn_${index}`,
        fromNodeId: `n${index - 1}`,
        fromPortId,
        toNodeId: id,
        toPortId: "a",
      });
    }
  }
  nodes.reverse();
  return {
    id: "task-bench",
    name: "Bench",
    type: "gpu",
    position: { x: 0, y: 0 },
    nodeGraph: { nodes, connections },
    timing: "runtime",
    hasTransfer: false,
  };
}

for (const nodeCount of [1_000, 10_000, 100_000]) {
  describe(`${nodeCount.toLocaleString("en")} nodes`, () => {
    const task = chainedTask(nodeCount);
    const samples: number[] = [];
    bench(
      "generateProject",
      () => {
        const started = performance.now();
        generateProject("bench", "Bench");
        samples.push(performance.now() - started);
      },
      {
        iterations: 20,
        time: 0,
        setup: () =>
          projectStore.loadProjectData(projectStore.activeProjectId, [createEntryTask("1"), task], [], []),
        teardown: (_task, mode) => {
          if (mode === "warmup") {
            samples.length = 0;
            return;
          }
          samples.sort((a, b) => a - b);
          const median = samples[Math.floor(samples.length / 2)];
          console.log(
            `${nodeCount.toLocaleString("en")} nodes: median ${median.toFixed(2)} ms of ${samples.length} runs`,
          );
          samples.length = 0;
        },
      },
    );
  });
}
