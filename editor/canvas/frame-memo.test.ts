import { describe, expect, it } from "vitest";
import { GPU_NODE_CATALOG } from "../catalog";
import { NODE_GRAPH_CONFIG } from "./config";
import { FrameMemo } from "./frame-memo";
import { GraphFrame } from "./graph-frame";
import type { ConnectionRecord, NodeRecord } from "./records";

describe("frames sharing a memo", () => {
  it("see the owner's latest nodes and wires, however the lists changed in between", () => {
    const memo = new FrameMemo();
    // Fresh records on every call, as the workspace hands them out.
    const frameOf = (ids: string[], wires: [string, string][]) =>
      new GraphFrame(
        {
          nodeConfig: NODE_GRAPH_CONFIG,
          nodeTypes: GPU_NODE_CATALOG,
          getNodes: (): NodeRecord[] => ids.map((id, i) => ({ id, type: "read", x: 10 * i, y: 0 })),
          getConnections: (): ConnectionRecord[] =>
            wires.map(([from, to]) => ({
              id: `${from}>${to}`,
              fromNodeId: from,
              fromPinId: "data_out",
              toNodeId: to,
              toPinId: "buffer_in",
            })),
        },
        memo,
      );
    const seen = (frame: GraphFrame) => ({
      xs: ["a", "b", "c"].map((id) => frame.nodeById(id)?.x),
      wired: ["a", "b", "c"].map((id) => frame.connectedPins().has(id, "buffer_in", false)),
    });
    const steps: [string[], [string, string][], ReturnType<typeof seen>][] = [
      [["a", "b"], [["a", "b"]], { xs: [0, 10, undefined], wired: [false, true, false] }],
      [["a", "b"], [["a", "b"]], { xs: [0, 10, undefined], wired: [false, true, false] }],
      [["b", "a", "c"], [["a", "c"]], { xs: [10, 0, 20], wired: [false, false, true] }],
      // A repeated id: the first one counts.
      [["c", "a", "c"], [["c", "a"]], { xs: [10, undefined, 0], wired: [true, false, false] }],
      [[], [], { xs: [undefined, undefined, undefined], wired: [false, false, false] }],
    ];
    for (const [ids, wires, expected] of steps) expect(seen(frameOf(ids, wires))).toEqual(expected);
  });
});
