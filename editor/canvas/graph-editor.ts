// The graph editor: a canvas that draws one graph and turns pointer and key events into calls of
// its owner's functions. It keeps only view state: pan, zoom, selection, hover and the gesture.

import "./canvas.css";
import type { NodeTypeDefinition } from "../catalog/types";
import {
  screenPoint,
  screenToWorld,
  viewportPoint,
  worldPoint,
  worldToScreen,
  zoomBy,
  type ScreenPoint,
  type ViewportPoint,
  type ViewTransform,
  type WorldPoint,
  type WorldRect,
} from "./coords";
import type { Hover } from "./draw-node";
import { createEditorDropZone, takesDrops } from "./drag/editor-drop-zone";
import { dragManager, type DropZone } from "./drag/drag-manager";
import { FrameMemo } from "./frame-memo";
import { GraphFrame } from "./graph-frame";
import { deleteSelection } from "./interaction/delete-selection";
import { handleDoubleClick } from "./interaction/double-click";
import type { EditorContext, Gesture } from "./interaction/gesture";
import { findHover, sameHover } from "./interaction/hover";
import { forget, isTextField, markPressed, ownsKeyboard, ownsViewKeys } from "./interaction/keyboard-focus";
import { Panning } from "./interaction/panning";
import { handlePress, topmostNodeAt } from "./interaction/press";
import { WheelReader } from "./interaction/wheel";
import { boundsOf, framingViewBeside, type ScreenArea } from "./framing";
import { ViewControls } from "./view-controls";
import { crowdedInputs, wireEnds } from "./wires/wire-ends";
import { hitWire } from "./wires/wire-hit";
import { drawCrowdedInputs, drawSelectedWire, drawWireHalo } from "./wires/wire-marks";
import { drawProblemMarks, problemAt } from "./problem-mark";
import type { MeasureLabel } from "./layout";
import { NodeBitmaps } from "./node-bitmaps";
import { isImageReady, loadNodeImage } from "./node-image";
import type { GraphEditorOptions } from "./options";
import { PinInputEditor } from "./overlays/pin-input-editor";
import { RenameField, type RenameTarget } from "./overlays/rename-field";
import { SearchMenu } from "./overlays/search-menu";
import { WireMenu } from "./overlays/wire-menu";
import { CanvasNotice } from "./overlays/canvas-notice";
import { ownEntry } from "./records";
import { panPass, renderPass, type RenderState, type Surface } from "./render-pass";
import { WireLayer } from "./wire-layer";
import { KeptPicture, placeFrame, sameCanvas, sameView, type FrameView } from "./kept-frame";
import { createLabelMeasure, createTextMeasure } from "./text-measure";
import { fitTitle, titleRoom } from "./node-title";
import { TITLE_FONT_SIZE } from "./config";

/** Quiet after the last wheel event at which the wheel counts as resting. */
const WHEEL_REST_MS = 100;
/**
 * Node looks the last full pass at a new zoom drew, up to which a wheel step draws the sharp
 * frame at once (a look takes about half a millisecond to draw; copies are cheap).
 */
const CHEAP_ZOOM_LOOKS = 16;
/** What the kept picture holds while it stands for the last sharp frame. */
const SHARP_FRAME = "sharp frame";

