// Building renderable nodes: a node record joined with its type, its dynamic pins and the
// connection state of each pin.

import type { NodeTypeDefinition, PinDefinition } from "../catalog/types";
import {
  ownEntry,
  type ConnectionRecord,
  type DynamicPins,
  type NodeRecord,
  type RenderableNode,
  type RenderablePin,
} from "./records";

const ADD_OUTPUT_TYPES = new Set(["subgraph_entry", "cpu_task_entry", "gpu_task_entry"]);
const ADD_INPUT_TYPES = new Set(["subgraph_result", "cpu_task_result", "gpu_task_result"]);

/** Entry nodes grow outputs and result nodes grow inputs through their add-pin buttons. */
export function addPinFlags(typeId: string): { canAddOutputPin: boolean; canAddInputPin: boolean } {
  return { canAddOutputPin: ADD_OUTPUT_TYPES.has(typeId), canAddInputPin: ADD_INPUT_TYPES.has(typeId) };
}

/**
 * Which pins have a wire, built once for a wiring so that marking every node's pins costs one
 * walk over the connections rather than one per node. A node has few wired pins, so a short list per
 * node is cheaper to build than a set.
 */
export class ConnectedPins {
  private readonly inputs = new Map<string, string[]>();
  private readonly outputs = new Map<string, string[]>();

  constructor(connections: readonly ConnectionRecord[]) {
    for (const c of connections) {
      addTo(this.outputs, c.fromNodeId, c.fromPinId);
      addTo(this.inputs, c.toNodeId, c.toPinId);
    }
  }

  has(nodeId: string, pinId: string, isOutput: boolean): boolean {
    return (isOutput ? this.outputs : this.inputs).get(nodeId)?.includes(pinId) ?? false;
  }

  private repeated: Map<string, string[]> | null = null;

  /** Inputs that hold more than one wire, as node id → pin ids. */
  repeatedInputs(): ReadonlyMap<string, readonly string[]> {
    if (this.repeated) return this.repeated;
    const repeated = (this.repeated = new Map<string, string[]>());
    for (const [nodeId, pins] of this.inputs) {
      for (let i = 1; i < pins.length; i++) {
        const pin = pins[i]!;
        if (pins.indexOf(pin) === i) continue;
        const list = repeated.get(nodeId);
        if (!list) repeated.set(nodeId, [pin]);
        else if (!list.includes(pin)) list.push(pin);
      }
    }
    return repeated;
  }
}

function addTo(map: Map<string, string[]>, nodeId: string, pinId: string): void {
  const pins = map.get(nodeId);
  if (pins) pins.push(pinId);
  else map.set(nodeId, [pinId]);
}

/** The node's pin lists: dynamic ones where the owner supplies a side, else the type's. */
export function effectivePins(
  type: NodeTypeDefinition,
  dynamic: DynamicPins | null | undefined,
): { inputs: readonly PinDefinition[]; outputs: readonly PinDefinition[] } {
  return { inputs: dynamic?.inputs ?? type.inputs, outputs: dynamic?.outputs ?? type.outputs };
}

export function toRenderableNode(
  node: NodeRecord,
  type: NodeTypeDefinition,
  connected: ConnectedPins,
  dynamic?: DynamicPins | null,
): RenderableNode {
  const pins = effectivePins(type, dynamic);
  const renderPin = (pin: PinDefinition, isOutput: boolean): RenderablePin => {
    const isConnected = connected.has(node.id, pin.id, isOutput);
    return {
      ...pin,
      switchValue: ownEntry(node.switchValues, pin.id) === true,
      isConnected,
      inputValue: ownEntry(node.pinValues, pin.id) ?? "",
      // A wire replaces an input's typed value; an output (a constant) keeps showing its own.
      hasInput: pin.hasInput === true && (isOutput || !isConnected),
    };
  };
  return {
    id: node.id,
    x: node.x,
    y: node.y,
    name: node.name ? node.name : type.name,
    indicatorColor: type.indicatorColor,
    switchValues: node.switchValues,
    inputs: pins.inputs.map((pin) => renderPin(pin, false)),
    outputs: pins.outputs.map((pin) => renderPin(pin, true)),
    ...addPinFlags(node.type),
  };
}
