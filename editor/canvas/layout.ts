// Node geometry in world units: size, pin rows, and the rectangles of the parts of a node. One
// source for drawing, hit testing, centring dropped nodes and the drag preview.

import type { PinDefinition } from "../catalog/types";
import {
  ADD_PIN_BUTTON,
  CHAR_WIDTH,
  COLUMN_GAP,
  BOTTOM_MARGIN,
  LABEL_BAND_HEIGHT,
  LABEL_GAP,
  ROW_PITCH,
  SWITCH,
  SWITCH_ALLOWANCE,
  VALUE_BOX,
  type NodeConfig,
} from "./config";
import { worldPoint, type WorldPoint, type WorldRect } from "./coords";
import { ownEntry } from "./records";

/** Width of a pin label in world units, measured in the label font at size 11. */
export type MeasureLabel = (text: string) => number;

/** What layout needs of a node: its position, pin lists and switch states. */
export interface PinSource<P extends PinDefinition> {
  readonly x: number;
  readonly y: number;
  readonly inputs: readonly P[];
  readonly outputs: readonly P[];
  readonly switchValues?: Readonly<Record<string, boolean>>;
  readonly canAddOutputPin?: boolean;
  readonly canAddInputPin?: boolean;
}

export interface PinSlot<P extends PinDefinition> {
  readonly pin: P;
  readonly isOutput: boolean;
  readonly center: WorldPoint;
}

export interface AddPinButton {
  readonly isOutput: boolean;
  readonly center: WorldPoint;
}

export interface NodeLayout<P extends PinDefinition> {
  readonly rect: WorldRect;
  /** Visible pins of each side in row order. */
  readonly inputs: readonly PinSlot<P>[];
  readonly outputs: readonly PinSlot<P>[];
  /** Output-side button first. */
  readonly addButtons: readonly AddPinButton[];
}

export function isPinVisible(pin: PinDefinition, switchValues?: Readonly<Record<string, boolean>>): boolean {
  return pin.showWhen === undefined || ownEntry(switchValues, pin.showWhen) === true;
}

export function nodeWidth(
  inputs: readonly PinDefinition[],
  outputs: readonly PinDefinition[],
  config: NodeConfig,
): number {
  let inputColumn = 0;
  for (const pin of inputs) {
    inputColumn = Math.max(
      inputColumn,
      CHAR_WIDTH * pin.name.length + (pin.type === "switch" ? SWITCH_ALLOWANCE : 0),
    );
  }
  let outputColumn = 0;
  for (const pin of outputs) outputColumn = Math.max(outputColumn, CHAR_WIDTH * pin.name.length);
  const fixed = 2 * config.pinInset + 2 * (config.pinRadius + LABEL_GAP) + COLUMN_GAP;
  return Math.max(config.width, fixed + inputColumn + outputColumn);
}

export function nodeHeight(visibleInputs: number, visibleOutputs: number, config: NodeConfig): number {
  return config.execPinY + ROW_PITCH * Math.max(visibleInputs, visibleOutputs, 1) + BOTTOM_MARGIN;
}

/** Size of a node with these pins and no switch turned on. */
export function nodeSize(
  inputs: readonly PinDefinition[],
  outputs: readonly PinDefinition[],
  config: NodeConfig,
) {
  return {
    width: nodeWidth(inputs, outputs, config),
    height: nodeHeight(countVisible(inputs), countVisible(outputs), config),
  };
}

export function countVisible(
  pins: readonly PinDefinition[],
  switchValues?: Readonly<Record<string, boolean>>,
): number {
  let count = 0;
  for (const pin of pins) if (isPinVisible(pin, switchValues)) count++;
  return count;
}

/** Visible pins of one side in row order: exec pins first, then the others, each in list order. */
function rowOrder<P extends PinDefinition>(
  pins: readonly P[],
  switchValues?: Readonly<Record<string, boolean>>,
): P[] {
  const exec: P[] = [];
  const other: P[] = [];
  for (const pin of pins) {
    if (isPinVisible(pin, switchValues)) (pin.type === "exec" ? exec : other).push(pin);
  }
  return exec.concat(other);
}

function rowY(top: number, row: number, config: NodeConfig): number {
  return top + config.execPinY + ROW_PITCH * row;
}

