// The canvas must look as it did before node looks were cached as bitmaps: each scene is drawn in
// Chromium and compared with a reference image of the earlier drawing (tests/e2e/pixels/*.png).
// `VOLMAR_RECORD_PIXELS=1` writes the references anew after a deliberate change of look.

import { readFileSync, writeFileSync } from "node:fs";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { ConnectionRecord } from "../../editor/canvas";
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
 * Tolerance. Pixels are compared as seen, composited over the page's background. A blitted
 * bitmap may sit up to an eighth of a pixel from where direct drawing put it and its text is
 * rasterised once rather than at each position, so anti-aliased edges may change by a fraction
 * of their contrast; a pixel counts as different only past `CHANNEL` in some channel. Such
 * seams are thin and scattered; a dropped label, pin or box makes a dense patch. So every 8 × 8
 * tile may hold at most `TILE` different pixels, and the whole image at most `SHARE` of them.
 */
const CHANNEL = 48;
const TILE = 12;
const SHARE = 0.004;
const BACKGROUND = [0x20, 0x24, 0x2c];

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

function seen(data: Uint8Array, at: number, channel: number): number {
  const alpha = data[at + 3]! / 255;
  return data[at + channel]! * alpha + BACKGROUND[channel]! * (1 - alpha);
}

/** Different pixels in all and in the worst 8 × 8 tile. */
function compareImages(a: RgbaImage, b: RgbaImage): { share: number; worstTile: number } {
  const tilesPerRow = Math.ceil(a.width / 8);
  const tiles = new Uint16Array(tilesPerRow * Math.ceil(a.height / 8));
  let different = 0;
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      const at = (y * a.width + x) * 4;
      let worst = 0;
      for (let c = 0; c < 3; c++)
        worst = Math.max(worst, Math.abs(seen(a.data, at, c) - seen(b.data, at, c)));
      if (worst <= CHANNEL) continue;
      different++;
      tiles[Math.floor(y / 8) * tilesPerRow + Math.floor(x / 8)]!++;
    }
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
    expect(worstTile).toBeLessThanOrEqual(TILE);
    expect(share).toBeLessThanOrEqual(SHARE);
  });
});
