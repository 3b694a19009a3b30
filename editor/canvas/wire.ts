// Wire shape: one cubic Bézier that leaves its start to the right and enters its end from the left.

import { MAX_WIRE_BEND } from "./config";
import { worldPoint, type WorldPoint } from "./coords";

export interface WireCurve {
  readonly start: WorldPoint;
  readonly control1: WorldPoint;
  readonly control2: WorldPoint;
  readonly end: WorldPoint;
}

/**
 * In world units: the bend is half the horizontal distance, at most 100 × zoom screen pixels,
 * which is 100 world units.
 */
export function wireCurve(start: WorldPoint, end: WorldPoint): WireCurve {
  const bend = wireBend(end.x - start.x);
  return {
    start,
    control1: worldPoint(start.x + bend, start.y),
    control2: worldPoint(end.x - bend, end.y),
    end,
  };
}

/** How far the control points lie right of the start and left of the end, dx apart across. */
export function wireBend(dx: number): number {
  return Math.min(Math.abs(dx) * 0.5, MAX_WIRE_BEND);
}
