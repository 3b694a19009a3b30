// A snapshot of the owner's graph for one render pass or one gesture step. It asks the owner
// once, indexes what it got, and lays nodes out on demand; it is dropped after use, so nothing
// is kept between passes.

import type { NodeTypeDefinition, PinDefinition } from "../catalog/types";
import type { NodeConfig } from "./config";
import { layoutNode, nodeWidth, pinHitReach, pinReach, type NodeLayout } from "./layout";
import type { ConnectionRecord, DynamicPins, NodeRecord, RenderableNode, RenderablePin } from "./records";
import { addPinFlags, ConnectedPins, effectivePins, toRenderableNode } from "./renderable";
import { rectContains, type WorldPoint } from "./coords";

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

export class GraphFrame {
  readonly config: NodeConfig;
  readonly nodes: readonly NodeRecord[];
  private readonly types = new Map<string, NodeTypeDefinition>();
  private connectionList: readonly ConnectionRecord[] | null = null;
  private connected: ConnectedPins | null = null;
  private byId: Map<string, NodeRecord> | null = null;
  private readonly laidOut = new Map<string, LaidOutNode | null>();

  constructor(private readonly source: GraphSource) {
    this.config = source.nodeConfig;
    this.nodes = source.getNodes();
    for (const type of source.nodeTypes) if (!this.types.has(type.id)) this.types.set(type.id, type);
  }

  typeOf(node: NodeRecord): NodeTypeDefinition | undefined {
    return this.types.get(node.type);
  }

  connections(): readonly ConnectionRecord[] {
    return (this.connectionList ??= this.source.getConnections());
  }

  nodeById(id: string): NodeRecord | undefined {
    if (!this.byId) {
      this.byId = new Map();
      for (const node of this.nodes) if (!this.byId.has(node.id)) this.byId.set(node.id, node);
    }
    return this.byId.get(id);
  }

  /** Renderable node and layout, or null for a node whose type is unknown. */
  layOut(record: NodeRecord): LaidOutNode | null {
    const cached = this.laidOut.get(record.id);
    if (cached !== undefined && (cached === null || cached.record === record)) return cached;
    const type = this.typeOf(record);
    let result: LaidOutNode | null = null;
    if (type) {
      this.connected ??= new ConnectedPins(this.connections());
      const node = toRenderableNode(record, type, this.connected, this.source.getDynamicPins?.(record.id));
      result = { record, node, layout: layoutNode(node, this.config) };
    }
    this.laidOut.set(record.id, result);
    return result;
  }

  /**
   * Pin layout without connection state, for hover tests; null when the node is unknown or the
   * point is out of reach of every pin and button of the node.
   */
  pinLayoutNear(record: NodeRecord, p: WorldPoint): NodeLayout<PinDefinition> | null {
    const type = this.typeOf(record);
    if (!type) return null;
    // Most nodes lie far above or below the point: reject those before asking for their pins.
    if (p.y < record.y + this.config.execPinY - pinHitReach(this.config)) return null;
    const pins = effectivePins(type, this.source.getDynamicPins?.(record.id));
    const source = { ...pins, x: record.x, y: record.y, switchValues: record.switchValues };
    if (!rectContains(pinReach(source, nodeWidth(pins.inputs, pins.outputs, this.config), this.config), p))
      return null;
    return layoutNode({ ...source, ...addPinFlags(record.type) }, this.config);
  }
}
