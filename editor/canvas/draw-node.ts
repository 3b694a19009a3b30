// Drawing one node. The context's transform maps world units to pixels, so sizes are written in
// world units and fixed line widths are divided by the zoom.

import { DIMMED_LABEL, EDITOR_COLORS, pinStrokeColor } from "./colors";
import {
  ADD_PIN_BUTTON,
  INDICATOR,
  LABEL_FONT_SIZE,
  SELECTION_CORNER_RADIUS,
  SWITCH,
  TITLE_CENTER_Y,
  TITLE_FONT_SIZE,
  VALUE_BOX,
  type NodeConfig,
} from "./config";
import {
  labelAnchorX,
  switchToggleRect,
  valueBoxRect,
  type AddPinButton,
  type MeasureLabel,
  type NodeLayout,
  type PinSlot,
} from "./layout";
import { fitTitle, titleRoom } from "./node-title";
import { Pen } from "./pen";
import type { RenderableNode, RenderablePin } from "./records";

/** The pin or add-pin button under the pointer. */
export interface Hover {
  readonly nodeId: string;
  /** A pin id, or "__add_output__" / "__add_input__" for an add-pin button. */
  readonly pinId: string;
  readonly isOutput: boolean;
}

export const ADD_OUTPUT_HOVER_ID = "__add_output__";
export const ADD_INPUT_HOVER_ID = "__add_input__";

export interface NodeLook {
  readonly config: NodeConfig;
  readonly zoom: number;
  readonly image: HTMLImageElement | null;
  readonly measure: MeasureLabel;
  readonly selected: boolean;
  /** Hover within this node, if any. */
  readonly hover: Hover | null;
  /** Shared by the nodes of one pass; a new one when absent. */
  readonly pen?: Pen;
}

export const TITLE_FONT = `${TITLE_FONT_SIZE}px sans-serif`;

/** The title as drawn on a node of this width, measured in the title font. */
export function shownTitle(
  ctx: CanvasRenderingContext2D,
  name: string,
  width: number,
  config: NodeConfig,
): string {
  ctx.font = TITLE_FONT;
  return fitTitle(name, titleRoom(width, config), (text) => ctx.measureText(text).width);
}
const LABEL_FONT = `${LABEL_FONT_SIZE}px sans-serif`;
export const VALUE_FONT = `${VALUE_BOX.fontSize}px sans-serif`;
const SWITCH_FONT = `${SWITCH.fontSize}px sans-serif`;

export function drawNode(
  ctx: CanvasRenderingContext2D,
  node: RenderableNode,
  layout: NodeLayout<RenderablePin>,
  look: NodeLook,
): void {
  const pen = look.pen ?? new Pen(ctx);
  const { left, top, width, height } = layout.rect;
  if (look.image) ctx.drawImage(look.image, left, top, width, height);
  else {
    pen.fillStyle(EDITOR_COLORS.nodeFallback);
    ctx.fillRect(left, top, width, height);
  }

  if (look.selected) {
    ctx.save();
    ctx.beginPath();
    ctx.roundRect(left, top, width, height, SELECTION_CORNER_RADIUS);
    ctx.strokeStyle = EDITOR_COLORS.selectionStroke;
    ctx.lineWidth = 2 / look.zoom;
    ctx.shadowColor = EDITOR_COLORS.selectionGlow;
    ctx.shadowBlur = 6;
    ctx.stroke();
    ctx.restore();
  }

  if (look.config.showIndicator && node.indicatorColor) {
    ctx.beginPath();
    ctx.arc(left + INDICATOR.centerX, top + INDICATOR.centerY, INDICATOR.radius, 0, 2 * Math.PI);
    pen.fillStyle(node.indicatorColor);
    ctx.fill();
  }

  pen.text(TITLE_FONT, "center", "middle");
  pen.fillStyle(EDITOR_COLORS.nodeText);
  ctx.fillText(shownTitle(ctx, node.name, width, look.config), left + width / 2, top + TITLE_CENTER_Y);

  drawPinCircles(pen, layout, look);
  for (const slot of layout.inputs) drawPinParts(pen, slot, look);
  for (const slot of layout.outputs) drawPinParts(pen, slot, look);
  for (const button of layout.addButtons) drawAddPinButton(pen, button, look);
}

function isHovered(slot: PinSlot<RenderablePin>, hover: Hover | null): boolean {
  return hover !== null && hover.pinId === slot.pin.id && hover.isOutput === slot.isOutput;
}

/** Outputs always have a circle; switch and read-only inputs have none. */
function hasCircle(slot: PinSlot<RenderablePin>): boolean {
  return slot.isOutput || !(slot.pin.type === "switch" || slot.pin.readonly);
}

/**
 * One path per colour, in the order the colours first appear: a node's circles are stroked in a
 * few calls rather than one each, without building lists per node.
 */
function drawPinCircles(pen: Pen, layout: NodeLayout<RenderablePin>, look: NodeLook): void {
  const { ctx } = pen;
  const radius = look.config.pinRadius;
  const count = layout.inputs.length + layout.outputs.length;
  pen.lineWidth(2 / look.zoom);
  for (let i = 0; i < count; i++) {
    const first = slotAt(layout, i);
    if (!hasCircle(first)) continue;
    const color = pinStrokeColor(first.pin, isHovered(first, look.hover));
    if (colorSeenBefore(layout, i, color, look.hover)) continue;
    ctx.beginPath();
    for (let j = i; j < count; j++) {
      const slot = slotAt(layout, j);
      if (!hasCircle(slot) || pinStrokeColor(slot.pin, isHovered(slot, look.hover)) !== color) continue;
      const { center } = slot;
      ctx.moveTo(center.x + radius, center.y);
      ctx.arc(center.x, center.y, radius, 0, 2 * Math.PI);
    }
    pen.strokeStyle(color);
    ctx.stroke();
  }
}

