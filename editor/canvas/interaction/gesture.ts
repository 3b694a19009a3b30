// What the interaction pieces see of their editor, and the shape of a gesture under way.

import type { ScreenPoint, ViewportPoint, ViewTransform, WorldPoint, WorldRect } from "../coords";
import type { GraphFrame } from "../graph-frame";
import type { MeasureLabel } from "../layout";
import type { GraphEditorOptions } from "../options";
import type { PendingWire, SelectionBox } from "../render-pass";

export interface EditorContext {
  readonly options: GraphEditorOptions;
  readonly view: ViewTransform;
  readonly measure: MeasureLabel;
  readonly selectedNodeIds: ReadonlySet<string>;
  /** Replaces the selection without telling the owner. */
  setSelection(ids: Set<string>): void;
  /** The wire a click selected, or null; it and selected nodes never go together. */
  readonly selectedWireId: string | null;
  selectWire(id: string | null): void;
  /** Space is held: a left press pans. */
  readonly spaceHeld: boolean;
  /** Tells the owner about the current selection. */
  announceSelection(): void;
  /** Moves the view and draws it. */
  setPan(panX: number, panY: number): void;
  /** A fresh snapshot of the owner's graph. */
  snapshot(): GraphFrame;
  canvasPosition(event: MouseEvent): ScreenPoint;
  worldPosition(event: MouseEvent): WorldPoint;
  render(): void;
  /** Moves dragged nodes and draws the frame: the rest of the graph is kept from the drag's first move. */
  dragNodes(moves: ReadonlyMap<string, WorldPoint>): void;
  /** A short notice at a canvas point. */
  notify(text: string, at: ScreenPoint): void;
  openPinInputEditor(nodeId: string, pinId: string, box: WorldRect): void;
  openRenameField(
    target: { nodeId: string; pin?: { id: string; isOutput: boolean } },
    at: ViewportPoint,
    name: string,
  ): void;
}

/** A gesture begins with a press on the canvas and ends with the next release on the page. */
export interface Gesture {
  move(event: MouseEvent): void;
  release(event: MouseEvent): void;
  /** What the render pass draws for this gesture. */
  readonly pendingWire?: PendingWire;
  readonly selectionBox?: SelectionBox;
  /** A wire lifted off its input: not drawn in its old place while the gesture lasts. */
  readonly carriedConnectionId?: string;
}
