// What one graph frame can take over from the frames before it. The owner hands out fresh
// records on every call, so nothing is trusted by identity: the node ids and the wiring are
// compared with those the memo was built from (a few reference comparisons per node and wire,
// far cheaper than building maps and lists anew), and rebuilt when anything differs.

import type { ConnectionRecord, NodeRecord } from "./records";
import { ConnectedPins } from "./renderable";

export class FrameMemo {
  private ids: string[] = [];
  /** The first position of each node id. */
  private positions = new Map<string, number>();
  /** Four strings per connection: from node, from pin, to node, to pin. */
  private wiring: string[] = [];
  private pins: ConnectedPins | null = null;

  /** Where each node id first occurs in the list. */
  nodePositions(nodes: readonly NodeRecord[]): ReadonlyMap<string, number> {
    if (!sameIds(nodes, this.ids)) {
      this.ids = nodes.map((node) => node.id);
      this.positions = new Map();
      nodes.forEach((node, at) => {
        if (!this.positions.has(node.id)) this.positions.set(node.id, at);
      });
    }
    return this.positions;
  }

  /** Which pins of the connections have wires. */
  connectedPins(connections: readonly ConnectionRecord[]): ConnectedPins {
    if (!this.pins || !sameWiring(connections, this.wiring)) {
      this.wiring = connections.flatMap((c) => [c.fromNodeId, c.fromPinId, c.toNodeId, c.toPinId]);
      this.pins = new ConnectedPins(connections);
    }
    return this.pins;
  }
}

function sameIds(nodes: readonly NodeRecord[], ids: readonly string[]): boolean {
  if (nodes.length !== ids.length) return false;
  for (let i = 0; i < ids.length; i++) if (nodes[i]!.id !== ids[i]) return false;
  return true;
}

function sameWiring(connections: readonly ConnectionRecord[], wiring: readonly string[]): boolean {
  if (4 * connections.length !== wiring.length) return false;
  for (let i = 0, at = 0; i < connections.length; i++, at += 4) {
    const c = connections[i]!;
    if (
      c.fromNodeId !== wiring[at] ||
      c.fromPinId !== wiring[at + 1] ||
      c.toNodeId !== wiring[at + 2] ||
      c.toPinId !== wiring[at + 3]
    )
      return false;
  }
  return true;
}
