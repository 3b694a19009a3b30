// Wires stroked together: a wire fades from its colour at 40 % of the way from its start to 30 %
// opacity at its end, measured along the line from start to end. Rather than one gradient and one
// stroke per wire, each wire is cut where that measure crosses the edges of a few bands of fixed
// opacity, and the pieces of one colour and band across all wires form one path.

import { wireColor } from "./colors";
import type { WorldPoint } from "./coords";
import type { Pen } from "./pen";
import { wireBend } from "./wire";

/** Bands of the fading part; each is off the true gradient by at most 0.35 / FADE_BANDS opacity. */
const FADE_BANDS = 6;
const FADE_FROM = 0.4;
const END_ALPHA = 0.3;
/** Halvings when looking for where a band starts along a wire. */
const SEARCH_STEPS = 12;
const WIRE_WIDTH = 2;

/** Stroke style of each band, the full-colour band first. */
function bandStyles(hex: string): string[] {
  const [r, g, b] = [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16));
  const styles = [hex];
  for (let band = 1; band <= FADE_BANDS; band++) {
    const alpha = 1 - ((1 - END_ALPHA) * (band - 0.5)) / FADE_BANDS;
    styles.push(`rgba(${r}, ${g}, ${b}, ${alpha.toFixed(3)})`);
  }
  return styles;
}

const STYLES = { exec: bandStyles(wireColor(true)), data: bandStyles(wireColor(false)) };

/** Where each band starts, as a share of the way from start to end. */
const BAND_STARTS = Array.from(
  { length: FADE_BANDS + 1 },
  (_, band) => FADE_FROM + ((1 - FADE_FROM) * band) / FADE_BANDS,
);

export class WireBatch {
  /** Per colour and band, eight numbers a piece: start, two control points, end. */
  private readonly pieces = {
    exec: STYLES.exec.map(() => [] as number[]),
    data: STYLES.data.map(() => [] as number[]),
  };

  add(start: WorldPoint, end: WorldPoint, isExec: boolean): void {
    const dx = end.x - start.x;
    const dy = end.y - start.y;
    const length2 = dx * dx + dy * dy;
    // A gradient of no length paints nothing.
    if (length2 === 0) return;
    const bend = wireBend(start, end);
    const curve = [start.x, start.y, start.x + bend, start.y, end.x - bend, end.y, end.x, end.y];
    // The share of the way along the line from start to end at curve parameter t.
    const along = (t: number) => {
      const u = 1 - t;
      const a = 3 * u * u * t;
      const b = 3 * u * t * t;
      const c = t * t * t;
      const x = a * curve[2]! + b * curve[4]! + c * end.x + (u * u * u - 1) * start.x;
      const y = a * curve[3]! + b * curve[5]! + c * end.y + (u * u * u - 1) * start.y;
      return (x * dx + y * dy) / length2;
    };
    const lists = isExec ? this.pieces.exec : this.pieces.data;
    let from = 0;
    for (let band = 0; band <= FADE_BANDS; band++) {
      let to = 1;
      if (band < FADE_BANDS) {
        let low = from;
        let high = 1;
        const edge = BAND_STARTS[band]!;
        for (let i = 0; i < SEARCH_STEPS; i++) {
          const mid = (low + high) / 2;
          if (along(mid) < edge) low = mid;
          else high = mid;
        }
        to = high;
      }
      if (to > from) pushPiece(lists[band]!, curve, from, to);
      from = to;
    }
  }

  /** Strokes every band and empties the batch. */
  stroke(pen: Pen): void {
    pen.lineWidth(WIRE_WIDTH);
    for (const kind of ["exec", "data"] as const) {
      const lists = this.pieces[kind];
      lists.forEach((list, band) => {
        if (list.length === 0) return;
        const { ctx } = pen;
        ctx.beginPath();
        for (let at = 0; at < list.length; at += 8) {
          ctx.moveTo(list[at]!, list[at + 1]!);
          ctx.bezierCurveTo(
            list[at + 2]!,
            list[at + 3]!,
            list[at + 4]!,
            list[at + 5]!,
            list[at + 6]!,
            list[at + 7]!,
          );
        }
        pen.strokeStyle(STYLES[kind][band]!);
        ctx.stroke();
        list.length = 0;
      });
    }
  }
}

/** Appends the part of a cubic curve between parameters t0 and t1 (de Casteljau). */
function pushPiece(list: number[], c: readonly number[], t0: number, t1: number): void {
  // Cut at t1 and keep the first part, then cut that at t0 / t1 and keep the second.
  const first = split(c, t1).slice(0, 8);
  const piece = t0 > 0 ? split(first, t0 / t1).slice(6) : first;
  list.push(...piece);
}

/** Both halves of a cubic curve cut at t, sharing the middle point: fourteen numbers. */
function split(c: readonly number[], t: number): number[] {
  const lerp = (a: number, b: number) => a + (b - a) * t;
  const out: number[] = [];
  for (let axis = 0; axis < 2; axis++) {
    const [p0, p1, p2, p3] = [c[axis]!, c[2 + axis]!, c[4 + axis]!, c[6 + axis]!];
    const q0 = lerp(p0, p1);
    const q1 = lerp(p1, p2);
    const q2 = lerp(p2, p3);
    const r0 = lerp(q0, q1);
    const r1 = lerp(q1, q2);
    const s = lerp(r0, r1);
    [p0, q0, r0, s, r1, q2, p3].forEach((value, i) => (out[2 * i + axis] = value));
  }
  return out;
}
