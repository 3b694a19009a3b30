// Hit tests on one laid-out node, in world units; edges count as inside. Where test areas
// overlap, the first part in test order wins.

import type { PinDefinition } from "../catalog/types";
import { ADD_PIN_BUTTON, type NodeConfig } from "./config";
import { rectContains, withinDistance, type WorldPoint, type WorldRect } from "./coords";
import {
  labelRect,
  switchToggleRect,
  valueBoxRect,
  type AddPinButton,
  type MeasureLabel,
  type NodeLayout,
  type PinSlot,
} from "./layout";
import type { RenderablePin } from "./records";

/** Visible pins, inputs first, within twice the pin radius; switch inputs are never pins. */
export function hitPin<P extends PinDefinition>(
  layout: NodeLayout<P>,
  p: WorldPoint,
  config: NodeConfig,
): PinSlot<P> | null {
  const reach = 2 * config.pinRadius;
  for (const slot of layout.inputs) {
    if (slot.pin.type !== "switch" && withinDistance(slot.center, p, reach)) return slot;
  }
  for (const slot of layout.outputs) {
    if (withinDistance(slot.center, p, reach)) return slot;
  }
  return null;
}

/** The output-side button first, within twice its drawn radius. */
export function hitAddPinButton(layout: NodeLayout<PinDefinition>, p: WorldPoint): AddPinButton | null {
  return (
    layout.addButtons.find((button) => withinDistance(button.center, p, ADD_PIN_BUTTON.hitRadius)) ?? null
  );
}

/** Toggles of visible switch inputs that are neither connected nor read-only. */
export function hitSwitchToggle(
  layout: NodeLayout<RenderablePin>,
  p: WorldPoint,
  config: NodeConfig,
): PinSlot<RenderablePin> | null {
  for (const slot of layout.inputs) {
    const pin = slot.pin;
    if (pin.type !== "switch" || pin.isConnected || pin.readonly) continue;
    if (rectContains(switchToggleRect(slot, config), p)) return slot;
  }
  return null;
}

export function hitValueBox(
  layout: NodeLayout<RenderablePin>,
  p: WorldPoint,
  config: NodeConfig,
  measure: MeasureLabel,
): { slot: PinSlot<RenderablePin>; box: WorldRect } | null {
  for (const slot of [...layout.inputs, ...layout.outputs]) {
    const box = valueBoxRect(slot, config, measure);
    if (box && rectContains(box, p)) return { slot, box };
  }
  return null;
}

export function hitPinLabel<P extends PinDefinition>(
  layout: NodeLayout<P>,
  p: WorldPoint,
  config: NodeConfig,
  measure: MeasureLabel,
): PinSlot<P> | null {
  for (const slot of [...layout.inputs, ...layout.outputs]) {
    const rect = labelRect(slot, config, measure);
    if (rect && rectContains(rect, p)) return slot;
  }
  return null;
}

export function hitBody(layout: NodeLayout<PinDefinition>, p: WorldPoint): boolean {
  return rectContains(layout.rect, p);
}
