// A snapshot of the owner's graph for one render pass or one gesture step. It asks the owner
// once, indexes what it got, and lays nodes out on demand; it is dropped after use. Only the
// editor's memo outlives it, and that checks what it keeps against the owner's answers.

import type { NodeTypeDefinition, PinDefinition } from "../catalog/types";
import type { NodeConfig } from "./config";
import {
  countVisible,
  layoutNode,
  nodeHeight,
  nodeWidth,
  pinHitReach,
  pinReach,
  type NodeLayout,
} from "./layout";
import type { ConnectionRecord, DynamicPins, NodeRecord, RenderableNode, RenderablePin } from "./records";
import { FrameMemo } from "./frame-memo";
import { addPinFlags, type ConnectedPins, effectivePins, toRenderableNode } from "./renderable";
import { rectContains, type WorldPoint, type WorldRect } from "./coords";

/** The part of the editor's options a snapshot reads. */
export interface GraphSource {
  readonly nodeConfig: NodeConfig;
  readonly nodeTypes: readonly NodeTypeDefinition[];
  getNodes(): readonly NodeRecord[];
  getConnections(): readonly ConnectionRecord[];
  getDynamicPins?(nodeId: string): DynamicPins | null | undefined;
}

export interface LaidOutNode {
  readonly record: NodeRecord;
  readonly node: RenderableNode;
  readonly layout: NodeLayout<RenderablePin>;
}

interface NodePins {
  readonly type: NodeTypeDefinition;
  readonly inputs: readonly PinDefinition[];
  readonly outputs: readonly PinDefinition[];
}

/** What the frame has worked out about one node so far; undefined means not yet. */
interface NodeFacts {
  pins?: NodePins | null;
  box?: WorldRect | null;
  laid?: LaidOutNode | null;
}

export class GraphFrame {
  readonly config: NodeConfig;
  readonly nodes: readonly NodeRecord[];
  private readonly types = new Map<string, NodeTypeDefinition>();
  private connectionList: readonly ConnectionRecord[] | null = null;
  private connected: ConnectedPins | null = null;
  private positions: ReadonlyMap<string, number> | null = null;
  private readonly facts = new Map<NodeRecord, NodeFacts>();

  constructor(
    private readonly source: GraphSource,
    private readonly memo = new FrameMemo(),
  ) {
    this.config = source.nodeConfig;
    this.nodes = source.getNodes();
    for (const type of source.nodeTypes) if (!this.types.has(type.id)) this.types.set(type.id, type);
  }

  connections(): readonly ConnectionRecord[] {
    return (this.connectionList ??= this.source.getConnections());
  }

  /** Which pins have wires. */
  connectedPins(): ConnectedPins {
    return (this.connected ??= this.memo.connectedPins(this.connections()));
  }

  nodeById(id: string): NodeRecord | undefined {
    const at = (this.positions ??= this.memo.nodePositions(this.nodes)).get(id);
    return at === undefined ? undefined : this.nodes[at];
  }

  /** The node's type and pin lists (dynamic ones first), or null when its type is unknown. */
  pinsOf(record: NodeRecord): NodePins | null {
    return this.pinsFrom(record, this.factsOf(record));
  }

  /** The node's rectangle, found without laying out its pins. */
  boxOf(record: NodeRecord): WorldRect | null {
    const facts = this.factsOf(record);
    if (facts.box === undefined) {
      const pins = this.pinsFrom(record, facts);
      facts.box = pins && {
        left: record.x,
        top: record.y,
        width: nodeWidth(pins.inputs, pins.outputs, this.config),
        height: nodeHeight(
          countVisible(pins.inputs, record.switchValues),
          countVisible(pins.outputs, record.switchValues),
          this.config,
        ),
      };
    }
    return facts.box;
  }

  /** Renderable node and layout, or null for a node whose type is unknown. */
  layOut(record: NodeRecord): LaidOutNode | null {
    const facts = this.factsOf(record);
    if (facts.laid === undefined) {
      const pins = this.pinsFrom(record, facts);
      facts.laid = null;
      if (pins) {
        const node = toRenderableNode(record, pins.type, this.connectedPins(), pins);
        facts.laid = { record, node, layout: layoutNode(node, this.config) };
      }
    }
    return facts.laid;
  }

  private factsOf(record: NodeRecord): NodeFacts {
    let facts = this.facts.get(record);
    if (!facts) this.facts.set(record, (facts = {}));
    return facts;
  }

  private pinsFrom(record: NodeRecord, facts: NodeFacts): NodePins | null {
    if (facts.pins === undefined) {
      const type = this.types.get(record.type);
      facts.pins = type ? { type, ...effectivePins(type, this.source.getDynamicPins?.(record.id)) } : null;
    }
    return facts.pins;
  }

  /**
   * Pin layout without connection state, for hover tests; null when the node is unknown or the
   * point is out of reach of every pin and button of the node.
   */
  pinLayoutNear(record: NodeRecord, p: WorldPoint): NodeLayout<PinDefinition> | null {
    // Most nodes lie far above or below the point: reject those before asking for their pins.
    if (p.y < record.y + this.config.execPinY - pinHitReach(this.config)) return null;
    const pins = this.pinsOf(record);
    if (!pins) return null;
    const source = {
      inputs: pins.inputs,
      outputs: pins.outputs,
      x: record.x,
      y: record.y,
      switchValues: record.switchValues,
    };
    if (!rectContains(pinReach(source, nodeWidth(pins.inputs, pins.outputs, this.config), this.config), p))
      return null;
    return layoutNode({ ...source, ...addPinFlags(record.type) }, this.config);
  }
}
