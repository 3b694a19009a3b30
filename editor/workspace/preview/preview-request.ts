// The host's live preview: a GPU task's generated shader run on the machine's Vulkan device,
// answered as 8-bit RGBA rows, top row first.

import { invokeWithBytes } from "../../host/bridge";

export interface PreviewPixels {
  width: number;
  height: number;
  rgba: Uint8ClampedArray<ArrayBuffer>;
  /** A loop of the shader stopped at its iteration cap. */
  loopCapReached?: boolean;
}

/** The text the host answers for a request that a newer one of the same slate replaced. */
export const SUPERSEDED = "Preview superseded by a newer request";

export interface PreviewJob {
  hlsl: string;
  width: number;
  height: number;
  /** The frame's inputs; absent ones are 0 (a still picture at time 0). */
  time?: number;
  frame?: number;
  /** The pointer in output pixels. */
  mouse?: [number, number];
}

/** The longest side the host previews. */
const MAX_PREVIEW_SIDE = 4096;

export interface OutputSize {
  readonly width: number;
  readonly height: number;
}

/**
 * The size a preview of the program's output is run at: the output's own, so that a shader
 * reading pixel coordinates shows what the program shows; an output past the host's longest
 * side is run smaller in the same proportions.
 */
export function previewSize(output: OutputSize): OutputSize {
  const scale = Math.min(1, MAX_PREVIEW_SIDE / Math.max(output.width, output.height));
  return {
    width: Math.max(1, Math.round(output.width * scale)),
    height: Math.max(1, Math.round(output.height * scale)),
  };
}

/** Runs one shader; requests with the same `slate` replace older ones still waiting in the host. */
export async function previewShader(job: PreviewJob, slate: string): Promise<PreviewPixels> {
  const { value, bytes } = await invokeWithBytes<{ width: number; height: number; loopCapReached?: boolean }>(
    "preview_shader",
    { ...job, slate },
    "rgba",
  );
  return {
    width: value.width,
    height: value.height,
    rgba: new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, bytes.length),
    loopCapReached: value.loopCapReached === true,
  };
}
