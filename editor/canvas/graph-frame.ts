// A snapshot of the owner's graph for one render pass or one gesture step. It asks the owner
// once, indexes what it got, and lays nodes out on demand; it is dropped after use, so nothing
// is kept between passes.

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
import { addPinFlags, ConnectedPins, effectivePins, toRenderableNode } from "./renderable";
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

export class GraphFrame {
  readonly config: NodeConfig;
  readonly nodes: readonly NodeRecord[];
  private readonly types = new Map<string, NodeTypeDefinition>();
  private connectionList: readonly ConnectionRecord[] | null = null;
  private connected: ConnectedPins | null = null;
  private byId: Map<string, NodeRecord> | null = null;
  private readonly pins = new Map<NodeRecord, NodePins | null>();
  private readonly boxes = new Map<NodeRecord, WorldRect | null>();
  private readonly laidOut = new Map<NodeRecord, LaidOutNode | null>();

  constructor(private readonly source: GraphSource) {
    this.config = source.nodeConfig;
    this.nodes = source.getNodes();
    for (const type of source.nodeTypes) if (!this.types.has(type.id)) this.types.set(type.id, type);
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

  /** The node's type and pin lists (dynamic ones first), or null when its type is unknown. */
  pinsOf(record: NodeRecord): NodePins | null {
    let pins = this.pins.get(record);
    if (pins === undefined) {
      const type = this.types.get(record.type);
      pins = type ? { type, ...effectivePins(type, this.source.getDynamicPins?.(record.id)) } : null;
      this.pins.set(record, pins);
    }
    return pins;
  }

  /** The node's rectangle, found without laying out its pins. */
  boxOf(record: NodeRecord): WorldRect | null {
    let box = this.boxes.get(record);
    if (box === undefined) {
      const pins = this.pinsOf(record);
      box = pins && {
        left: record.x,
        top: record.y,
        width: nodeWidth(pins.inputs, pins.outputs, this.config),
        height: nodeHeight(
          countVisible(pins.inputs, record.switchValues),
          countVisible(pins.outputs, record.switchValues),
          this.config,
        ),
      };
      this.boxes.set(record, box);
    }
    return box;
  }

  /** Renderable node and layout, or null for a node whose type is unknown. */
  layOut(record: NodeRecord): LaidOutNode | null {
    let laid = this.laidOut.get(record);
    if (laid === undefined) {
      const pins = this.pinsOf(record);
      laid = null;
      if (pins) {
        this.connected ??= new ConnectedPins(this.connections());
        const node = toRenderableNode(record, pins.type, this.connected, pins);
        laid = { record, node, layout: layoutNode(node, this.config) };
      }
      this.laidOut.set(record, laid);
    }
    return laid;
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
