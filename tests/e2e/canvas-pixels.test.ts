// The canvas must look as it did before node looks were cached as bitmaps: each scene is drawn in
// Chromium and compared with a reference image of the earlier drawing (tests/e2e/pixels/*.png).
// `VOLMAR_RECORD_PIXELS=1` writes the references anew after a deliberate change of look.

import { readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { ConnectionRecord } from "../../editor/canvas";
import { wireColor } from "../../editor/canvas/colors";
import {
  clickWorld,
  moveToWorld,
  openEditorsAt,
  toViewport,
  useCanvasSession,
  type CanvasSession,
} from "./canvas-fixture";
import type { EditorSetup, TestNode } from "./canvas-page/main";
import { decodePng, encodePng, type RgbaImage } from "./png";

const session = useCanvasSession();
const RECORD = process.env.VOLMAR_RECORD_PIXELS === "1";

/**
 * Tolerance. Pixels are compared as seen, composited over the page's background. A node copied
 * from its bitmap sits within 1/128 pixel of where direct drawing put it, and its text is
 * rasterised into the bitmap rather than onto the canvas, so anti-aliased edges may shift by a
 * fraction of their contrast: a pixel counts as different only past `CHANNEL` in some channel
 * (under a third of white text's contrast on a node). Wires fade in bands now, off the gradient by
 * at most 0.06 opacity (about 12 levels), and wires of the two colours are stroked colour by colour, so
 * where they cross the other may lie on top: pixels that show wire paint in both images are not
 * compared. What is left is thin and scattered (at most 5 pixels in any 8 × 8 tile when this was
 * written), while a dropped label, value text or pin circle makes a dense patch (16 or more in
 * its worst tile at zoom 1, 19 at zoom 0.25, tried by leaving each out). So every tile may hold
 * at most `TILE` different pixels and the whole image at most `SHARE` of them.
 */
const CHANNEL = 64;
const TILE = 10;
const SHARE = 0.001;
const BACKGROUND = [0x20, 0x24, 0x2c];
const WIRE_COLORS = [wireColor(true), wireColor(false)].map((hex) =>
  [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16)),
);

// Every kind of part: switches on, off, dimmed by a wire and read-only; value boxes empty, filled
// and overrun; labels dimmed; storage colours; an add-pin button; exec and data wires, one
// running backwards.
const NODES: TestNode[] = [
  { id: "read", type: "read", x: 20, y: 20, switchValues: { where_mode: true } },
  { id: "vec", type: "make_float3", x: 280, y: 20, pinValues: { x: "1.5", y: "-273.15000001" } },
  { id: "const", type: "const_float", x: 20, y: 220, pinValues: { value: "3.14" } },
  { id: "clamp", type: "clamp", x: 280, y: 200, name: "Clamp <b>me</b>" },
  { id: "state", type: "make_state", x: 540, y: 20, switchValues: { ssd_resident: true, ram_asked: true } },
  { id: "branch", type: "branch", x: 280, y: 380 },
  {
    id: "entry",
    type: "subgraph_entry",
    x: 20,
    y: 350,
    pins: {
      outputs: [
        { id: "exec_out", name: "Execute", type: "exec" },
        { id: "cell", name: "Cell", type: "data", storage: "vram", hasInput: true },
        { id: "count", name: "Count", type: "data", storage: "thread_register" },
      ],
    },
    pinValues: { cell: "7" },
  },
];
const wire = (from: string, fromPin: string, to: string, toPin: string): ConnectionRecord => ({
  id: `${from}.${fromPin}>${to}.${toPin}`,
  fromNodeId: from,
  fromPinId: fromPin,
  toNodeId: to,
  toPinId: toPin,
});
const WIRES = [
  wire("const", "value", "clamp", "value"),
  wire("read", "exec_out", "branch", "exec_in"),
  wire("read", "data_out", "vec", "z"),
  wire("clamp", "result", "read", "where_in"),
  wire("entry", "cell", "state", "ram_asked"),
  wire("branch", "true", "state", "exec_in"),
];
const GRAPH: EditorSetup = { nodes: NODES, connections: WIRES };

interface Scene {
  readonly name: string;
  readonly pixelRatio?: number;
  readonly setup?: EditorSetup;
  /** Brings the editor into the scene's state after mounting. */
  readonly act?: (page: Page) => Promise<void>;
}

async function wheel(page: Page, at: [number, number], steps: number): Promise<void> {
  const p = await toViewport(page, ...at);
  await page.mouse.move(p.x, p.y);
  for (let i = 0; i < Math.abs(steps); i++) await page.mouse.wheel(0, steps > 0 ? 100 : -100);
}