export class GraphEditor {
  readonly canvas: HTMLCanvasElement;
  private readonly ctx: CanvasRenderingContext2D;
  private readonly view: ViewTransform = { zoom: 1, panX: 0, panY: 0 };
  private selection = new Set<string>();
  private hover: Hover | null = null;
  /** The wire under the pointer, shown with a halo; Alt+click removes it. */
  private hoveredWireId: string | null = null;
  /** The wire a click selected: highlighted, removed by Delete. */
  private selectedWireId: string | null = null;
  /** Space is down (outside text fields): a left press pans. */
  private spaceHeld = false;
  private gesture: Gesture | null = null;
  private pixelRatio = 1;
  private readonly image: HTMLImageElement;
  private readonly measure: MeasureLabel = createLabelMeasure();
  private readonly measureTitle = createTextMeasure(TITLE_FONT_SIZE);
  private readonly bitmaps = new NodeBitmaps();
  private readonly wireLayer = new WireLayer();
  private readonly memo = new FrameMemo();
  /** The view and canvas of the frame on the canvas, while it is the owner's graph as last drawn. */
  private shown: FrameView | null = null;
  /** The last sharp frame while a wheel zoom shows it scaled, or the still part of a drag. */
  private readonly kept = new KeptPicture();
  /** Whether the canvas shows the view in full detail, not a scaled stand-in. */
  private sharp = false;
  private frameCount = 0;
  /** The editor is moving dragged nodes: what the owner asks to redraw meanwhile is the drag's frame. */
  private movingNodes = false;
  /** The zoom of the last full pass, and the most node looks a full pass at that zoom drew. */
  private sharpZoom = 0;
  private zoomPassLooks = 0;
  /** Draws the full pass once the wheel rests after a touchpad pan or a scaled zoom step. */
  private wheelRest: ReturnType<typeof setTimeout> | undefined;
  private readonly searchMenu: SearchMenu;
  private readonly wireMenu: WireMenu;
  private readonly notice: CanvasNotice;
  private readonly renameField: RenameField;
  private readonly pinEditor: PinInputEditor;
  private readonly dropZone: DropZone;
  private readonly resizeObserver: ResizeObserver;
  private readonly viewControls: ViewControls;
  private readonly context: EditorContext;
  /** Detaches every listener the editor attached. */
  private readonly listeners = new AbortController();
  private readonly wheelReader = new WheelReader();
  /** Where the pointer was last seen over the canvas, in world units. */
  private pointerAt: WorldPoint | null = null;
  /** Canvas position of the value box the pin input editor was opened over. */
  private pinBoxCorner = screenPoint(0, 0);
  /** Canvas position at which the search menu was opened. */
  private searchMenuX = 0;
  private searchMenuY = 0;

  constructor(
    readonly container: HTMLElement,
    readonly options: GraphEditorOptions,
  ) {
    this.canvas = document.createElement("canvas");
    const ctx = this.canvas.getContext("2d");
    if (!ctx) throw new Error("GraphEditor: Could not get canvas context");
    this.ctx = ctx;
    Object.assign(this.canvas.style, {
      position: "absolute",
      left: "0",
      top: "0",
      width: "100%",
      height: "100%",
      display: "block",
    });
    this.canvas.className = "graph-canvas";
    this.canvas.tabIndex = -1;
    container.append(this.canvas);
    this.image = loadNodeImage(() => this.render());

    this.context = this.createContext();
    this.searchMenu = new SearchMenu({
      candidates: () => [...this.options.nodeTypes, ...(this.options.getCustomNodeTypes?.() ?? [])],
      choose: (typeId) => {
        this.addNodeAtSearchPosition(typeId);
        this.hideSearchMenu();
      },
    });
    this.wireMenu = new WireMenu((wireId) => {
      this.options.removeConnection?.(wireId);
      if (this.selectedWireId === wireId) this.selectedWireId = null;
      this.render();
    });
    this.renameField = new RenameField((target, name) => this.applyRename(target, name));
    this.pinEditor = new PinInputEditor((target, value) => {
      if (!this.options.onPinValueChange) return;
      this.options.onPinValueChange(target.nodeId, target.pinId, value);
      const problem = this.options.pinValueProblem?.(target.nodeId, target.pinId, value);
      if (problem) this.notice.show(problem, this.pinBoxCorner);
      this.render();
    });
    this.notice = new CanvasNotice(container);

    const signal = this.listeners.signal;
    this.canvas.addEventListener("mousedown", this.onPress, { signal });
    this.canvas.addEventListener("wheel", this.onWheel, { passive: false, signal });
    this.canvas.addEventListener("dblclick", this.onDoubleClick, { signal });
    this.canvas.addEventListener("contextmenu", this.onContextMenu, { signal });
    document.addEventListener("mousemove", this.onPageMove, { signal });
    document.addEventListener("mouseup", this.onPageRelease, { signal });
    document.addEventListener("click", this.onPageClick, { signal });
    document.addEventListener("keydown", this.onPageKey, { signal });
    document.addEventListener("keyup", this.onPageKeyUp, { signal });
    window.addEventListener("blur", () => this.holdSpace(false), { signal });

    this.viewControls = new ViewControls(container, {
      resetView: () => this.homeView(),
      frameAll: () => this.frameNodes(null),
    });

    this.dropZone = createEditorDropZone({
      canvas: this.canvas,
      options: this.options,
      view: this.view,
      render: () => this.render(),
    });
    this.registerDropZone();
    this.resizeObserver = new ResizeObserver(() => this.activate());
    this.resizeObserver.observe(container);
    this.activate();
  }

