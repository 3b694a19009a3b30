import { describe, expect, it } from "vitest";
import { findNodeType, GPU_NODE_CATALOG, type NodeTypeDefinition, type PinDefinition } from "../catalog";
import { NODE_GRAPH_CONFIG as config } from "./config";
import { screenPoint, screenToWorld, worldPoint, zoomStep, type ViewTransform } from "./coords";
import { hitAddPinButton, hitPin, hitPinLabel, hitSwitchToggle, hitValueBox } from "./hit-test";
import { layoutNode, nodeSize, pinAnchor, valueBoxRect } from "./layout";
import type { NodeRecord } from "./records";
import { ConnectedPins, toRenderableNode } from "./renderable";
import { wireCurve } from "./wire";

const READ = findNodeType(GPU_NODE_CATALOG, "read")!;
const measure = (text: string) => 6 * text.length;
const data = (id: string, name: string, extra: Partial<PinDefinition> = {}): PinDefinition => ({
  id,
  name,
  type: "data",
  dataType: "any",
  ...extra,
});

function laidOut(
  type: NodeTypeDefinition,
  record: Partial<NodeRecord> = {},
  connections = new ConnectedPins([]),
) {
  const node = toRenderableNode({ id: "n", type: type.id, x: 100, y: 200, ...record }, type, connections);
  return { node, layout: layoutNode(node, config) };
}

describe("node size", () => {
  it("lays out the Read node's rows with its Where pin only while Full is on", () => {
    const off = laidOut(READ).layout;
    expect(off.rect).toEqual({ left: 100, top: 200, width: 225, height: 145 });
    expect(off.inputs.map((s) => [s.pin.id, s.center.x, s.center.y - 200])).toEqual([
      ["exec_in", 117, 55],
      ["buffer_in", 117, 80],
      ["where_mode", 117, 105],
    ]);
    expect(off.outputs.map((s) => [s.pin.id, s.center.x, s.center.y - 200])).toEqual([
      ["exec_out", 308, 55],
      ["data_out", 308, 80],
    ]);

    const on = laidOut(READ, { switchValues: { where_mode: true } }).layout;
    expect(on.rect.width).toBe(225);
    expect(on.rect.height).toBe(170);
    expect(on.inputs.at(-1)).toMatchObject({ pin: { id: "where_in" }, center: { y: 330 } });
  });

  it.each([
    ["no pins", [], [], 180, 95],
    [
      "a 26-character input and a 10-character output",
      [data("a", "x".repeat(26))],
      [data("b", "y".repeat(10))],
      354,
      95,
    ],
    ["a provisional get node of a 9-character variable", [], [data("value_out", "Variable9")], 180, 95],
    [
      "a provisional set node of a 9-character variable",
      [{ id: "exec_in", name: "Execute", type: "exec" } as PinDefinition],
      [data("value_out", "Variable9")],
      214,
      95,
    ],
  ])("%s", (_, inputs, outputs, width, height) => {
    expect(nodeSize(inputs, outputs, config)).toEqual({ width, height });
  });

  it("lets dynamic pins replace a side, even with an empty list", () => {
    const node = toRenderableNode({ id: "n", type: "read", x: 0, y: 0 }, READ, new ConnectedPins([]), {
      inputs: [],
    });
    expect(node.inputs).toEqual([]);
    expect(node.outputs.map((p) => p.id)).toEqual(["exec_out", "data_out"]);
  });
});

