// One complete render pass: wires, the pending wire, nodes, the selection rectangle. Work is
// linear in nodes + connections: the frame indexes nodes and connected pins once per pass, and
// anything wholly outside the canvas is skipped (drawing it would change no pixel). Wires of one
// colour and fade band share a stroke, and settled wires are copied from a picture of them;
// nodes are copied from bitmaps of their looks.

import { MAX_WIRE_BEND } from "./config";
import {
  rectsOverlap,
  screenPoint,
  screenToWorld,
  type ScreenPoint,
  type ViewTransform,
  type WorldPoint,
  type WorldRect,
} from "./coords";
import { drawNode, type Hover, type NodeLook } from "./draw-node";
import { drawNodeThumbnail } from "./node-thumbnail";
import type { GraphFrame, LaidOutNode } from "./graph-frame";
import { pinAnchor, type MeasureLabel } from "./layout";
import { Pen } from "./pen";
import type { NodeRecord, RenderablePin } from "./records";
import type { NodeBitmaps } from "./node-bitmaps";
import { WireBatch } from "./wire-bands";
import { drawWires, strokeWires, type WireLayer, type WireScene } from "./wire-layer";
import { placeFrame, type DeviceArea, type FrameView } from "./kept-frame";

/** How far beyond a node's sides its texts are looked for, in world units. */
const TEXT_OVERRUN = 300;
/** How far the selection glow reaches, in screen pixels. */
const GLOW_REACH = 12;

/** A connection gesture under way: from a pin to the pointer. */
export interface PendingWire {
  readonly nodeId: string;
  readonly pinId: string;
  readonly isOutput: boolean;
  readonly isExec: boolean;
  readonly end: ScreenPoint;
}

export interface SelectionBox {
  readonly from: ScreenPoint;
  readonly to: ScreenPoint;
}

export interface RenderState {
  readonly view: ViewTransform;
  readonly hover: Hover | null;
  readonly selectedNodeIds: ReadonlySet<string>;
  readonly pendingWire: PendingWire | null;
  readonly selectionBox: SelectionBox | null;
  /** Extra marks in world units: `underNodes` after the wires, `overNodes` after the nodes. */
  readonly marks?: {
    underNodes(ctx: CanvasRenderingContext2D): void;
    /** Marks of the nodes for which `shows` holds. */
    overNodes(ctx: CanvasRenderingContext2D, shows: (nodeId: string) => boolean): void;
  };
}

export interface Surface {
  readonly ctx: CanvasRenderingContext2D;
  /** Layout size of the canvas. */
  readonly width: number;
  readonly height: number;
  readonly pixelRatio: number;
  readonly image: HTMLImageElement | null;
  readonly measure: MeasureLabel;
  /** The editor's kept picture of its wires; without it wires are stroked every pass. */
  readonly wireLayer?: WireLayer;
  /** The editor's kept node looks; without it every node is drawn directly. */
  readonly bitmaps?: NodeBitmaps;
  /** A picture shown in a node's corner, drawn over its look. */
  readonly thumbnailOf?: (nodeId: string) => CanvasImageSource | null;
}

/**
 * While nodes are dragged the graph is drawn in two parts: the still part (every other node and
 * the wires that touch none of the dragged ones) is kept as a picture, and the moving part (the
 * dragged nodes and their wires) is drawn over a copy of it on every pointer move.
 */
export interface Layer {
  readonly moving: ReadonlySet<string>;
  readonly part: "still" | "moving";
}

/** What a pass draws: by default the whole graph over the whole canvas. */
export interface PassPart {
  /** Only what shows in this area; the caller clips the canvas to it. */
  readonly area?: DeviceArea;
  /** Only one part of a drag's graph; the moving part is drawn over what the canvas holds. */
  readonly layer?: Layer;
}

/**
 * Draws the view after a pan of whole device pixels from `from`, the view of the frame on the
 * canvas: that frame moved, and a full pass limited to each strip that came into view. Every
 * pixel ends as a full pass would draw it, since the world is drawn the same at every
 * whole-pixel offset.
 */
export function panPass(surface: Surface, frame: GraphFrame, state: RenderState, from: FrameView): void {
  const { ctx } = surface;
  const { width, height } = ctx.canvas;
  const dx = (state.view.panX - from.panX) * from.pixelRatio;
  const dy = (state.view.panY - from.panY) * from.pixelRatio;
  placeFrame(ctx, ctx.canvas, from, state.view);
  const across = { left: dx > 0 ? dx : 0, width: width - Math.abs(dx) };
  const strips: DeviceArea[] = [];
  if (dx !== 0) strips.push({ left: dx > 0 ? 0 : width + dx, top: 0, width: Math.abs(dx), height });
  if (dy !== 0) strips.push({ ...across, top: dy > 0 ? 0 : height + dy, height: Math.abs(dy) });
  // The kept wire picture shows the old view; each strip strokes its own wires.
  const direct = { ...surface, wireLayer: undefined };
  for (const strip of strips) {
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.beginPath();
    ctx.rect(strip.left, strip.top, strip.width, strip.height);
    ctx.clip();
    renderPass(direct, frame, state, { area: strip });
    ctx.restore();
  }
}