const SCENES: Scene[] = [
  { name: "zoom-1" },
  { name: "zoom-0.25", act: (page) => wheel(page, [300, 200], 14) },
  { name: "zoom-2.5", act: (page) => wheel(page, [120, 90], -10) },
  { name: "hover-pin", act: (page) => moveToWorld(page, 20 + 17, 20 + 55 + 25, 1) },
  { name: "hover-add-button", act: (page) => moveToWorld(page, 20 + 180 - 17, 350 + 55 + 75, 1) },
  {
    name: "selection",
    act: async (page) => {
      await clickWorld(page, 370, 230);
      await clickWorld(page, 110, 40, ["Shift"]);
      await page.mouse.move(5, 5);
    },
  },
  { name: "pixel-ratio-2", pixelRatio: 2, act: (page) => wheel(page, [300, 200], 3) },
  {
    name: "task-graph",
    setup: {
      graph: "task",
      nodes: [
        { id: "entry", type: "project_entry", x: 40, y: 40 },
        { id: "cpu", type: "cpu", x: 320, y: 120 },
      ],
      connections: [wire("entry", "exec_out", "cpu", "exec_in")],
    },
  },
];

async function draw(session: CanvasSession, scene: Scene): Promise<RgbaImage> {
  const page = await openEditorsAt(scene.pixelRatio ?? 1, session, scene.setup ?? GRAPH);
  await page.waitForFunction(() => window.canvasTest.image.complete);
  await scene.act?.(page);
  const shot = await page.evaluate(async () => {
    await new Promise(requestAnimationFrame);
    window.canvasTest.editor().render();
    return window.canvasTest.snapshot();
  });
  await page.close();
  return { width: shot.width, height: shot.height, data: Buffer.from(shot.rgba, "base64") };
}

/** The pixel's colour as seen over the page. */
function seen(image: RgbaImage, pixel: number): [number, number, number] {
  const at = pixel * 4;
  const alpha = image.data[at + 3]! / 255;
  return [0, 1, 2].map((c) => image.data[at + c]! * alpha + BACKGROUND[c]! * (1 - alpha)) as [
    number,
    number,
    number,
  ];
}

/**
 * Whether a seen colour is wire paint: the background under some of each wire colour, 25 % or
 * more in all, as where a faded wire crosses another.
 */
function isWirePaint(color: readonly number[]): boolean {
  const offset = color.map((v, c) => v - BACKGROUND[c]!);
  const [u, v] = WIRE_COLORS.map((wire) => wire.map((w, c) => w - BACKGROUND[c]!)) as [number[], number[]];
  const dot = (p: number[], q: number[]) => p.reduce((sum, x, c) => sum + x * q[c]!, 0);
  const uu = dot(u, u);
  const vv = dot(v, v);
  const uv = dot(u, v);
  const det = uu * vv - uv * uv;
  let a = (dot(offset, u) * vv - dot(offset, v) * uv) / det;
  let b = (dot(offset, v) * uu - dot(offset, u) * uv) / det;
  // Outside the cone of the two colours: the nearer single colour.
  if (a < 0 || b < 0) {
    [a, b] = dot(offset, u) / uu > dot(offset, v) / vv ? [dot(offset, u) / uu, 0] : [0, dot(offset, v) / vv];
  }
  if (a < 0 || b < 0 || a > 1 || b > 1 || a + b < 0.25) return false;
  return offset.every((d, c) => Math.abs(a * u[c]! + b * v[c]! - d) <= CHANNEL / 2);
}

/** Different pixels in all and in the worst 8 × 8 tile. */
function compareImages(a: RgbaImage, b: RgbaImage): { share: number; worstTile: number } {
  const tilesPerRow = Math.ceil(a.width / 8);
  const tiles = new Uint16Array(tilesPerRow * Math.ceil(a.height / 8));
  let different = 0;
  for (let pixel = 0; pixel < a.width * a.height; pixel++) {
    const colorA = seen(a, pixel);
    const colorB = seen(b, pixel);
    if (colorA.every((value, c) => Math.abs(value - colorB[c]!) <= CHANNEL)) continue;
    if (isWirePaint(colorA) && isWirePaint(colorB)) continue;
    different++;
    const x = pixel % a.width;
    const y = Math.floor(pixel / a.width);
    tiles[Math.floor(y / 8) * tilesPerRow + Math.floor(x / 8)]!++;
  }
  return { share: different / (a.width * a.height), worstTile: Math.max(...tiles) };
}

