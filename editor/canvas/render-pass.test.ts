import { describe, expect, it } from "vitest";
import type { NodeTypeDefinition } from "../catalog";
import { pinStrokeColor } from "./colors";
import { NODE_GRAPH_CONFIG } from "./config";
import { GraphFrame } from "./graph-frame";
import type { ConnectionRecord, NodeRecord } from "./records";
import { renderPass, type RenderState } from "./render-pass";

/** What a draw call saw of the context's state. */
interface DrawCall {
  readonly op: string;
  readonly text?: string;
  readonly fillStyle: unknown;
  /** A colour, or "gradient". */
  readonly strokeStyle: unknown;
  readonly lineWidth: number;
  readonly font: string;
  readonly textAlign: string;
  readonly shadowBlur: number;
}

/** Keeps the state a canvas keeps, save/restore included, and logs every draw call. */
function recordingContext() {
  const calls: DrawCall[] = [];
  const stack: Record<string, unknown>[] = [];
  const ctx: Record<string, unknown> = {
    fillStyle: "#000000",
    strokeStyle: "#000000",
    lineWidth: 1,
    font: "10px sans-serif",
    textAlign: "start",
    textBaseline: "alphabetic",
    shadowColor: "transparent",
    shadowBlur: 0,
  };
  const draw = (op: string) => (text?: unknown) =>
    calls.push({
      op,
      text: typeof text === "string" ? text : undefined,
      fillStyle: ctx.fillStyle,
      strokeStyle: typeof ctx.strokeStyle === "string" ? ctx.strokeStyle : "gradient",
      lineWidth: ctx.lineWidth as number,
      font: ctx.font as string,
      textAlign: ctx.textAlign as string,
      shadowBlur: ctx.shadowBlur as number,
    });
  const ignore = () => {};
  Object.assign(ctx, {
    save: () => stack.push({ ...ctx }),
    restore: () => Object.assign(ctx, stack.pop()),
    createLinearGradient: () => ({ addColorStop: ignore }),
    stroke: draw("stroke"),
    fill: draw("fill"),
    fillRect: draw("fillRect"),
    strokeRect: draw("strokeRect"),
    fillText: draw("fillText"),
    drawImage: draw("drawImage"),
    clearRect: ignore,
    setTransform: ignore,
    beginPath: ignore,
    moveTo: ignore,
    lineTo: ignore,
    bezierCurveTo: ignore,
    arc: ignore,
    roundRect: ignore,
    measureText: (text: string) => ({ width: 7 * text.length }),
  });
  return { ctx: ctx as unknown as CanvasRenderingContext2D, calls };
}

const SOURCE: NodeTypeDefinition = {
  id: "source",
  name: "Source",
  category: "",
  inputs: [],
  outputs: [{ id: "out", name: "Out", type: "data" }],
};
const SINK: NodeTypeDefinition = {
  id: "sink",
  name: "Sink",
  category: "",
  inputs: [
    { id: "exec", name: "", type: "exec" },
    { id: "a", name: "A", type: "data", hasInput: true },
    { id: "b", name: "B", type: "data", hasInput: true },
    { id: "on", name: "On", type: "switch" },
  ],
  outputs: [{ id: "exec", name: "", type: "exec" }],
};

function fixtureFrame(): GraphFrame {
  const nodes: NodeRecord[] = [
    { id: "s", type: "source", x: 0, y: 0 },
    { id: "k", type: "sink", x: 300, y: 0, pinValues: { b: "1.5" } },
    { id: "t", type: "sink", x: 0, y: 300 },
  ];
  const connections: ConnectionRecord[] = [
    { id: "w", fromNodeId: "s", fromPinId: "out", toNodeId: "k", toPinId: "a" },
  ];
  return new GraphFrame({
    nodeConfig: NODE_GRAPH_CONFIG,
    nodeTypes: [SOURCE, SINK],
    getNodes: () => nodes,
    getConnections: () => connections,
  });
}

function pass(selected: string[]) {
  const frame = fixtureFrame();
  const state: RenderState = {
    view: { zoom: 0.5, panX: 0, panY: 0 },
    hover: null,
    selectedNodeIds: new Set(selected),
    pendingWire: null,
    selectionBox: null,
  };
  const { ctx, calls } = recordingContext();
  renderPass(
    { ctx, width: 800, height: 600, pixelRatio: 1, image: null, measure: (t) => 6 * t.length },
    frame,
    state,
  );
  return calls;
}