/** A full pass, or the part of one that `part` names. */
export function renderPass(
  surface: Surface,
  frame: GraphFrame,
  state: RenderState,
  part: PassPart = {},
): void {
  const { ctx, pixelRatio: ratio } = surface;
  const { area, layer } = part;
  // Whether a node of the given id is drawn in this pass.
  const drawsNode = layer ? (id: string) => layer.moving.has(id) === (layer.part === "moving") : () => true;
  const { zoom, panX, panY } = state.view;
  const topLeft = screenToWorld(state.view, screenPoint(0, 0));
  const onCanvas: WorldRect = {
    left: topLeft.x,
    top: topLeft.y,
    width: surface.width / zoom,
    height: surface.height / zoom,
  };
  const areaLeft = area
    ? screenToWorld(state.view, screenPoint(area.left / ratio, area.top / ratio))
    : topLeft;
  // What an area pass draws is looked for within the area, but wires are cut to the canvas as a
  // full pass cuts them: a wire cut elsewhere is stroked as other pieces, and their pixels differ.
  const visible: WorldRect = area
    ? {
        left: areaLeft.x,
        top: areaLeft.y,
        width: area.width / ratio / zoom,
        height: area.height / ratio / zoom,
      }
    : onCanvas;
  const wires: number[] = [];
  // Still nodes at the far ends of dragged nodes' wires.
  const stillEnds = new Set<NodeRecord>();
  for (const connection of frame.connections()) {
    const from = frame.nodeById(connection.fromNodeId);
    const to = frame.nodeById(connection.toNodeId);
    if (!from || !to || !wireMayShow(frame, from, to, visible)) continue;
    if (layer && (layer.moving.has(from.id) || layer.moving.has(to.id)) !== (layer.part === "moving"))
      continue;
    const source = frame.layOut(from);
    const target = frame.layOut(to);
    if (!source || !target) continue;
    const start = anchorOf(frame, source, connection.fromPinId, true);
    const end = anchorOf(frame, target, connection.toPinId, false);
    const startPin = pinById(source.node.outputs, connection.fromPinId);
    if (!start || !end || !startPin) continue;
    wires.push(start.x, start.y, end.x, end.y, startPin.type === "exec" ? 1 : 0);
    if (layer?.part === "moving")
      for (const end of [from, to]) if (!layer.moving.has(end.id)) stillEnds.add(end);
  }
  let pen = new Pen(ctx);
  const scene = {
    ctx,
    width: surface.width,
    height: surface.height,
    pixelRatio: ratio,
    zoom,
    panX,
    panY,
    visible: onCanvas,
    wires,
  };
  if (layer?.part === "moving") strokeOutside(frame, stillEnds, scene, pen);
  else if (surface.wireLayer && !layer) surface.wireLayer.paint(scene, pen);
  else drawWires(scene, pen);

  const pending = state.pendingWire;
  const pendingRecord = pending && frame.nodeById(pending.nodeId);
  const pendingNode = pendingRecord && frame.layOut(pendingRecord);
  if (pending && pendingNode) {
    const start = anchorOf(frame, pendingNode, pending.pinId, pending.isOutput);
    if (start) {
      const end = screenToWorld(state.view, pending.end);
      const batch = new WireBatch(onCanvas, zoom);
      batch.add(start.x, start.y, end.x, end.y, pending.isExec);
      batch.stroke(pen);
    }
  }
  // Marks of wires stay with the still part: a dragged node's wires carry none (a press on a
  // node clears the wire selection, and no wire is hovered while a gesture lasts).
  if (state.marks && layer?.part !== "moving") {
    state.marks.underNodes(ctx);
    pen = new Pen(ctx);
  }

  // Titles and value texts may run past a node's sides, and the selection glow past its edges.
  const nodesVisible: WorldRect = {
    left: visible.left - TEXT_OVERRUN,
    top: visible.top - GLOW_REACH / zoom,
    width: visible.width + 2 * TEXT_OVERRUN,
    height: visible.height + (2 * GLOW_REACH) / zoom,
  };
  const nodesRight = nodesVisible.left + nodesVisible.width;
  const nodesBottom = nodesVisible.top + nodesVisible.height;
  const place = { panX, panY, pixelRatio: ratio };
  // A pass over an area, or over the dragged nodes, uses few looks: it must not count the others
  // as unused.
  const countsLooks = !area && layer?.part !== "moving";
  if (countsLooks) surface.bitmaps?.beginPass();
  // Marks lie on their nodes: only the nodes drawn here get theirs (a pan strip, or a graph far
  // larger than the canvas, would otherwise draw every node's mark; a software canvas pays for
  // each even where nothing shows).
  const drawn = new Set<string>();
  for (const record of frame.nodes) {
    if (!drawsNode(record.id)) continue;
    // A box starts at its record's corner: one starting past the right or bottom edge is skipped
    // before its pins are looked up.
    if (record.x > nodesRight || record.y > nodesBottom) continue;
    const box = frame.boxOf(record);
    const laid = box && rectsOverlap(box, nodesVisible) ? frame.layOut(record) : null;
    if (!laid) continue;
    drawn.add(record.id);
    const look: NodeLook = {
      config: frame.config,
      zoom,
      image: surface.image,
      measure: surface.measure,
      selected: state.selectedNodeIds.has(record.id),
      hover: state.hover?.nodeId === record.id ? state.hover : null,
    };
    const blitted = surface.bitmaps?.blit(ctx, laid.node, laid.layout, look, place) === true;
    const thumbnail = surface.thumbnailOf?.(record.id) ?? null;
    if (blitted && !thumbnail) continue;
    ctx.setTransform(ratio * zoom, 0, 0, ratio * zoom, ratio * panX, ratio * panY);
    if (!blitted) drawNode(ctx, laid.node, laid.layout, { ...look, pen });
    if (thumbnail) drawNodeThumbnail(pen, thumbnail, laid.layout.rect, zoom);
  }
  if (countsLooks) surface.bitmaps?.endPass();

  if (state.marks) {
    ctx.setTransform(ratio * zoom, 0, 0, ratio * zoom, ratio * panX, ratio * panY);
    state.marks.overNodes(ctx, (id) => drawn.has(id));
  }

  if (state.selectionBox) {
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    drawSelectionBox(ctx, state.selectionBox);
  }
}