  get zoom(): number {
    return this.view.zoom;
  }

  get panX(): number {
    return this.view.panX;
  }

  get panY(): number {
    return this.view.panY;
  }

  get selectedNodeIds(): ReadonlySet<string> {
    return this.selection;
  }

  /** The pointer's world position while it is over the canvas, else null. */
  pointerWorldPosition(): WorldPoint | null {
    return this.pointerAt;
  }

  /** Selects exactly these nodes, as if the user had. */
  selectNodes(nodeIds: Iterable<string>): void {
    this.selection = new Set(nodeIds);
    this.options.onSelectionChange?.(new Set(this.selection));
    this.render();
  }

  /** Whether the page's editing keys are this editor's: it took the last press and is on show. */
  hasKeyboard(): boolean {
    return ownsKeyboard(this, this.canvas);
  }

  get searchQuery(): string {
    return this.searchMenu.query;
  }

  /** Frames drawn so far, of any kind: for tests and benchmarks that wait for a frame. */
  get framesDrawn(): number {
    return this.frameCount;
  }

  /** False while a wheel zoom shows a scaled copy of the last sharp frame. */
  get showsSharpFrame(): boolean {
    return this.sharp;
  }

  render(): void {
    this.drawFull(false);
  }

  /**
   * A full pass. With `keep` it is drawn into the kept picture and copied onto the canvas, as
   * the resting wheel draws it: the next wheel step then scales the picture as it is.
   */
  private drawFull(keep: boolean): void {
    // An owner that redraws on every change it hears of would otherwise draw each drag move twice,
    // the second time in full.
    if (this.movingNodes) return;
    clearTimeout(this.wheelRest);
    this.kept.forget();
    const frame = this.frame();
    this.viewControls.showZoom(this.view.zoom);
    const view = this.shownNow();
    const kept = keep ? this.kept.begin(SHARP_FRAME, view) : null;
    renderPass({ ...this.surface(), ...(kept && { ctx: kept }) }, frame, this.renderState(frame));
    if (kept) placeFrame(this.ctx, kept.canvas, view, view);
    const looks = this.bitmaps.lookDrawsInPass;
    if (this.view.zoom !== this.sharpZoom || looks > this.zoomPassLooks) this.zoomPassLooks = looks;
    this.sharpZoom = this.view.zoom;
    this.drew(true);
  }

  private drew(sharp: boolean): void {
    this.shown = sharp ? this.shownNow() : null;
    this.sharp = sharp;
    this.frameCount++;
  }

  /**
   * Moves the view and draws it. A move by whole device pixels from the view last drawn, with
   * nothing on the canvas fixed to the screen, copies the last frame and draws the strips that
   * came into view; any other change goes through a full pass.
   */
  private panTo(panX: number, panY: number): void {
    Object.assign(this.view, { panX, panY });
    const shown = this.shown;
    const dx = shown && wholeIfNearly((panX - shown.panX) * this.pixelRatio);
    const dy = shown && wholeIfNearly((panY - shown.panY) * this.pixelRatio);
    const gesture = this.gesture;
    if (
      shown === null ||
      dx === null ||
      dy === null ||
      !Number.isInteger(dx) ||
      !Number.isInteger(dy) ||
      Math.abs(dx) >= this.canvas.width ||
      Math.abs(dy) >= this.canvas.height ||
      shown.zoom !== this.view.zoom ||
      !sameCanvas(shown, this.shownNow()) ||
      gesture?.pendingWire ||
      gesture?.selectionBox
    ) {
      this.render();
      return;
    }
    const frame = this.frame();
    panPass(this.surface(), frame, this.renderState(frame), shown);
    this.drew(true);
  }

