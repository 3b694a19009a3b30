// Marks drawn with the wires: a halo under the wire the pointer is on, a blue band under the
// selected wire, and a red ring on every input that holds more than one wire with a badge on its
// node. Drawn in world units.

import type { GraphFrame } from "../graph-frame";
import type { WireEnds } from "./wire-ends";
import { wireCurve } from "../wire";

const HALO = { width: 7, color: "rgba(255, 255, 255, 0.28)" } as const;
const SELECTED = { width: 8, color: "rgba(74, 158, 255, 0.7)" } as const;
const CROWDED = { color: "#ef4444", ringGap: 4, badgeRadius: 8, badgeInset: 12 } as const;

export function drawWireHalo(ctx: CanvasRenderingContext2D, ends: WireEnds): void {
  strokeUnder(ctx, ends, HALO);
}

export function drawSelectedWire(ctx: CanvasRenderingContext2D, ends: WireEnds): void {
  strokeUnder(ctx, ends, SELECTED);
}

function strokeUnder(
  ctx: CanvasRenderingContext2D,
  ends: WireEnds,
  look: { readonly width: number; readonly color: string },
): void {
  const { start, control1, control2, end } = wireCurve(ends.start, ends.end);
  ctx.beginPath();
  ctx.moveTo(start.x, start.y);
  ctx.bezierCurveTo(control1.x, control1.y, control2.x, control2.y, end.x, end.y);
  ctx.strokeStyle = look.color;
  ctx.lineWidth = look.width;
  ctx.lineCap = "round";
  ctx.stroke();
  ctx.lineCap = "butt";
}

/** `crowded` maps node ids to the ids of their inputs that hold several wires. */
export function drawCrowdedInputs(
  ctx: CanvasRenderingContext2D,
  frame: GraphFrame,
  crowded: ReadonlyMap<string, readonly string[]>,
  shows: (nodeId: string) => boolean = () => true,
): void {
  ctx.strokeStyle = CROWDED.color;
  ctx.fillStyle = CROWDED.color;
  ctx.lineWidth = 2;
  for (const [nodeId, pinIds] of crowded) {
    if (!shows(nodeId)) continue;
    const record = frame.nodeById(nodeId);
    const laid = record && frame.layOut(record);
    if (!laid) continue;
    for (const slot of laid.layout.inputs) {
      if (!pinIds.includes(slot.pin.id)) continue;
      ctx.beginPath();
      ctx.arc(slot.center.x, slot.center.y, frame.config.pinRadius + CROWDED.ringGap, 0, 2 * Math.PI);
      ctx.stroke();
    }
    const { rect } = laid.layout;
    const x = rect.left + rect.width - CROWDED.badgeInset;
    const y = rect.top + CROWDED.badgeInset;
    ctx.beginPath();
    ctx.arc(x, y, CROWDED.badgeRadius, 0, 2 * Math.PI);
    ctx.fill();
    ctx.fillStyle = "#ffffff";
    ctx.font = "bold 12px sans-serif";
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    ctx.fillText("!", x, y + 0.5);
    ctx.fillStyle = CROWDED.color;
  }
}
