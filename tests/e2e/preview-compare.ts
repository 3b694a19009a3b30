// Runs a pixel program both ways: generated, checked by glslang and run by the live preview's
// worker (through volmar-serve's preview_shader), and computed by the reference evaluator; then
// compares the two pictures pixel by pixel.

import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { generateProject } from "../../editor/codegen";
import { evaluateTask, type EvaluatedImage } from "../../editor/codegen/evaluate";
import type { PixelProgram } from "../../editor/codegen/randomGraphs";
import { projectStore } from "../../editor/model/store";
import { callBridge, type Serve } from "./harness";

/** Largest difference allowed per channel, in 8-bit steps (1/255). */
export const TOLERANCE = 1;

export interface Comparison {
  /** The generated shader. */
  hlsl: string;
  /** glslang's complaints; empty when it compiles. */
  glslang: string;
  /** The preview's message where it drew nothing. */
  previewError?: string;
  /** The preview's pixels, RGBA. */
  preview?: Uint8Array;
  expected: EvaluatedImage;
  /** Pixels compared, and those left out as undefined or on a knife edge. */
  compared: number;
  skipped: number;
  /** The first few pixels that differ beyond the tolerance. */
  mismatches: string[];
}

/** The HLSL the code generator writes for the program's task. */
export function shaderOf(program: PixelProgram): string {
  projectStore.loadProjectData(
    projectStore.activeProjectId,
    [program.task],
    [],
    program.variables,
    program.subgraphs,
  );
  const shader = generateProject("pixels").files.find((file) => file.path.endsWith(".hlsl"));
  if (!shader) throw new Error("no shader generated");
  return shader.content;
}

/** glslang's errors for a shader, as the shader check runs it; empty when it compiles. */
export function glslangErrors(hlsl: string): string {
  const folder = mkdtempSync(join(tmpdir(), "volmar-compare-"));
  try {
    const path = join(folder, "shader.hlsl");
    writeFileSync(path, hlsl);
    const result = spawnSync(
      "glslangValidator",
      ["-D", "-S", "comp", "-e", "CSMain", "-V", path, "-o", `${path}.spv`],
      {
        encoding: "utf8",
      },
    );
    if (result.error) throw result.error;
    return result.status === 0 && !/ERROR|Entry point not found/.test(result.stdout) ? "" : result.stdout;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

/**
 * preview_shader through the bridge. The server ends a kept-alive connection idle for 5 s, which
 * a long evaluation between two previews can reach: a request that meets the closed connection
 * is sent once more on a new one.
 */
async function previewShader(serve: Serve, args: object): ReturnType<typeof callBridge> {
  try {
    return await callBridge(serve, "preview_shader", args);
  } catch (error) {
    if (!(error instanceof TypeError)) throw error;
    return callBridge(serve, "preview_shader", args);
  }
}

export async function compare(
  serve: Serve,
  program: PixelProgram,
  width: number,
  height: number,
): Promise<Comparison> {
  const hlsl = shaderOf(program);
  const slate = { subgraphs: program.subgraphs };
  const expected = evaluateTask(program.task, width, height, slate);
  const exact = evaluateTask(program.task, width, height, slate, "float64");
  const result: Comparison = {
    hlsl,
    glslang: glslangErrors(hlsl),
    expected,
    compared: 0,
    skipped: 0,
    mismatches: [],
  };
  const answer = await previewShader(serve, { hlsl, width, height, slate: "differential" });
  if (!answer.ok) {
    result.previewError = answer.error;
    return result;
  }
  const preview = Buffer.from((answer.value as { rgba: string }).rgba, "base64");
  result.preview = preview;
  for (let pixel = 0; pixel < width * height; pixel++) {
    const at = pixel * 4;
    const channels = [0, 1, 2, 3];
    // A pixel the GPU leaves undefined, or one that one last-place rounding can change, says nothing.
    const knifeEdge =
      !expected.defined[pixel] ||
      !exact.defined[pixel] ||
      channels.some(
        (channel) => Math.abs(expected.rgba[at + channel] - exact.rgba[at + channel]) > TOLERANCE,
      );
    if (knifeEdge) {
      result.skipped++;
      continue;
    }
    result.compared++;
    if (
      channels.some((channel) => Math.abs(preview[at + channel] - expected.rgba[at + channel]) > TOLERANCE)
    ) {
      if (result.mismatches.length < 8) {
        result.mismatches.push(
          `(${pixel % width}, ${Math.floor(pixel / width)}): preview ${[...preview.subarray(at, at + 4)]}, evaluator ${[...expected.rgba.subarray(at, at + 4)]}`,
        );
      }
    }
  }
  return result;
}
