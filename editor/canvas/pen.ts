// Canvas state setters for one render pass that skip values already set: each setter crosses into
// the browser and parses its string, and most calls of a pass repeat the previous value. Made
// fresh for every pass, since the context's state may have changed in between.

export class Pen {
  private fill: string | null = null;
  private stroke: string | null = null;
  private width = -1;
  private textFont: string | null = null;
  private align: CanvasTextAlign | null = null;
  private baseline: CanvasTextBaseline | null = null;

  constructor(readonly ctx: CanvasRenderingContext2D) {}

  fillStyle(style: string): void {
    if (style !== this.fill) this.ctx.fillStyle = this.fill = style;
  }

  strokeStyle(style: string): void {
    if (style !== this.stroke) this.ctx.strokeStyle = this.stroke = style;
  }

  lineWidth(width: number): void {
    if (width !== this.width) this.ctx.lineWidth = this.width = width;
  }

  text(font: string, align: CanvasTextAlign, baseline: CanvasTextBaseline): void {
    if (font !== this.textFont) this.ctx.font = this.textFont = font;
    if (align !== this.align) this.ctx.textAlign = this.align = align;
    if (baseline !== this.baseline) this.ctx.textBaseline = this.baseline = baseline;
  }
}
