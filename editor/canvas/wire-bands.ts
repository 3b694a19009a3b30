// Wires stroked together: a wire fades from its colour at 40 % of the way from its start to 30 %
// opacity at its end, measured along the line from start to end. Rather than one gradient and one
// stroke per wire, each wire is cut where that measure crosses the edges of a few bands of fixed
// opacity, and the pieces of one colour and band across all wires form one path. A wire is also
// cut short where it leaves the canvas: stroking the off-canvas length of a long wire costs as
// much as the visible part and changes no pixel.

import { wireColor } from "./colors";
import type { WorldRect } from "./coords";
import type { Pen } from "./pen";
import { wireBend } from "./wire";

/** Bands of the fading part; each is off the true gradient by at most 0.35 / FADE_BANDS opacity. */
const FADE_BANDS = 4;
const FADE_FROM = 0.4;
const END_ALPHA = 0.3;
/** Points along a wire at which its share of the way is sampled to place the band edges. */
const SAMPLES = 16;
const WIRE_WIDTH = 2;
/** Pieces a wire is split into to find the part of it on the canvas. */
const CLIP_STEPS = 32;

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
  /** The canvas in world units, widened by the reach of a stroke's ink. */
  private readonly clip: Box;

  constructor(visible: WorldRect, zoom: number) {
    // Half the line width and a pixel of antialiasing beyond it.
    const reach = WIRE_WIDTH / 2 + 1 / zoom;
    this.clip = {
      left: visible.left - reach,
      top: visible.top - reach,
      right: visible.left + visible.width + reach,
      bottom: visible.top + visible.height + reach,
    };
  }

  /** Adds the part on the canvas, if any, of the wire from (x0, y0) to (x1, y1). */
  add(x0: number, y0: number, x1: number, y1: number, isExec: boolean): void {
    const dx = x1 - x0;
    const dy = y1 - y0;
    const length2 = dx * dx + dy * dy;
    // A gradient of no length paints nothing.
    if (length2 === 0) return;
    const bend = wireBend(dx);
    const curve: Curve = [x0, y0, x0 + bend, y0, x1 - bend, y1, x1, y1];
    const shown = shownSpan(curve, this.clip);
    if (!shown) return;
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
      const low = Math.max(from, shown.from);
      const high = Math.min(to, shown.to);
      if (high > low) pushPiece(lists[band]!, curve, low, high);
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

interface Box {
  readonly left: number;
  readonly top: number;
  readonly right: number;
  readonly bottom: number;
}

/**
 * The parameter range from the first to the last of the curve's pieces whose control points'
 * box meets the clip box (a piece lies within that box), or null when none does.
 */
function shownSpan(c: Curve, clip: Box): { from: number; to: number } | null {
  if (!hullMeets(c, 0, 1, clip)) return null;
  if (hullInside(c, clip)) return { from: 0, to: 1 };
  let first = -1;
  let last = -1;
  for (let i = 0; i < CLIP_STEPS; i++) {
    if (!hullMeets(c, i / CLIP_STEPS, (i + 1) / CLIP_STEPS, clip)) continue;
    if (first < 0) first = i;
    last = i;
  }
  return first < 0 ? null : { from: first / CLIP_STEPS, to: (last + 1) / CLIP_STEPS };
}

function hullInside(c: Curve, clip: Box): boolean {
  for (let i = 0; i < 8; i += 2)
    if (c[i]! < clip.left || c[i]! > clip.right || c[i + 1]! < clip.top || c[i + 1]! > clip.bottom)
      return false;
  return true;
}

/** Whether the box of the control points of the curve's piece from t0 to t1 meets the clip box. */
function hullMeets(c: Curve, t0: number, t1: number, clip: Box): boolean {
  const x0 = blossom(c[0], c[2], c[4], c[6], t0, t0, t0);
  const x1 = blossom(c[0], c[2], c[4], c[6], t0, t0, t1);
  const x2 = blossom(c[0], c[2], c[4], c[6], t0, t1, t1);
  const x3 = blossom(c[0], c[2], c[4], c[6], t1, t1, t1);
  if (Math.max(x0, x1, x2, x3) < clip.left || Math.min(x0, x1, x2, x3) > clip.right) return false;
  const y0 = blossom(c[1], c[3], c[5], c[7], t0, t0, t0);
  const y1 = blossom(c[1], c[3], c[5], c[7], t0, t0, t1);
  const y2 = blossom(c[1], c[3], c[5], c[7], t0, t1, t1);
  const y3 = blossom(c[1], c[3], c[5], c[7], t1, t1, t1);
  return Math.max(y0, y1, y2, y3) >= clip.top && Math.min(y0, y1, y2, y3) <= clip.bottom;
}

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
