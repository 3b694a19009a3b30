// The worked example made to move: its blue becomes Sin(Lerp(x, Time, 0.5)), so the preview
// panel plays it. Drawn through the editor as a user would, below the worked example's nodes.

import type { Page } from "playwright-core";
import {
  addNode,
  C,
  drawWire,
  drawWorkedExample,
  nodeGraphCanvas,
  typeValue,
  U1,
  valueBox,
} from "./workspace-driver";

// Top-left corners in canvas pixels; pins as the driver places them (rows 25 apart from 55 down).
const TIME = [40, 330] as const;
const LERP = [280, 330] as const;
const SIN = [520, 330] as const;
const outputPin = ([x, y]: readonly [number, number], row: number) => [x + 163, y + 55 + 25 * row] as const;
const inputPin = ([x, y]: readonly [number, number], row: number) => [x + 17, y + 55 + 25 * row] as const;

export async function drawAnimatedExample(page: Page, slateId: string): Promise<void> {
  await drawWorkedExample(page, slateId);
  const nodes = nodeGraphCanvas(page, slateId);
  await addNode(page, nodes, TIME, "Time");
  await addNode(page, nodes, LERP, "Lerp");
  await addNode(page, nodes, SIN, "Sin");
  await drawWire(page, nodes, outputPin(U1, 0), inputPin(LERP, 0));
  await drawWire(page, nodes, outputPin(TIME, 0), inputPin(LERP, 1));
  await typeValue(page, nodes, valueBox(LERP, 2), "0.5");
  await drawWire(page, nodes, outputPin(LERP, 0), inputPin(SIN, 0));
  await drawWire(page, nodes, outputPin(SIN, 0), inputPin(C, 2));
}