describe("pin parts", () => {
  const boxed: NodeTypeDefinition = {
    id: "boxed",
    name: "Boxed",
    category: "Test",
    inputs: [data("w", "W", { hasInput: true })],
    outputs: [data("value", "", { hasInput: true })],
  };

  it("puts value boxes after input labels and before outputs, and drops an input's while wired", () => {
    const { layout } = laidOut(boxed, { pinValues: { w: "640" } });
    expect(layout.inputs[0]!.pin.inputValue).toBe("640");
    expect(valueBoxRect(layout.inputs[0]!, config, measure)).toEqual({
      left: 117 + 14 + 6 + 4,
      top: 247,
      width: 50,
      height: 16,
    });
    expect(valueBoxRect(layout.outputs[0]!, config, measure)).toEqual({
      left: 263 - 14 - 4 - 50,
      top: 247,
      width: 50,
      height: 16,
    });

    const wired = new ConnectedPins([
      { id: "c", fromNodeId: "m", fromPinId: "x", toNodeId: "n", toPinId: "w" },
      { id: "d", fromNodeId: "n", fromPinId: "value", toNodeId: "m", toPinId: "y" },
    ]);
    const { layout: wiredLayout } = laidOut(boxed, {}, wired);
    expect(valueBoxRect(wiredLayout.inputs[0]!, config, measure)).toBeNull();
    expect(hitValueBox(wiredLayout, worldPoint(150, 255), config, measure)).toBeNull();
    // A wired constant's value stays on show and editable.
    expect(valueBoxRect(wiredLayout.outputs[0]!, config, measure)).not.toBeNull();
    expect(hitValueBox(wiredLayout, worldPoint(220, 255), config, measure)?.slot.pin.id).toBe("value");
  });

  it("hits the toggle of a free switch only", () => {
    const p = worldPoint(117 + 10, 305);
    expect(hitSwitchToggle(laidOut(READ).layout, p, config)?.pin.id).toBe("where_mode");
    const readOnly = {
      ...READ,
      inputs: READ.inputs.map((pin) => ({ ...pin, readonly: pin.type === "switch" })),
    };
    expect(hitSwitchToggle(laidOut(readOnly).layout, p, config)).toBeNull();
  });

  it("hits the first pin in test order where pin areas overlap, never a switch", () => {
    const { layout } = laidOut(READ);
    // 12.5 from both exec_in and buffer_in: the first in list order wins.
    expect(hitPin(layout, worldPoint(117, 267.5), config)?.pin.id).toBe("exec_in");
    expect(hitPin(layout, worldPoint(117, 272), config)?.pin.id).toBe("buffer_in");
    expect(hitPin(layout, worldPoint(117 + 16, 255), config)?.pin.id).toBe("exec_in");
    expect(hitPin(layout, worldPoint(117 + 16.1, 255), config)).toBeNull();
    expect(hitPin(layout, worldPoint(117, 305), config)).toBeNull();
    expect(hitPin(layout, worldPoint(308, 280), config)).toMatchObject({
      pin: { id: "data_out" },
      isOutput: true,
    });
  });

  it("tells apart the same pin id on both sides by position", () => {
    const cell = findNodeType(GPU_NODE_CATALOG, "write_cell_state")!;
    const { layout } = laidOut(cell);
    expect(hitPin(layout, worldPoint(117, 280), config)).toMatchObject({
      pin: { id: "cell" },
      isOutput: false,
    });
    const outputX = layout.rect.left + layout.rect.width - 17;
    expect(hitPin(layout, worldPoint(outputX, 280), config)).toMatchObject({
      pin: { id: "cell" },
      isOutput: true,
    });
  });

  it("finds pin labels where they are drawn", () => {
    const { layout } = laidOut(READ);
    expect(hitPinLabel(layout, worldPoint(117 + 14, 280), config, measure)?.pin.id).toBe("buffer_in");
    expect(hitPinLabel(layout, worldPoint(117 + 14 + 36, 287), config, measure)?.pin.id).toBe("buffer_in");
    expect(hitPinLabel(layout, worldPoint(117 + 14 + 37, 280), config, measure)).toBeNull();
    expect(hitPinLabel(layout, worldPoint(308 - 14 - 24, 280), config, measure)).toMatchObject({
      isOutput: true,
    });
    expect(hitPinLabel(layout, worldPoint(117 + 14, 255), config, measure)).toBeNull(); // exec labels are not renamable
  });
});

describe("add-pin buttons", () => {
  const entry: NodeTypeDefinition = {
    id: "subgraph_entry",
    name: "Entry",
    category: "SubGraph",
    inputs: [],
    outputs: [
      { id: "exec_out", name: "Execute", type: "exec" },
      data("a", "A"),
      data("b", "B", { showWhen: "never" }),
    ],
  };

  it("sits in the row after the last data output, hidden ones counted", () => {
    const { layout } = laidOut(entry);
    expect(layout.addButtons).toEqual([{ isOutput: true, center: { x: 263, y: 200 + 55 + 75 } }]);
    expect(hitAddPinButton(layout, worldPoint(263 + 16, 330))?.isOutput).toBe(true);
    expect(hitAddPinButton(layout, worldPoint(263 + 16.1, 330))).toBeNull();
  });
});

describe("wires", () => {
  it("anchors a wire to a hidden pin one row below the last visible pin of its kind", () => {
    const { node, layout } = laidOut(READ);
    expect(pinAnchor(layout, node.inputs, "where_in", false, config)).toEqual({ x: 117, y: 200 + 55 + 75 });
    expect(pinAnchor(layout, node.inputs, "missing", false, config)).toBeNull();
  });

  it.each([
    ["short", worldPoint(0, 0), worldPoint(60, 40), [30, 30]],
    ["long", worldPoint(0, 0), worldPoint(500, 40), [100, 400]],
    ["backwards", worldPoint(300, 0), worldPoint(0, 40), [400, -100]],
    ["vertical", worldPoint(10, 0), worldPoint(10, 90), [10, 10]],
  ])("bends a %s wire within 100 units", (_, start, end, [c1x, c2x]) => {
    const curve = wireCurve(start, end);
    expect([curve.control1.x, curve.control2.x]).toEqual([c1x, c2x]);
    expect([curve.control1.y, curve.control2.y]).toEqual([start.y, end.y]);
  });
});

describe("zoom", () => {
  const at = screenPoint(300, 200);
  const steps = (view: ViewTransform, deltas: number[]) => deltas.reduce((v, d) => zoomStep(v, at, d), view);

  it.each([
    [[-1], 1.1],
    [[-1, -1], 1.21],
    [[1], 0.9],
    [[0], 1.1],
  ])("steps %j from 1 to %f and keeps the point under the pointer", (deltas, zoom) => {
    const start = { zoom: 1, panX: 40, panY: -25 };
    const view = steps(start, deltas);
    expect(view.zoom).toBeCloseTo(zoom, 12);
    const before = screenToWorld(start, at);
    const after = screenToWorld(view, at);
    expect(after.x).toBeCloseTo(before.x, 9);
    expect(after.y).toBeCloseTo(before.y, 9);
  });

  it.each([
    [4, -1],
    [0.25, 1],
  ])("changes nothing past the clamp at %f", (zoom, delta) => {
    const view = { zoom, panX: 12, panY: 34 };
    expect(zoomStep(view, at, delta)).toEqual(view);
  });

  it("clamps a step that would pass the limit", () => {
    expect(zoomStep({ zoom: 3.9, panX: 0, panY: 0 }, at, -1).zoom).toBe(4);
    expect(zoomStep({ zoom: 0.26, panX: 0, panY: 0 }, at, 1).zoom).toBe(0.25);
  });
});