export function layoutNode<P extends PinDefinition>(node: PinSource<P>, config: NodeConfig): NodeLayout<P> {
  const width = nodeWidth(node.inputs, node.outputs, config);
  const inputRows = rowOrder(node.inputs, node.switchValues);
  const outputRows = rowOrder(node.outputs, node.switchValues);
  const inputX = node.x + config.pinInset;
  const outputX = node.x + width - config.pinInset;
  const slots = (rows: P[], x: number, isOutput: boolean) =>
    rows.map((pin, row) => ({ pin, isOutput, center: worldPoint(x, rowY(node.y, row, config)) }));

  // The button sits in the row after the last data pin, hidden ones counted.
  const buttonRow = (pins: readonly P[]) =>
    pins.filter((pin) => pin.type === "exec" && isPinVisible(pin, node.switchValues)).length +
    pins.filter((pin) => pin.type !== "exec").length;
  const addButtons: AddPinButton[] = [];
  if (node.canAddOutputPin) {
    addButtons.push({
      isOutput: true,
      center: worldPoint(outputX, rowY(node.y, buttonRow(node.outputs), config)),
    });
  }
  if (node.canAddInputPin) {
    addButtons.push({
      isOutput: false,
      center: worldPoint(inputX, rowY(node.y, buttonRow(node.inputs), config)),
    });
  }

  return {
    rect: {
      left: node.x,
      top: node.y,
      width,
      height: nodeHeight(inputRows.length, outputRows.length, config),
    },
    inputs: slots(inputRows, inputX, false),
    outputs: slots(outputRows, outputX, true),
    addButtons,
  };
}

/**
 * Where a wire meets a pin. A hidden pin sits in the row after the last visible pin of its kind
 * on its side, so its wire still ends somewhere sensible. Null when the node has no such pin.
 */
export function pinAnchor<P extends PinDefinition>(
  layout: NodeLayout<P>,
  pins: readonly P[],
  pinId: string,
  isOutput: boolean,
  config: NodeConfig,
): WorldPoint | null {
  const slots = isOutput ? layout.outputs : layout.inputs;
  for (const slot of slots) if (slot.pin.id === pinId) return slot.center;
  const hidden = pins.find((pin) => pin.id === pinId);
  if (!hidden) return null;
  const execRows = slots.filter((slot) => slot.pin.type === "exec").length;
  const row = hidden.type === "exec" ? execRows : slots.length;
  const x = isOutput
    ? layout.rect.left + layout.rect.width - config.pinInset
    : layout.rect.left + config.pinInset;
  return worldPoint(x, rowY(layout.rect.top, row, config));
}

/** The on/off toggle of a switch input: from one pin radius left of the pin centre. */
export function switchToggleRect(slot: PinSlot<PinDefinition>, config: NodeConfig): WorldRect {
  return {
    left: slot.center.x - config.pinRadius,
    top: slot.center.y - SWITCH.height / 2,
    width: SWITCH.width,
    height: SWITCH.height,
  };
}

/** Left edge of an input label, or right edge of an output label. */
export function labelAnchorX(slot: PinSlot<PinDefinition>, config: NodeConfig): number {
  if (slot.isOutput) return slot.center.x - (config.pinRadius + LABEL_GAP);
  if (slot.pin.type === "switch") return slot.center.x + SWITCH.width + LABEL_GAP;
  return slot.center.x + config.pinRadius + LABEL_GAP;
}

/** The label band of a named non-exec pin, as drawn. */
export function labelRect(
  slot: PinSlot<PinDefinition>,
  config: NodeConfig,
  measure: MeasureLabel,
): WorldRect | null {
  if (slot.pin.type === "exec" || slot.pin.name === "") return null;
  const width = measure(slot.pin.name);
  const anchor = labelAnchorX(slot, config);
  return {
    left: slot.isOutput ? anchor - width : anchor,
    top: slot.center.y - LABEL_BAND_HEIGHT / 2,
    width,
    height: LABEL_BAND_HEIGHT,
  };
}

/**
 * The value box of a pin whose renderable `hasInput` is set: after an input's label, before an
 * output's. An unnamed pin (a constant's output) still gets its box, right beside the circle.
 */
export function valueBoxRect(
  slot: PinSlot<PinDefinition>,
  config: NodeConfig,
  measure: MeasureLabel,
): WorldRect | null {
  const pin = slot.pin;
  if (pin.type !== "data" || !pin.hasInput) return null;
  const labelWidth = pin.name === "" ? 0 : measure(pin.name);
  const anchor = labelAnchorX(slot, config);
  const left = slot.isOutput
    ? anchor - labelWidth - VALUE_BOX.gap - VALUE_BOX.width
    : anchor + labelWidth + VALUE_BOX.gap;
  return {
    left,
    top: slot.center.y - VALUE_BOX.height / 2,
    width: VALUE_BOX.width,
    height: VALUE_BOX.height,
  };
}

/** How far from a pin or add-pin button centre a point can still hit it. */
export function pinHitReach(config: NodeConfig): number {
  return Math.max(2 * config.pinRadius, ADD_PIN_BUTTON.hitRadius);
}

/**
 * A cheap bound on where any pin or add-pin button of a node can be hit, so that hover tests
 * over large graphs skip most nodes without laying them out.
 */
export function pinReach(node: PinSource<PinDefinition>, width: number, config: NodeConfig): WorldRect {
  const reach = pinHitReach(config);
  const rows = Math.max(node.inputs.length, node.outputs.length);
  return {
    left: node.x + config.pinInset - reach,
    top: node.y + config.execPinY - reach,
    width: width - 2 * config.pinInset + 2 * reach,
    height: ROW_PITCH * rows + 2 * reach,
  };
}