  /**
   * Moves dragged nodes and draws the drag's frame: the still part of the graph from the kept
   * picture, drawn there by the drag's first move, and the dragged nodes with their wires over it.
   */
  private dragNodes(moves: ReadonlyMap<string, WorldPoint>): void {
    this.movingNodes = true;
    try {
      for (const [id, to] of moves) this.options.moveNode(id, to.x, to.y);
    } finally {
      this.movingNodes = false;
    }
    const moving = new Set(moves.keys());
    const frame = this.frame();
    const state = this.renderState(frame);
    const view = this.shownNow();
    const surface = { ...this.surface(), wireLayer: undefined };
    const content = `still part without ${[...moving].map((id) => `${id.length}:${id}`).join("")}`;
    let still = this.kept.holding(content, view);
    if (!still || !sameView(still.view, view)) {
      const ctx = this.kept.begin(content, view);
      if (!ctx) {
        this.render();
        return;
      }
      renderPass({ ...surface, ctx }, frame, state, { layer: { moving, part: "still" } });
      still = this.kept.holding(content, view)!;
    }
    placeFrame(this.ctx, still.picture, view, view);
    renderPass(surface, frame, state, { layer: { moving, part: "moving" } });
    this.drew(true);
  }

  /**
   * Shows the view after a wheel zoom. When a sharp frame at a new zoom is cheap it is drawn at
   * once; otherwise the last sharp frame is shown scaled, and the sharp frame follows when the
   * wheel rests.
   */
  private showZoomed(): void {
    if (this.zoomPassLooks <= CHEAP_ZOOM_LOOKS) {
      this.render();
      return;
    }
    const view = this.shownNow();
    const held = this.kept.holding(SHARP_FRAME, view);
    if (this.shown && !(held && sameView(held.view, this.shown)))
      this.kept.capture(this.canvas, this.shown, SHARP_FRAME);
    const last = this.kept.holding(SHARP_FRAME, view);
    if (!last) {
      this.render();
      return;
    }
    this.viewControls.showZoom(this.view.zoom);
    placeFrame(this.ctx, last.picture, last.view, this.view);
    this.drew(false);
    this.restWheel();
  }

  /** Draws the full pass once the wheel has rested. */
  private restWheel(): void {
    clearTimeout(this.wheelRest);
    this.wheelRest = setTimeout(() => this.drawFull(true), WHEEL_REST_MS);
  }

  private shownNow(): FrameView {
    const { zoom, panX, panY } = this.view;
    return {
      zoom,
      panX,
      panY,
      width: this.canvas.width,
      height: this.canvas.height,
      pixelRatio: this.pixelRatio,
    };
  }

  private surface(): Surface {
    return {
      ctx: this.ctx,
      width: this.canvas.width / this.pixelRatio,
      height: this.canvas.height / this.pixelRatio,
      pixelRatio: this.pixelRatio,
      image: isImageReady(this.image) ? this.image : null,
      measure: this.measure,
      bitmaps: this.bitmaps,
      wireLayer: this.wireLayer,
      thumbnailOf: (nodeId) => this.options.getNodeThumbnail?.(nodeId) ?? null,
    };
  }

  private renderState(frame: GraphFrame): RenderState {
    const gesture = this.gesture;
    return {
      view: this.view,
      hover: this.hover,
      selectedNodeIds: this.selection,
      pendingWire: gesture?.pendingWire ?? null,
      selectionBox: gesture?.selectionBox ?? null,
      marks: {
        underNodes: (ctx) => {
          const endsOf = (wire: string | null) => {
            const connection = wire === null ? undefined : frame.connections().find((c) => c.id === wire);
            return connection && wireEnds(frame, connection);
          };
          const selected = endsOf(this.selectedWireId);
          if (selected) drawSelectedWire(ctx, selected);
          const hovered = this.hoveredWireId === this.selectedWireId ? null : endsOf(this.hoveredWireId);
          if (hovered) drawWireHalo(ctx, hovered);
        },
        overNodes: (ctx, shows) => {
          drawCrowdedInputs(ctx, frame, crowdedInputs(frame), shows);
          const problemOf = this.options.getNodeProblem;
          if (problemOf) drawProblemMarks(ctx, frame, problemOf, shows);
        },
      },
    };
  }

  /** The owner's graph as shown now: a wire being carried is not in its old place. */
  private frame(): GraphFrame {
    const carried = this.gesture?.carriedConnectionId;
    if (carried === undefined) return new GraphFrame(this.options, this.memo);
    const options = this.options;
    return new GraphFrame(
      {
        nodeConfig: options.nodeConfig,
        nodeTypes: options.nodeTypes,
        getNodes: () => options.getNodes(),
        getConnections: () => options.getConnections().filter((c) => c.id !== carried),
        getDynamicPins: options.getDynamicPins && ((id) => options.getDynamicPins!(id)),
      },
      this.memo,
    );
  }

