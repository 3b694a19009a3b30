import { describe, expect, it } from "vitest";
import { GPU_NODE_CATALOG } from "../../catalog";
import { NODE_GRAPH_CONFIG } from "../config";
import { GraphFrame } from "../graph-frame";
import type { ConnectionRecord } from "../records";
import { crowdedInputs } from "./wire-ends";

describe("crowded inputs", () => {
  it("names data and switch inputs with several wires, never execution inputs or single wires", () => {
    // Wires from r1 and r2 (Read nodes) into the inputs of k1 and k2 (Write nodes).
    const connections: ConnectionRecord[] = (
      [
        ["r1", "data_out", "k1", "data_in"],
        ["r2", "data_out", "k1", "data_in"],
        ["r1", "data_out", "k1", "data_in"],
        ["r1", "exec_out", "k1", "exec_in"],
        ["r2", "exec_out", "k1", "exec_in"],
        ["r1", "data_out", "k1", "buffer_in"],
        ["r1", "data_out", "k2", "where_mode"],
        ["r2", "data_out", "k2", "where_mode"],
        ["r1", "data_out", "k2", "data_in"],
        // An input of a node that is gone counts for nothing.
        ["r1", "data_out", "gone", "data_in"],
        ["r2", "data_out", "gone", "data_in"],
      ] as const
    ).map(([fromNodeId, fromPinId, toNodeId, toPinId], i) => ({
      id: `w${i}`,
      fromNodeId,
      fromPinId,
      toNodeId,
      toPinId,
    }));
    const frame = new GraphFrame({
      nodeConfig: NODE_GRAPH_CONFIG,
      nodeTypes: GPU_NODE_CATALOG,
      getNodes: () =>
        ["r1", "r2", "k1", "k2"].map((id, i) => ({
          id,
          type: id[0] === "r" ? "read" : "write",
          x: 300 * i,
          y: 0,
        })),
      getConnections: () => connections,
    });
    expect([...crowdedInputs(frame)]).toEqual([
      ["k1", ["data_in"]],
      ["k2", ["where_mode"]],
    ]);
  });
});