describe("the canvas looks as before", () => {
  it.each(SCENES)("$name", async (scene) => {
    const file = new URL(`./pixels/${scene.name}.png`, import.meta.url);
    const drawn = await draw(session(), scene);
    if (RECORD) {
      writeFileSync(file, encodePng(drawn));
      return;
    }
    const reference = decodePng(readFileSync(file));
    expect([drawn.width, drawn.height]).toEqual([reference.width, reference.height]);
    const { share, worstTile } = compareImages(drawn, reference);
    if (worstTile > TILE || share > SHARE) {
      const kept = join(tmpdir(), `volmar-pixels-${scene.name}.png`);
      writeFileSync(kept, encodePng(drawn));
      expect.fail(`${scene.name}: worst tile ${worstTile}, share ${share}; drawing kept in ${kept}`);
    }
  });
});

describe("kept pictures", () => {
  it("a pass that moves no wire draws exactly what stroking the wires draws, and a moved node's wires follow", async () => {
    const page = await openEditorsAt(1, session(), GRAPH);
    await page.waitForFunction(() => window.canvasTest.image.complete);
    // Each pass after a move strokes the wires; the pass that repeats one copies the picture.
    const passes = (x: number) =>
      page.evaluate((at) => {
        const node = window.canvasTest.nodes().find((n) => n.id === "const")!;
        const editor = window.canvasTest.editor();
        node.x = at + 1;
        editor.render();
        node.x = at;
        editor.render();
        const stroked = window.canvasTest.snapshot().rgba;
        editor.render();
        editor.render();
        return { stroked, copied: window.canvasTest.snapshot().rgba };
      }, x);
    const before = await passes(20);
    const after = await passes(60);
    await page.close();
    expect(before.copied === before.stroked).toBe(true);
    expect(after.copied === after.stroked).toBe(true);
    expect(after.copied === before.copied).toBe(false);
  });
});

interface Shot {
  readonly width: number;
  readonly height: number;
  readonly rgba: string;
}

const image = (shot: Shot): RgbaImage => ({
  width: shot.width,
  height: shot.height,
  data: Buffer.from(shot.rgba, "base64"),
});

/** The frame on the canvas, and a full pass drawn over it. */
async function frameAndFullPass(page: Page): Promise<{ frame: RgbaImage; full: RgbaImage }> {
  const [frame, full] = await page.evaluate(() => {
    const frame = window.canvasTest.snapshot();
    window.canvasTest.editor().render();
    return [frame, window.canvasTest.snapshot()];
  });
  return { frame: image(frame), full: image(full) };
}

describe("frames drawn from the last frame", () => {
  // Out and back: nodes, wires and a selected node's glow come into view through the strips.
  // Each step copies the frame before it, so the last one holds what all of them drew; it must
  // pass the same comparison as the scenes above, and the release draws the full pass exactly.
  it.each([1, 2])("pan steps at pixel ratio %i draw what a full pass draws", async (ratio) => {
    const page = await openEditorsAt(ratio, session(), GRAPH);
    await page.waitForFunction(() => window.canvasTest.image.complete);
    await clickWorld(page, 370, 230);
    // Whole pixels over empty canvas: a pan by a fraction of a device pixel is a full pass.
    const near = await toViewport(page, 700, 450);
    const start = { x: Math.round(near.x), y: Math.round(near.y) };
    await page.mouse.move(start.x, start.y);
    await page.mouse.down({ button: "middle" });
    for (const [dx, dy] of [
      [-150, -120],
      [-90, -70],
      [-20, -5],
      [9, 14],
    ] as const)
      await page.mouse.move(start.x + dx, start.y + dy);
    const panned = image(await page.evaluate(() => window.canvasTest.snapshot()));
    await page.mouse.up({ button: "middle" });
    const released = image(await page.evaluate(() => window.canvasTest.snapshot()));
    const full = image(
      await page.evaluate(() => {
        window.canvasTest.editor().render();
        return window.canvasTest.snapshot();
      }),
    );
    await page.close();
    const { share, worstTile } = compareImages(panned, full);
    expect(worstTile).toBeLessThanOrEqual(TILE);
    expect(share).toBeLessThanOrEqual(SHARE);
    expect(Buffer.compare(released.data, full.data)).toBe(0);
  });
});