  /** Fits the backing store to the container at the display's pixel ratio. */
  resizeCanvas(): void {
    this.pixelRatio = window.devicePixelRatio || 1;
    this.canvas.width = Math.round(this.container.clientWidth * this.pixelRatio);
    this.canvas.height = Math.round(this.container.clientHeight * this.pixelRatio);
    // Setting the size clears the canvas.
    this.shown = null;
  }

  /** For the owner when the container is shown: a hidden container has no size. */
  activate(): void {
    this.resizeCanvas();
    this.render();
  }

  /** Back to the origin at zoom 1 with nothing selected, for another graph. */
  resetView(): void {
    Object.assign(this.view, { zoom: 1, panX: 0, panY: 0 });
    this.selection = new Set();
    this.render();
  }

  /** Zoom 1 at the origin; the selection stays. */
  homeView(): void {
    Object.assign(this.view, { zoom: 1, panX: 0, panY: 0 });
    this.render();
  }

  /** Fits the given nodes (every node when null) into the canvas; nothing to frame changes nothing. */
  frameNodes(ids: ReadonlySet<string> | null): void {
    const frame = new GraphFrame(this.options, this.memo);
    const boxes = frame.nodes
      .filter((record) => ids === null || ids.has(record.id))
      .map((record) => frame.boxOf(record))
      .filter((box) => box !== null);
    const bounds = boundsOf(boxes);
    const width = this.container.clientWidth;
    const height = this.container.clientHeight;
    if (!bounds || width === 0 || height === 0) return;
    Object.assign(this.view, framingViewBeside(bounds, { width, height }, this.coveredAreas()));
    this.render();
  }

  /**
   * Where panels laid over the canvas hide it, in canvas pixels: the shown elements of the
   * container that carry `data-covers-canvas` (the live preview's panel).
   */
  private coveredAreas(): ScreenArea[] {
    const canvas = this.canvas.getBoundingClientRect();
    const areas: ScreenArea[] = [];
    for (const element of this.container.querySelectorAll<HTMLElement>("[data-covers-canvas]")) {
      const box = element.getBoundingClientRect();
      if (box.width === 0 || box.height === 0) continue;
      areas.push({
        left: box.left - canvas.left,
        top: box.top - canvas.top,
        width: box.width,
        height: box.height,
      });
    }
    return areas;
  }

  /** The view transform, for an owner that keeps each graph's view. */
  get viewTransform(): ViewTransform {
    return { ...this.view };
  }

  setView(view: ViewTransform): void {
    Object.assign(this.view, view);
    this.render();
  }

  setNodeTypes(nodeTypes: readonly NodeTypeDefinition[]): void {
    this.options.nodeTypes = nodeTypes;
  }

  screenToWorld(point: ScreenPoint): WorldPoint {
    return screenToWorld(this.view, point);
  }

  worldToScreen(point: WorldPoint): ScreenPoint {
    return worldToScreen(this.view, point);
  }

  showSearchMenu(at: ViewportPoint): void {
    const rect = this.canvas.getBoundingClientRect();
    this.searchMenuX = at.x - rect.left;
    this.searchMenuY = at.y - rect.top;
    this.searchMenu.show(at);
  }

  hideSearchMenu(): void {
    this.searchMenu.hide();
  }

  updateSearchResults(): void {
    this.searchMenu.update();
  }

  /** Adds the node with its top-left corner where the menu was opened. */
  addNodeAtSearchPosition(typeId: string): void {
    const at = this.screenToWorld(screenPoint(this.searchMenuX, this.searchMenuY));
    this.options.addNode(typeId, at.x, at.y);
    this.render();
  }

  showRenameInput(nodeId: string, at: ViewportPoint, currentName: string): void {
    this.renameField.show({ nodeId }, at, currentName);
  }

  showPinRenameInput(
    nodeId: string,
    pinId: string,
    isOutput: boolean,
    at: ViewportPoint,
    currentName: string,
  ): void {
    this.renameField.show({ nodeId, pin: { id: pinId, isOutput } }, at, currentName);
  }

  hideRenameInput(): void {
    this.renameField.hide();
  }

  confirmRename(): void {
    this.renameField.confirm();
  }

