// Wires stroked together: a wire fades from its colour at 40 % of the way from its start to 30 %
// opacity at its end, measured along the line from start to end. Rather than one gradient and one
// stroke per wire, each wire is cut where that measure crosses the edges of a few bands of fixed
// opacity, and the pieces of one colour and band across all wires form one path.

import { wireColor } from "./colors";
import type { WorldPoint } from "./coords";
import type { Pen } from "./pen";
import { wireBend } from "./wire";

/** Bands of the fading part; each is off the true gradient by at most 0.35 / FADE_BANDS opacity. */
const FADE_BANDS = 4;
const FADE_FROM = 0.4;
const END_ALPHA = 0.3;
/** Points along a wire at which its share of the way is sampled to place the band edges. */
const SAMPLES = 16;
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

/** Where each band ends, as a share of the way from start to end. */
const BAND_ENDS = Array.from(
  { length: FADE_BANDS + 1 },
  (_, band) => FADE_FROM + ((1 - FADE_FROM) * band) / FADE_BANDS,
);

/** Share of the way along the line from start to end at each sample, reused wire after wire. */
const shares = new Float64Array(SAMPLES + 1);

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
    const curve: Curve = [start.x, start.y, start.x + bend, start.y, end.x - bend, end.y, end.x, end.y];
    for (let i = 0; i <= SAMPLES; i++) {
      const t = i / SAMPLES;
      const u = 1 - t;
      const a = 3 * u * u * t;
      const b = 3 * u * t * t;
      const c = t * t * t;
      // The curve's point less its start, projected on the line from start to end.
      const x = a * bend + b * (dx - bend) + c * dx;
      const y = b * dy + c * dy;
      shares[i] = (x * dx + y * dy) / length2;
    }
    const lists = isExec ? this.pieces.exec : this.pieces.data;
    let from = 0;
    let sample = 0;
    for (let band = 0; band <= FADE_BANDS; band++) {
      let to = 1;
      if (band < FADE_BANDS) {
        // The first sample past the band's end, and a straight line back to the one before it.
        const edge = BAND_ENDS[band]!;
        while (sample < SAMPLES && shares[sample + 1]! < edge) sample++;
        const low = shares[sample]!;
        const high = shares[Math.min(sample + 1, SAMPLES)]!;
        const within = high > low ? Math.min(1, Math.max(0, (edge - low) / (high - low))) : 1;
        to = Math.max(from, (sample + within) / SAMPLES);
      }
      if (to > from) pushPiece(lists[band]!, curve, from, to);
      from = to;
    }
  }

  /** Strokes every band and empties the batch. */
  stroke(pen: Pen): void {
    const { ctx } = pen;
    pen.lineWidth(WIRE_WIDTH);
    for (const kind of ["exec", "data"] as const) {
      const lists = this.pieces[kind];
      for (let band = 0; band < lists.length; band++) {
        const list = lists[band]!;
        if (list.length === 0) continue;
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
      }
    }
  }
}

/** A cubic curve's four points as x, y pairs. */
type Curve = readonly [number, number, number, number, number, number, number, number];

/**
 * Appends the part of a cubic curve between parameters t0 and t1. Its points are the curve's
 * blossom at (t0, t0, t0), (t0, t0, t1), (t0, t1, t1) and (t1, t1, t1).
 */
function pushPiece(list: number[], c: Curve, t0: number, t1: number): void {
  const x = (u: number, v: number, w: number) => blossom(c[0], c[2], c[4], c[6], u, v, w);
  const y = (u: number, v: number, w: number) => blossom(c[1], c[3], c[5], c[7], u, v, w);
  list.push(x(t0, t0, t0), y(t0, t0, t0), x(t0, t0, t1), y(t0, t0, t1));
  list.push(x(t0, t1, t1), y(t0, t1, t1), x(t1, t1, t1), y(t1, t1, t1));
}

function blossom(p0: number, p1: number, p2: number, p3: number, u: number, v: number, w: number): number {
  const q0 = p0 + (p1 - p0) * u;
  const q1 = p1 + (p2 - p1) * u;
  const q2 = p2 + (p3 - p2) * u;
  const r0 = q0 + (q1 - q0) * v;
  const r1 = q1 + (q2 - q1) * v;
  return r0 + (r1 - r0) * w;
}
