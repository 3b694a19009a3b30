// The host's live preview: a GPU task's generated shader run on the machine's Vulkan device,
// answered as 8-bit RGBA rows, top row first.

import { invoke } from "../../host/bridge";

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
  const answer = await invoke<{ width: number; height: number; rgba: string; loopCapReached?: boolean }>(
    "preview_shader",
    { ...job, slate },
  );
  return {
    width: answer.width,
    height: answer.height,
    rgba: decodeBase64(answer.rgba),
    loopCapReached: answer.loopCapReached === true,
  };
}

type Base64Decoder = (text: string) => Uint8Array<ArrayBuffer>;

/** Bytes from base64: the engine's own decoder where it has one, else a loop over atob's text. */
function decodeBase64(text: string): Uint8ClampedArray<ArrayBuffer> {
  const native = (Uint8Array as unknown as { fromBase64?: Base64Decoder }).fromBase64;
  if (native) {
    const bytes = native.call(Uint8Array, text);
    return new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, bytes.length);
  }
  const binary = atob(text);
  const bytes = new Uint8ClampedArray(binary.length);
  for (let index = 0; index < binary.length; index++) bytes[index] = binary.charCodeAt(index);
  return bytes;
}