  /** Opens over a value box given in world units. */
  showPinInputEditor(nodeId: string, pinId: string, box: WorldRect): void {
    const node = this.options.getNodes().find((n) => n.id === nodeId);
    const value = ownEntry(node?.pinValues, pinId) ?? "";
    const rect = this.canvas.getBoundingClientRect();
    const corner = this.worldToScreen(worldPoint(box.left, box.top));
    this.pinBoxCorner = corner;
    this.canvas.blur();
    this.pinEditor.show(
      { nodeId, pinId },
      value,
      rect.left + corner.x,
      rect.top + corner.y,
      box.width * this.view.zoom,
    );
  }

  hidePinInputEditor(): void {
    this.pinEditor.hide();
  }

  confirmPinInputEdit(): void {
    this.pinEditor.confirm();
  }

  /** Only editors that take some drop register; task-graph editors take none. */
  registerDropZone(): void {
    if (takesDrops(this.options)) dragManager.registerDropZone(this.dropZone);
  }

  destroy(): void {
    clearTimeout(this.wheelRest);
    this.listeners.abort();
    dragManager.unregisterDropZone(this.dropZone);
    this.resizeObserver.disconnect();
    this.searchMenu.destroy();
    this.wireMenu.destroy();
    this.notice.destroy();
    this.renameField.destroy();
    this.pinEditor.destroy();
    this.viewControls.destroy();
    this.canvas.remove();
    forget(this);
  }

  private applyRename(target: RenameTarget, name: string): void {
    if (target.pin) this.options.onPinRename?.(target.nodeId, target.pin.id, target.pin.isOutput, name);
    else this.options.onNodeRename?.(target.nodeId, name);
    this.render();
  }

  private canvasPosition(event: MouseEvent): ScreenPoint {
    const rect = this.canvas.getBoundingClientRect();
    return screenPoint(event.clientX - rect.left, event.clientY - rect.top);
  }

  /** The view as the interaction pieces see it. */
  private createContext(): EditorContext {
    const editor = this;
    return {
      options: this.options,
      view: this.view,
      measure: this.measure,
      get selectedNodeIds() {
        return editor.selection;
      },
      setSelection: (ids) => {
        this.selection = ids;
      },
      get selectedWireId() {
        return editor.selectedWireId;
      },
      selectWire: (id) => {
        this.selectedWireId = id;
      },
      get spaceHeld() {
        return editor.spaceHeld;
      },
      announceSelection: () => this.options.onSelectionChange?.(new Set(this.selection)),
      setPan: (panX, panY) => this.panTo(panX, panY),
      snapshot: () => new GraphFrame(this.options, this.memo),
      canvasPosition: (event) => this.canvasPosition(event),
      worldPosition: (event) => this.screenToWorld(this.canvasPosition(event)),
      render: () => this.render(),
      dragNodes: (moves) => this.dragNodes(moves),
      notify: (text, at) => this.notice.show(text, at),
      openPinInputEditor: (nodeId, pinId, box) => this.showPinInputEditor(nodeId, pinId, box),
      openRenameField: (target, at, name) => this.renameField.show(target, at, name),
    };
  }

  private readonly onPress = (event: MouseEvent): void => {
    markPressed(this);
    if (this.pinEditor.isOpen) this.confirmPinInputEdit();
    // A middle press would otherwise start the browser's own scrolling.
    if (event.button === 1) event.preventDefault();
    this.gesture = handlePress(this.context, event);
    this.canvas.classList.toggle("panning", this.gesture instanceof Panning);
  };

  private readonly onPageMove = (event: MouseEvent): void => {
    if (this.gesture) {
      this.gesture.move(event);
      return;
    }
    const rect = this.canvas.getBoundingClientRect();
    const inside =
      event.clientX >= rect.left &&
      event.clientX <= rect.right &&
      event.clientY >= rect.top &&
      event.clientY <= rect.bottom;
    const frame = inside ? new GraphFrame(this.options, this.memo) : null;
    const point = this.screenToWorld(this.canvasPosition(event));
    this.pointerAt = inside ? point : null;
    const hover = frame && findHover(frame, point, Boolean(this.options.onAddPin));
    const wire = frame && !hover ? this.wireAt(point, frame) : null;
    const problemOf = this.options.getNodeProblem;
    const problem = frame && problemOf ? problemAt(frame, point, problemOf) : "";
    // A problem says more than a name; a title cut short is shown whole.
    const hoverText = problem || (frame ? this.cutTitleAt(frame, point) : "");
    if (this.canvas.title !== hoverText) this.canvas.title = hoverText;
    if (!sameHover(hover, this.hover) || wire !== this.hoveredWireId) {
      this.hover = hover;
      this.hoveredWireId = wire;
      this.render();
    }
  };

