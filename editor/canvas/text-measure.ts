// Pin label widths in world units, measured in the label font at size 11. The widths of a given
// text never change, so each is measured once.

import { LABEL_FONT_SIZE } from "./config";
import type { MeasureLabel } from "./layout";

export function createLabelMeasure(): MeasureLabel {
  const ctx = document.createElement("canvas").getContext("2d");
  const widths = new Map<string, number>();
  return (text) => {
    let width = widths.get(text);
    if (width === undefined) {
      if (ctx) ctx.font = `${LABEL_FONT_SIZE}px sans-serif`;
      width = ctx ? ctx.measureText(text).width : 0;
      widths.set(text, width);
    }
    return width;
  };
}