/** Inputs, then outputs. */
function slotAt(layout: NodeLayout<RenderablePin>, i: number): PinSlot<RenderablePin> {
  const inputs = layout.inputs;
  return i < inputs.length ? inputs[i]! : layout.outputs[i - inputs.length]!;
}

function colorSeenBefore(
  layout: NodeLayout<RenderablePin>,
  end: number,
  color: string,
  hover: Hover | null,
): boolean {
  for (let i = 0; i < end; i++) {
    const slot = slotAt(layout, i);
    if (hasCircle(slot) && pinStrokeColor(slot.pin, isHovered(slot, hover)) === color) return true;
  }
  return false;
}

/** Everything of a pin but its circle: toggle, label and value box. */
function drawPinParts(pen: Pen, slot: PinSlot<RenderablePin>, look: NodeLook): void {
  const { ctx } = pen;
  const { pin, center } = slot;
  if (!slot.isOutput && pin.type === "switch") drawSwitchToggle(pen, slot, look.config);
  if (pin.name !== "") {
    pen.text(LABEL_FONT, slot.isOutput ? "right" : "left", "middle");
    pen.fillStyle(pin.readonly ? DIMMED_LABEL : EDITOR_COLORS.nodeText);
    ctx.fillText(pin.name, labelAnchorX(slot, look.config), center.y);
  }
  const box = valueBoxRect(slot, look.config, look.measure);
  if (box) {
    pen.fillStyle("rgba(0, 0, 0, 0.3)");
    ctx.fillRect(box.left, box.top, box.width, box.height);
    pen.strokeStyle("rgba(255, 255, 255, 0.3)");
    pen.lineWidth(1 / look.zoom);
    ctx.strokeRect(box.left, box.top, box.width, box.height);
    // An empty value draws nothing; skipping it spares two font changes.
    if (pin.inputValue !== "") {
      pen.text(VALUE_FONT, "left", "middle");
      pen.fillStyle(EDITOR_COLORS.nodeText);
      ctx.fillText(pin.inputValue, box.left + VALUE_BOX.textInset, center.y);
    }
  }
}

/** The toggle's colours when usable and when dimmed (read-only or wired). */
const TOGGLE_LOOKS = [1, 0.3].map((alpha) => ({
  on: `rgba(34, 197, 94, ${alpha})`,
  off: `rgba(100, 100, 100, ${alpha})`,
  letters: `rgba(255, 255, 255, ${0.7 * alpha})`,
  knob: `rgba(255, 255, 255, ${alpha})`,
}));

function drawSwitchToggle(pen: Pen, slot: PinSlot<RenderablePin>, config: NodeConfig): void {
  const { ctx } = pen;
  const { pin, center } = slot;
  const rect = switchToggleRect(slot, config);
  const right = rect.left + rect.width;
  const colors = TOGGLE_LOOKS[pin.readonly || pin.isConnected ? 1 : 0]!;
  ctx.beginPath();
  ctx.roundRect(rect.left, rect.top, rect.width, rect.height, rect.height / 2);
  pen.fillStyle(pin.switchValue ? colors.on : colors.off);
  ctx.fill();

  pen.text(SWITCH_FONT, "left", "middle");
  pen.fillStyle(colors.letters);
  ctx.fillText("T", rect.left + SWITCH.letterInset, center.y);
  pen.text(SWITCH_FONT, "right", "middle");
  ctx.fillText("F", right - SWITCH.letterInset, center.y);

  ctx.beginPath();
  const knobX = pin.switchValue ? right - SWITCH.knobInset : rect.left + SWITCH.knobInset;
  ctx.arc(knobX, center.y, SWITCH.knobRadius, 0, 2 * Math.PI);
  pen.fillStyle(colors.knob);
  ctx.fill();
}

function drawAddPinButton(pen: Pen, button: AddPinButton, look: NodeLook): void {
  const { ctx } = pen;
  const hoverId = button.isOutput ? ADD_OUTPUT_HOVER_ID : ADD_INPUT_HOVER_ID;
  const hovered = look.hover !== null && look.hover.pinId === hoverId;
  const { x, y } = button.center;
  ctx.beginPath();
  ctx.arc(x, y, ADD_PIN_BUTTON.radius, 0, 2 * Math.PI);
  pen.fillStyle(hovered ? "rgba(74, 158, 255, 0.3)" : "rgba(255, 255, 255, 0.1)");
  ctx.fill();
  pen.strokeStyle(hovered ? "#4a9eff" : "rgba(255, 255, 255, 0.4)");
  pen.lineWidth(1.5 / look.zoom);
  ctx.stroke();

  const arm = ADD_PIN_BUTTON.armLength;
  ctx.beginPath();
  ctx.moveTo(x - arm, y);
  ctx.lineTo(x + arm, y);
  ctx.moveTo(x, y - arm);
  ctx.lineTo(x, y + arm);
  pen.strokeStyle(hovered ? "#ffffff" : "rgba(255, 255, 255, 0.6)");
  pen.lineWidth(2 / look.zoom);
  ctx.stroke();
}
