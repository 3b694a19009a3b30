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
}

const font = (size: number) => `${size}px sans-serif`;

export function drawNode(
  ctx: CanvasRenderingContext2D,
  node: RenderableNode,
  layout: NodeLayout<RenderablePin>,
  look: NodeLook,
): void {
  const { left, top, width, height } = layout.rect;
  if (look.image) ctx.drawImage(look.image, left, top, width, height);
  else {
    ctx.fillStyle = EDITOR_COLORS.nodeFallback;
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
    ctx.fillStyle = node.indicatorColor;
    ctx.fill();
  }

  ctx.font = font(TITLE_FONT_SIZE);
  ctx.fillStyle = EDITOR_COLORS.nodeText;
  ctx.textAlign = "center";
  ctx.textBaseline = "middle";
  ctx.fillText(node.name, left + width / 2, top + TITLE_CENTER_Y);

  drawPinCircles(ctx, layout, look);
  for (const slot of layout.inputs) drawPinParts(ctx, slot, look);
  for (const slot of layout.outputs) drawPinParts(ctx, slot, look);
  for (const button of layout.addButtons) drawAddPinButton(ctx, button, look);
}

function isHovered(slot: PinSlot<RenderablePin>, hover: Hover | null): boolean {
  return hover !== null && hover.pinId === slot.pin.id && hover.isOutput === slot.isOutput;
}

/** Outputs always have a circle; switch and read-only inputs have none. */
function hasCircle(slot: PinSlot<RenderablePin>): boolean {
  return slot.isOutput || !(slot.pin.type === "switch" || slot.pin.readonly);
}

/** One path per colour: a node's circles are stroked in a few calls rather than one each. */
function drawPinCircles(
  ctx: CanvasRenderingContext2D,
  layout: NodeLayout<RenderablePin>,
  look: NodeLook,
): void {
  const byColor = new Map<string, PinSlot<RenderablePin>[]>();
  for (const slot of [...layout.inputs, ...layout.outputs]) {
    if (!hasCircle(slot)) continue;
    const color = pinStrokeColor(slot.pin, isHovered(slot, look.hover));
    const slots = byColor.get(color);
    if (slots) slots.push(slot);
    else byColor.set(color, [slot]);
  }
  const radius = look.config.pinRadius;
  ctx.lineWidth = 2 / look.zoom;
  for (const [color, slots] of byColor) {
    ctx.beginPath();
    for (const { center } of slots) {
      ctx.moveTo(center.x + radius, center.y);
      ctx.arc(center.x, center.y, radius, 0, 2 * Math.PI);
    }
    ctx.strokeStyle = color;
    ctx.stroke();
  }
}

/** Everything of a pin but its circle: toggle, label and value box. */
function drawPinParts(ctx: CanvasRenderingContext2D, slot: PinSlot<RenderablePin>, look: NodeLook): void {
  const { pin, center } = slot;
  if (!slot.isOutput && pin.type === "switch") drawSwitchToggle(ctx, slot, look.config);
  if (pin.name !== "") {
    ctx.font = font(LABEL_FONT_SIZE);
    ctx.fillStyle = pin.readonly ? DIMMED_LABEL : EDITOR_COLORS.nodeText;
    ctx.textAlign = slot.isOutput ? "right" : "left";
    ctx.textBaseline = "middle";
    ctx.fillText(pin.name, labelAnchorX(slot, look.config), center.y);
  }
  const box = valueBoxRect(slot, look.config, look.measure);
  if (box) {
    ctx.fillStyle = "rgba(0, 0, 0, 0.3)";
    ctx.fillRect(box.left, box.top, box.width, box.height);
    ctx.strokeStyle = "rgba(255, 255, 255, 0.3)";
    ctx.lineWidth = 1 / look.zoom;
    ctx.strokeRect(box.left, box.top, box.width, box.height);
    ctx.font = font(VALUE_BOX.fontSize);
    ctx.fillStyle = EDITOR_COLORS.nodeText;
    ctx.textAlign = "left";
    ctx.textBaseline = "middle";
    ctx.fillText(pin.inputValue, box.left + VALUE_BOX.textInset, center.y);
  }
}

function drawSwitchToggle(
  ctx: CanvasRenderingContext2D,
  slot: PinSlot<RenderablePin>,
  config: NodeConfig,
): void {
  const { pin, center } = slot;
  const rect = switchToggleRect(slot, config);
  const right = rect.left + rect.width;
  const alpha = pin.readonly || pin.isConnected ? 0.3 : 1;
  ctx.beginPath();
  ctx.roundRect(rect.left, rect.top, rect.width, rect.height, rect.height / 2);
  ctx.fillStyle = pin.switchValue ? `rgba(34, 197, 94, ${alpha})` : `rgba(100, 100, 100, ${alpha})`;
  ctx.fill();

  ctx.font = font(SWITCH.fontSize);
  ctx.fillStyle = `rgba(255, 255, 255, ${0.7 * alpha})`;
  ctx.textBaseline = "middle";
  ctx.textAlign = "left";
  ctx.fillText("T", rect.left + SWITCH.letterInset, center.y);
  ctx.textAlign = "right";
  ctx.fillText("F", right - SWITCH.letterInset, center.y);

  ctx.beginPath();
  const knobX = pin.switchValue ? right - SWITCH.knobInset : rect.left + SWITCH.knobInset;
  ctx.arc(knobX, center.y, SWITCH.knobRadius, 0, 2 * Math.PI);
  ctx.fillStyle = `rgba(255, 255, 255, ${alpha})`;
  ctx.fill();
}

function drawAddPinButton(ctx: CanvasRenderingContext2D, button: AddPinButton, look: NodeLook): void {
  const hoverId = button.isOutput ? ADD_OUTPUT_HOVER_ID : ADD_INPUT_HOVER_ID;
  const hovered = look.hover !== null && look.hover.pinId === hoverId;
  const { x, y } = button.center;
  ctx.beginPath();
  ctx.arc(x, y, ADD_PIN_BUTTON.radius, 0, 2 * Math.PI);
  ctx.fillStyle = hovered ? "rgba(74, 158, 255, 0.3)" : "rgba(255, 255, 255, 0.1)";
  ctx.fill();
  ctx.strokeStyle = hovered ? "#4a9eff" : "rgba(255, 255, 255, 0.4)";
  ctx.lineWidth = 1.5 / look.zoom;
  ctx.stroke();

  const arm = ADD_PIN_BUTTON.armLength;
  ctx.beginPath();
  ctx.moveTo(x - arm, y);
  ctx.lineTo(x + arm, y);
  ctx.moveTo(x, y - arm);
  ctx.lineTo(x, y + arm);
  ctx.strokeStyle = hovered ? "#ffffff" : "rgba(255, 255, 255, 0.6)";
  ctx.lineWidth = 2 / look.zoom;
  ctx.stroke();
}