  /** The whole name of the topmost node at the point when its title is drawn cut, else "". */
  private cutTitleAt(frame: GraphFrame, point: WorldPoint): string {
    const record = topmostNodeAt(frame, point);
    const laid = record && frame.layOut(record);
    if (!laid) return "";
    const name = laid.node.name;
    const room = titleRoom(laid.layout.rect.width, frame.config);
    return fitTitle(name, room, this.measureTitle) === name ? "" : name;
  }

  /** The wire a press at the point would take: wires lie under nodes, so only one over empty canvas. */
  private wireAt(point: WorldPoint, frame = new GraphFrame(this.options, this.memo)): string | null {
    if (!this.options.removeConnection || topmostNodeAt(frame, point)) return null;
    return hitWire(frame, point, this.view.zoom)?.id ?? null;
  }

  private readonly onPageRelease = (event: MouseEvent): void => {
    const gesture = this.gesture;
    if (!gesture) return;
    this.gesture = null;
    this.canvas.classList.remove("panning");
    this.hoveredWireId = null;
    gesture.release(event);
    this.render();
  };

  private readonly onPageClick = (event: MouseEvent): void => {
    if (
      event.button === 0 &&
      this.searchMenu.isOpen &&
      !this.searchMenu.panel.contains(event.target as Node)
    ) {
      this.hideSearchMenu();
    }
  };

  private readonly onPageKey = (event: KeyboardEvent): void => {
    if (isTextField(document.activeElement) || event.ctrlKey || event.metaKey || event.altKey) return;
    if (event.key === " ") {
      if (!ownsViewKeys(this, this.canvas)) return;
      // Held for a pan: the page must neither scroll nor press a focused button.
      event.preventDefault();
      this.holdSpace(true);
    } else if (event.key === "Delete") {
      if (this.hasKeyboard()) deleteSelection(this.context);
    } else if (event.key === "f" || event.key === "F" || event.key === "Home") {
      if (!ownsViewKeys(this, this.canvas)) return;
      event.preventDefault();
      if (event.key === "Home") this.homeView();
      else this.frameNodes(this.selection.size > 0 ? this.selection : null);
    }
  };

  private readonly onPageKeyUp = (event: KeyboardEvent): void => {
    if (event.key === " ") this.holdSpace(false);
  };

  private holdSpace(held: boolean): void {
    this.spaceHeld = held;
    this.canvas.classList.toggle("space-pan", held);
  }

  private readonly onWheel = (event: WheelEvent): void => {
    event.preventDefault();
    const intent = this.wheelReader.read(event);
    let next: ViewTransform;
    if (intent.kind === "pan") {
      next = { ...this.view, panX: this.view.panX - intent.dx, panY: this.view.panY - intent.dy };
    } else {
      next = zoomBy(this.view, this.canvasPosition(event), intent.factor);
    }
    if (next === this.view) return;
    if (intent.kind === "pan") {
      this.panTo(next.panX, next.panY);
      // A pan step matches a full pass only to within a wire's antialiasing (wires are cut where
      // they leave the canvas); once the wheel rests, the full pass is drawn.
      this.restWheel();
      return;
    }
    Object.assign(this.view, next);
    this.showZoomed();
  };

  private readonly onDoubleClick = (event: MouseEvent): void => handleDoubleClick(this.context, event);

  private readonly onContextMenu = (event: MouseEvent): void => {
    event.preventDefault();
    const at = viewportPoint(event.clientX, event.clientY);
    const wire = this.wireAt(this.screenToWorld(this.canvasPosition(event)));
    if (wire !== null) {
      this.selectedWireId = wire;
      this.hideSearchMenu();
      this.wireMenu.show(wire, at);
      this.render();
      return;
    }
    this.showSearchMenu(at);
  };
}

/**
 * A pan worked out from a fractional view comes out a hair off whole pixels (9.000000000000057):
 * that is still a whole-pixel move, far below anything a pixel can show.
 */
function wholeIfNearly(pixels: number): number {
  const whole = Math.round(pixels);
  return Math.abs(pixels - whole) < 1e-6 ? whole : pixels;
}
