// Differential test of the code generator: random pixel programs of the plain node language, run
// by the live preview's Vulkan worker and by the reference evaluator, must draw the same pixels
// (within 1/255 a channel), and every shader compiles with glslang. Each run draws a new seed; a
// failure names it, and `bash scripts/check-differential.sh --seed N` runs that batch again.
// Cases a batch once found stay in differential-cases/ and run every time.

import { mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  ENABLED_CONSTRUCTS,
  randomPixelPrograms,
  type Construct,
  type PixelProgram,
} from "../../editor/codegen/randomGraphs";
import { startServe, type Serve } from "./harness";
import { compare, type Comparison } from "./preview-compare";

const seed = Number(process.env.VOLMAR_DIFFERENTIAL_SEED || Math.floor(Math.random() * 2 ** 31));
const size = process.env.VOLMAR_DIFFERENTIAL_SIZE ? Number(process.env.VOLMAR_DIFFERENTIAL_SIZE) : 200;
/** Constructs left out to narrow a failure down (`--without a,b`). */
const without = new Set((process.env.VOLMAR_DIFFERENTIAL_WITHOUT ?? "").split(",").filter(Boolean));
const constructs = new Set<Construct>([...ENABLED_CONSTRUCTS].filter((construct) => !without.has(construct)));
const again = `again with: bash scripts/check-differential.sh --seed ${seed}${without.size > 0 ? ` --without ${[...without].join(",")}` : ""}`;
/** Two groups each way, so group ids and in-group ids differ across the picture. */
const [WIDTH, HEIGHT] = [16, 16];
const CASES_DIR = join(import.meta.dirname, "differential-cases");
const FAILURES_DIR = join(import.meta.dirname, "../../build/differential-failures");

let serve: Serve;
beforeAll(async () => {
  serve = await startServe();
});
afterAll(() => serve?.stop());

/** Every difference of one comparison, as one text; empty when the two agree. */
function faults(comparison: Comparison): string {
  const found: string[] = [];
  if (comparison.glslang) found.push(`glslang: ${comparison.glslang}`);
  if (comparison.previewError) found.push(`preview: ${comparison.previewError}`);
  if (comparison.mismatches.length > 0) found.push(`pixels differ: ${comparison.mismatches.join("; ")}`);
  return found.join("\n");
}

/** Keeps a failing program and its shader where a developer can look at them. */
function keepFailure(name: string, program: PixelProgram, comparison: Comparison): string {
  mkdirSync(FAILURES_DIR, { recursive: true });
  const path = join(FAILURES_DIR, `${name}.json`);
  writeFileSync(path, JSON.stringify(program, null, 1));
  writeFileSync(join(FAILURES_DIR, `${name}.hlsl`), comparison.hlsl);
  return path;
}

describe("kept cases", () => {
  it("draw what the evaluator draws", async () => {
    const failed: string[] = [];
    for (const file of readdirSync(CASES_DIR).filter((name) => name.endsWith(".json"))) {
      const program = JSON.parse(readFileSync(join(CASES_DIR, file), "utf8")) as PixelProgram;
      const found = faults(await compare(serve, program, WIDTH, HEIGHT));
      if (found) failed.push(`${file}:\n${found}`);
    }
    expect(failed.join("\n\n")).toBe("");
  }, 300_000);
});

describe(`random pixel programs, seed ${seed}`, () => {
  it(`${size} programs draw what the evaluator draws`, async () => {
    const started = performance.now();
    const programs = randomPixelPrograms(seed, size, constructs);
    const failed: string[] = [];
    let [compared, skipped] = [0, 0];
    for (const [index, program] of programs.entries()) {
      const comparison = await compare(serve, program, WIDTH, HEIGHT);
      compared += comparison.compared;
      skipped += comparison.skipped;
      const found = faults(comparison);
      if (found)
        failed.push(`program ${index} (${keepFailure(`${seed}-${index}`, program, comparison)}):\n${found}`);
    }
    console.log(
      `differential batch, seed ${seed}: ${size} programs, ${compared} pixels compared, ${skipped} undefined or on a knife edge, ${((performance.now() - started) / 1000).toFixed(1)} s`,
    );
    expect(failed.join("\n\n"), again).toBe("");
    // Most pixels must say something, or the batch tests nothing.
    if (size > 0) expect(compared, again).toBeGreaterThan(skipped);
  }, 900_000);
});
