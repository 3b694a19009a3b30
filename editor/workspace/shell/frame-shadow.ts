// The shadows of the lateral panel's and the open slate's frames, drawn once per size into a
// canvas under each frame. A drop-shadow filter (or a box shadow) looks the same, but the desktop
// window paints in software and blurs such a shadow again on every repaint of anything over the
// frame: each frame of the graph's canvas paid for it.

export interface FrameOutline {
  /** The frame picture's size in its artwork's units (scripts/render-assets.sh). */
  readonly width: number;
  readonly height: number;
  /** How far in from the picture's edge its outline runs, and the outline's corner radius. */
  readonly inset: number;
  readonly radius: number;
}

export interface Shadow {
  readonly offsetY: number;
  /** As in CSS: twice the standard deviation, in CSS pixels. */
  readonly blur: number;
  readonly color: string;
}

/** Puts the shadow under the frame, whose picture fills its box, and redraws it when it resizes. */
export function castFrameShadow(frame: HTMLElement, outline: FrameOutline, shadow: Shadow): void {
  const canvas = document.createElement("canvas");
  canvas.className = "frame-shadow";
  frame.prepend(canvas);
  // The blur reaches three standard deviations out.
  const margin = Math.ceil(1.5 * shadow.blur + Math.abs(shadow.offsetY));
  new ResizeObserver(() => {
    const width = frame.offsetWidth;
    const height = frame.offsetHeight;
    if (width === 0 || height === 0) return;
    const ratio = window.devicePixelRatio || 1;
    Object.assign(canvas.style, {
      left: `${-margin}px`,
      top: `${-margin}px`,
      width: `${width + 2 * margin}px`,
      height: `${height + 2 * margin}px`,
    });
    canvas.width = Math.round((width + 2 * margin) * ratio);
    canvas.height = Math.round((height + 2 * margin) * ratio);
    drawShadow(canvas.getContext("2d")!, ratio, margin, { width, height }, outline, shadow);
  }).observe(frame);
}

function drawShadow(
  ctx: CanvasRenderingContext2D,
  ratio: number,
  margin: number,
  box: { width: number; height: number },
  outline: FrameOutline,
  shadow: Shadow,
): void {
  const sx = box.width / outline.width;
  const sy = box.height / outline.height;
  // Only the shadow is wanted: the shape is drawn a canvas width to the left, and its shadow,
  // whose offsets ignore the transform, moved back into place.
  const away = ctx.canvas.width;
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.shadowColor = shadow.color;
  ctx.shadowBlur = shadow.blur * ratio;
  ctx.shadowOffsetX = away;
  ctx.shadowOffsetY = shadow.offsetY * ratio;
  ctx.beginPath();
  ctx.roundRect(
    margin + outline.inset * sx - away / ratio,
    margin + outline.inset * sy,
    (outline.width - 2 * outline.inset) * sx,
    (outline.height - 2 * outline.inset) * sy,
    [{ x: outline.radius * sx, y: outline.radius * sy }],
  );
  ctx.fill();
}

/** The two frames' outlines as scripts/render-assets.sh draws them, rim included. */
const LATERAL_FRAME: FrameOutline = { width: 1673, height: 3874, inset: 12, radius: 132 };
const SLATE_FRAME: FrameOutline = { width: 5775, height: 3880, inset: 15, radius: 235 };

export function castFrameShadows(): void {
  const panel = document.getElementById("lateral-panel");
  const slate = document.getElementById("slate-huge");
  if (panel) castFrameShadow(panel, LATERAL_FRAME, { offsetY: 12, blur: 30, color: "#000000cc" });
  if (slate) castFrameShadow(slate, SLATE_FRAME, { offsetY: 16, blur: 40, color: "#000000cc" });
}