describe("render pass canvas state", () => {
  it("gives every text and shape the state it is drawn with, though setters repeat only on change", () => {
    const calls = pass(["k"]);
    const texts = new Map(calls.filter((c) => c.text !== undefined).map((c) => [c.text, c]));
    // Titles follow the previous node's labels and value texts; each has its own font and side.
    for (const title of ["Source", "Sink"]) {
      expect(texts.get(title)).toMatchObject({
        font: "14px sans-serif",
        textAlign: "center",
        fillStyle: "#ffffff",
      });
    }
    expect(texts.get("Out")).toMatchObject({ font: "11px sans-serif", textAlign: "right" });
    expect(texts.get("B")).toMatchObject({ font: "11px sans-serif", textAlign: "left" });
    expect(texts.get("1.5")).toMatchObject({
      font: "10px sans-serif",
      textAlign: "left",
      fillStyle: "#ffffff",
    });
    expect(texts.get("F")).toMatchObject({ font: "8px sans-serif", textAlign: "right" });

    // The wire comes first, in bands from full colour to faint, 2 world units wide; pin circles
    // drawn after it take their own colours and widths: 2 screen pixels at zoom 0.5, value boxes 1.
    const strokes = calls.filter((c) => c.op === "stroke");
    const wire = strokes.filter((c) => c.lineWidth === 2);
    expect(wire.map((c) => c.strokeStyle)).toEqual([
      "#4a9eff",
      ...[0.912, 0.738, 0.563, 0.388].map((a) => `rgba(74, 158, 255, ${a})`),
    ]);
    expect(strokes.slice(0, wire.length)).toEqual(wire);
    const circleColors = strokes
      .slice(wire.length)
      .filter((c) => c.shadowBlur === 0)
      .map((c) => c.strokeStyle);
    expect(circleColors).toContain(pinStrokeColor({ type: "data" }, false));
    expect(circleColors).toContain(pinStrokeColor({ type: "exec" }, false));
    expect(strokes.slice(wire.length).every((c) => c.lineWidth === 4)).toBe(true);
    expect(calls.filter((c) => c.op === "strokeRect").every((c) => c.lineWidth === 2)).toBe(true);

    // Only the selected node's outline glows; the glow's state ends with it.
    const glowing = calls.filter((c) => c.shadowBlur !== 0);
    expect(glowing).toHaveLength(1);
    expect(glowing[0]).toMatchObject({ op: "stroke", strokeStyle: "#999999" });
  });

  it("draws no text for an empty value, and the same calls whether or not a node is selected", () => {
    const plain = pass([]);
    const withSelection = pass(["k"]).filter((c) => c.shadowBlur === 0);
    expect(withSelection).toEqual(plain);
    expect(plain.filter((c) => c.op === "fillText" && c.text === "")).toEqual([]);
  });
});

describe("render pass marks", () => {
  // Nodes "s" and "k" in a row at the top, "t" 300 units below "s" (a node's text may run 300
  // units past its sides, so rows, not columns, tell here which nodes a pass draws).
  it.each([
    ["a full pass", { zoom: 1, panX: 0, panY: 0 }, undefined, ["s", "k", "t"]],
    ["a pass with a row above the canvas", { zoom: 1, panX: 0, panY: -350 }, undefined, ["t"]],
    [
      "a strip along the top",
      { zoom: 1, panX: 0, panY: 0 },
      { left: 0, top: 0, width: 800, height: 10 },
      ["s", "k"],
    ],
  ])("are drawn only for the nodes drawn: %s", (_, view, area, expected) => {
    const shown: string[] = [];
    const state: RenderState = {
      view,
      hover: null,
      selectedNodeIds: new Set(),
      pendingWire: null,
      selectionBox: null,
      marks: {
        underNodes: () => {},
        overNodes: (_ctx, shows) => shown.push(...["s", "k", "t"].filter(shows)),
      },
    };
    const { ctx } = recordingContext();
    const surface = {
      ctx,
      width: 800,
      height: 600,
      pixelRatio: 1,
      image: null,
      measure: (t: string) => 6 * t.length,
    };
    renderPass(surface, fixtureFrame(), state, { area });
    expect(shown).toEqual(expected);
  });
});
