// Which wire lies under the pointer: the curve is followed in short straight pieces and the
// nearest piece within reach wins; of wires equally near, the one drawn last.

import { worldPoint, type WorldPoint } from "../coords";
import type { GraphFrame } from "../graph-frame";
import type { ConnectionRecord } from "../records";
import { wireCurve } from "../wire";
import { wireEnds } from "./wire-ends";

/** How near the pointer must come to a wire, in screen pixels. */
export const WIRE_REACH = 6;
const PIECES = 32;

export function hitWire(frame: GraphFrame, p: WorldPoint, zoom: number): ConnectionRecord | null {
  const reach = WIRE_REACH / zoom;
  let best: ConnectionRecord | null = null;
  let bestDistance = reach;
  for (const connection of frame.connections()) {
    const ends = wireEnds(frame, connection);
    if (!ends || !nearHull(ends.start, ends.end, p, reach)) continue;
    const distance = distanceToCurve(ends.start, ends.end, p);
    if (distance <= bestDistance) {
      best = connection;
      bestDistance = distance;
    }
  }
  return best;
}

/** The curve stays inside its control points' box; most wires are rejected by that alone. */
function nearHull(start: WorldPoint, end: WorldPoint, p: WorldPoint, reach: number): boolean {
  const { control1, control2 } = wireCurve(start, end);
  const left = Math.min(start.x, control1.x, control2.x, end.x) - reach;
  const right = Math.max(start.x, control1.x, control2.x, end.x) + reach;
  const top = Math.min(start.y, end.y) - reach;
  const bottom = Math.max(start.y, end.y) + reach;
  return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
}

export function distanceToCurve(start: WorldPoint, end: WorldPoint, p: WorldPoint): number {
  const curve = wireCurve(start, end);
  let previous = start;
  let nearest = Infinity;
  for (let i = 1; i <= PIECES; i++) {
    const point = bezierAt(curve, i / PIECES);
    nearest = Math.min(nearest, distanceToSegment(previous, point, p));
    previous = point;
  }
  return nearest;
}

function bezierAt(curve: ReturnType<typeof wireCurve>, t: number): WorldPoint {
  const u = 1 - t;
  const a = u * u * u;
  const b = 3 * u * u * t;
  const c = 3 * u * t * t;
  const d = t * t * t;
  return worldPoint(
    a * curve.start.x + b * curve.control1.x + c * curve.control2.x + d * curve.end.x,
    a * curve.start.y + b * curve.control1.y + c * curve.control2.y + d * curve.end.y,
  );
}

function distanceToSegment(a: WorldPoint, b: WorldPoint, p: WorldPoint): number {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const lengthSquared = dx * dx + dy * dy;
  const t =
    lengthSquared === 0 ? 0 : Math.max(0, Math.min(1, ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared));
  return Math.hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}
