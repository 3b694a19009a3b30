// What a wheel event asks of the view. A mouse wheel zooms a step per notch; a touchpad's
// two-finger scroll pans; a pinch (which arrives as a wheel event with Ctrl held) or Ctrl with
// the wheel zooms. The two devices send the same event, told apart by their deltas: a notch
// moves by lines or by tens of pixels on one axis, a touchpad by a few pixels, often on both.

import { wheelStepFactor } from "../coords";

export type WheelIntent =
  | { readonly kind: "zoom"; readonly factor: number }
  | { readonly kind: "pan"; readonly dx: number; readonly dy: number };

/** A delta below this many pixels on the vertical axis alone comes from a touchpad. */
const FINE_DELTA = 16;
/** A touchpad's scroll goes on (with larger deltas when flicked) for as long as events keep coming this close. */
const SCROLL_GAP_MS = 300;
/** Pixels per line and per page, for events that count in those. */
const LINE_PIXELS = 16;
const PAGE_PIXELS = 400;
/** A pinch's delta per e-fold of zoom, as engines report it. */
const PINCH_DELTA_PER_E = 100;

interface WheelLike {
  readonly deltaX: number;
  readonly deltaY: number;
  readonly deltaMode: number;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
  readonly timeStamp: number;
}

export class WheelReader {
  private lastScrollAt = -Infinity;

  read(event: WheelLike): WheelIntent {
    const scale = event.deltaMode === 1 ? LINE_PIXELS : event.deltaMode === 2 ? PAGE_PIXELS : 1;
    const dx = event.deltaX * scale;
    const dy = event.deltaY * scale;
    const notch = event.deltaMode !== 0 || (dx === 0 && Math.abs(dy) >= FINE_DELTA);
    if (event.ctrlKey || event.metaKey) {
      return {
        kind: "zoom",
        factor: notch ? wheelStepFactor(dy) : Math.exp(-dy / PINCH_DELTA_PER_E),
      };
    }
    const scrolling = event.timeStamp - this.lastScrollAt <= SCROLL_GAP_MS;
    if (notch && !scrolling) return { kind: "zoom", factor: wheelStepFactor(dy) };
    this.lastScrollAt = event.timeStamp;
    return { kind: "pan", dx, dy };
  }
}