describe("frames drawn over a kept picture", () => {
  // The dragged node's wire runs over empty canvas, where drawing it over the still part (and
  // not under the other nodes) changes nothing; the still part must be the graph as it stands,
  // without the node at its old place, and the dragged node must carry its glow and wire. The
  // owner redraws on every move, as the app's does: each move must still draw one frame.
  it.each([1, 2])("drag moves at pixel ratio %i draw what a full pass draws", async (ratio) => {
    const page = await openEditorsAt(ratio, session(), { ...GRAPH, redrawOnMove: true });
    await page.waitForFunction(() => window.canvasTest.image.complete);
    const start = await toViewport(page, 20 + 60, 220 + 12);
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    const framesDrawn = () => page.evaluate(() => window.canvasTest.editor().framesDrawn);
    const framesBefore = await framesDrawn();
    const moves = [
      [10, 40],
      [40, 200],
      [57, 313],
    ] as const;
    for (const [dx, dy] of moves) await page.mouse.move(start.x + dx, start.y + dy);
    expect((await framesDrawn()) - framesBefore).toBe(moves.length);
    const dragged = await frameAndFullPass(page);
    await page.mouse.up();
    const released = await frameAndFullPass(page);
    await page.close();
    const { share, worstTile } = compareImages(dragged.frame, dragged.full);
    expect(worstTile).toBeLessThanOrEqual(TILE);
    expect(share).toBeLessThanOrEqual(SHARE);
    expect(Buffer.compare(released.frame.data, released.full.data)).toBe(0);
  });

  // Enough different nodes on show that drawing their looks at a new zoom is not cheap.
  const CROWD: EditorSetup = {
    nodes: Array.from({ length: 36 }, (_, i) => ({
      id: `n${i}`,
      type: "add",
      name: `Add ${i}`,
      x: 20 + (i % 6) * 210,
      y: 20 + Math.floor(i / 6) * 130,
    })),
    connections: Array.from({ length: 35 }, (_, i) => wire(`n${i}`, "result", `n${i + 1}`, "a")),
  };
  const wheelInPage = (page: Page, x: number, y: number) =>
    page.evaluate(
      ([x, y]) => {
        const editor = window.canvasTest.editor();
        const rect = editor.canvas.getBoundingClientRect();
        editor.canvas.dispatchEvent(
          new WheelEvent("wheel", {
            deltaY: 100,
            clientX: rect.left + x!,
            clientY: rect.top + y!,
            cancelable: true,
          }),
        );
        // Read in the same task as the step, before the wheel can count as resting.
        return { sharp: editor.showsSharpFrame, shot: window.canvasTest.snapshot() };
      },
      [x, y],
    );

  it.each([1, 2])(
    "a wheel step over many looks at pixel ratio %i shows the last frame scaled at once, then the full pass",
    async (ratio) => {
      const page = await openEditorsAt(ratio, session(), CROWD);
      await page.waitForFunction(() => window.canvasTest.image.complete);
      const before = image(await page.evaluate(() => window.canvasTest.snapshot()));
      const pointer = { x: 500, y: 300 };
      const step = await wheelInPage(page, pointer.x, pointer.y);
      expect(step.sharp).toBe(false);
      // The frame before, scaled by 0.9 about the pointer: the stand-in shows every node where
      // the zoomed view has it (resampled, so only large differences count).
      const scaled = image(step.shot);
      const about = { x: pointer.x * ratio, y: pointer.y * ratio };
      let far = 0;
      for (let y = 0; y < scaled.height; y++)
        for (let x = 0; x < scaled.width; x++) {
          const from = {
            x: Math.round(about.x + (x + 0.5 - about.x) / 0.9 - 0.5),
            y: Math.round(about.y + (y + 0.5 - about.y) / 0.9 - 0.5),
          };
          const inside = from.x >= 0 && from.y >= 0 && from.x < before.width && from.y < before.height;
          const a = seen(scaled, y * scaled.width + x);
          const b = inside ? seen(before, from.y * before.width + from.x) : BACKGROUND;
          if (a.some((value, c) => Math.abs(value - b[c]!) > CHANNEL)) far++;
        }
      expect(far / (scaled.width * scaled.height)).toBeLessThan(0.01);
      // A step before the wheel rests is answered the same way.
      expect((await wheelInPage(page, pointer.x, pointer.y)).sharp).toBe(false);
      await page.waitForFunction(() => window.canvasTest.editor().showsSharpFrame);
      const rested = await frameAndFullPass(page);
      const zoom = await page.evaluate(() => window.canvasTest.view().zoom);
      await page.close();
      expect(zoom).toBeCloseTo(0.81, 10);
      expect(Buffer.compare(rested.frame.data, rested.full.data)).toBe(0);
    },
  );

  it("a wheel step over a few looks draws the full pass at once", async () => {
    const page = await openEditorsAt(1, session(), GRAPH);
    await page.waitForFunction(() => window.canvasTest.image.complete);
    const step = await wheelInPage(page, 300, 200);
    const { full } = await frameAndFullPass(page);
    await page.close();
    expect(step.sharp).toBe(true);
    expect(Buffer.compare(image(step.shot).data, full.data)).toBe(0);
  });
});