/**
 * Strokes a drag's moving wires over the still part, but not over the nodes they end on: in a
 * full pass those nodes cover them.
 */
function strokeOutside(frame: GraphFrame, nodes: ReadonlySet<NodeRecord>, scene: WireScene, pen: Pen): void {
  const { ctx, pixelRatio: ratio, zoom } = scene;
  ctx.save();
  ctx.setTransform(ratio * zoom, 0, 0, ratio * zoom, ratio * scene.panX, ratio * scene.panY);
  ctx.beginPath();
  const { left, top, width, height } = scene.visible;
  ctx.rect(left, top, width, height);
  for (const node of nodes) {
    const box = frame.boxOf(node);
    if (box) ctx.rect(box.left, box.top, box.width, box.height);
  }
  ctx.clip("evenodd");
  strokeWires(scene, pen);
  ctx.restore();
}

/**
 * A wire lies within its two nodes' rectangles widened by its largest bend, so one between nodes
 * that are both far off the canvas is skipped before anything is laid out.
 */
function wireMayShow(
  frame: GraphFrame,
  fromRecord: NodeRecord,
  toRecord: NodeRecord,
  visible: WorldRect,
): boolean {
  // Both boxes start at their records' corners: a wire whose nodes both start past the right or
  // bottom edge is rejected before their pins are looked up.
  const visibleRight = visible.left + visible.width;
  const visibleBottom = visible.top + visible.height;
  if (Math.min(fromRecord.x, toRecord.x) - MAX_WIRE_BEND > visibleRight) return false;
  if (Math.min(fromRecord.y, toRecord.y) > visibleBottom) return false;
  const from = frame.boxOf(fromRecord);
  const to = frame.boxOf(toRecord);
  if (!from || !to) return false;
  const left = Math.min(from.left, to.left) - MAX_WIRE_BEND;
  const top = Math.min(from.top, to.top);
  const right = Math.max(from.left + from.width, to.left + to.width) + MAX_WIRE_BEND;
  const bottom = Math.max(from.top + from.height, to.top + to.height);
  return left <= visibleRight && visible.left <= right && top <= visibleBottom && visible.top <= bottom;
}

function anchorOf(frame: GraphFrame, laid: LaidOutNode, pinId: string, isOutput: boolean): WorldPoint | null {
  const pins = isOutput ? laid.node.outputs : laid.node.inputs;
  return pinAnchor(laid.layout, pins, pinId, isOutput, frame.config);
}

function pinById(pins: readonly RenderablePin[], id: string): RenderablePin | undefined {
  for (const pin of pins) if (pin.id === id) return pin;
  return undefined;
}

function drawSelectionBox(ctx: CanvasRenderingContext2D, box: SelectionBox): void {
  const left = Math.min(box.from.x, box.to.x);
  const top = Math.min(box.from.y, box.to.y);
  ctx.beginPath();
  ctx.roundRect(left, top, Math.abs(box.to.x - box.from.x), Math.abs(box.to.y - box.from.y), 6);
  ctx.fillStyle = "rgba(0, 0, 0, 0.15)";
  ctx.fill();
  ctx.strokeStyle = "rgba(255, 255, 255, 0.4)";
  ctx.lineWidth = 1;
  ctx.stroke();
}
