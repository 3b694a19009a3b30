// Text widths in world units: pin labels in the label font at size 11, titles at 14. The widths of
// a given text never change, so each is measured once.

import { LABEL_FONT_SIZE } from "./config";
import type { MeasureLabel } from "./layout";

export function createLabelMeasure(): MeasureLabel {
  return createTextMeasure(LABEL_FONT_SIZE);
}

/** Widths in the sans-serif font at a size, each text measured once. */
export function createTextMeasure(fontSize: number): (text: string) => number {
  const ctx = document.createElement("canvas").getContext("2d");
  const widths = new Map<string, number>();
  return (text) => {
    let width = widths.get(text);
    if (width === undefined) {
      if (ctx) ctx.font = `${fontSize}px sans-serif`;
      width = ctx ? ctx.measureText(text).width : 0;
      widths.set(text, width);
    }
    return width;
  };
}
