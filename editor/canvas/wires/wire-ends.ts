// Where a connection's wire starts and ends, and which inputs hold more wires than they may.

import type { WorldPoint } from "../coords";
import type { GraphFrame } from "../graph-frame";
import { pinAnchor } from "../layout";
import type { ConnectionRecord } from "../records";

export interface WireEnds {
  readonly start: WorldPoint;
  readonly end: WorldPoint;
}

/** Both anchors of a connection, or null when it is not drawn (a node, type or pin is missing). */
export function wireEnds(frame: GraphFrame, connection: ConnectionRecord): WireEnds | null {
  const fromRecord = frame.nodeById(connection.fromNodeId);
  const toRecord = frame.nodeById(connection.toNodeId);
  const from = fromRecord && frame.layOut(fromRecord);
  const to = toRecord && frame.layOut(toRecord);
  if (!from || !to) return null;
  const start = pinAnchor(from.layout, from.node.outputs, connection.fromPinId, true, frame.config);
  const end = pinAnchor(to.layout, to.node.inputs, connection.toPinId, false, frame.config);
  return start && end ? { start, end } : null;
}

/** Whether the node's input takes one wire only: every input but an execution input. */
export function isSingleWireInput(frame: GraphFrame, nodeId: string, pinId: string): boolean {
  const record = frame.nodeById(nodeId);
  const pin = record && frame.pinsOf(record)?.inputs.find((p) => p.id === pinId);
  return pin !== undefined && pin.type !== "exec";
}

/**
 * Data and switch inputs that hold more than one wire, as "node id" → pin ids. An editor never
 * makes them; a project saved before inputs took one wire may hold some.
 */
export function crowdedInputs(frame: GraphFrame): Map<string, string[]> {
  const crowded = new Map<string, string[]>();
  for (const [nodeId, pinIds] of frame.connectedPins().repeatedInputs()) {
    const single = pinIds.filter((pinId) => isSingleWireInput(frame, nodeId, pinId));
    if (single.length > 0) crowded.set(nodeId, single);
  }
  return crowded;
}
