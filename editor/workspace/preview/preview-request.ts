// The host's live preview: a GPU task's generated shader run on the machine's Vulkan device,
// answered as 8-bit RGBA rows, top row first.

import { invoke } from "../../host/bridge";

export interface PreviewPixels {
  width: number;
  height: number;
  rgba: Uint8ClampedArray<ArrayBuffer>;
}

/** The text the host answers for a request that a newer one of the same slate replaced. */
export const SUPERSEDED = "Preview superseded by a newer request";

export interface PreviewJob {
  hlsl: string;
  width: number;
  height: number;
}

/** Runs one shader; requests with the same `slate` replace older ones still waiting in the host. */
export async function previewShader(job: PreviewJob, slate: string): Promise<PreviewPixels> {
  const answer = await invoke<{ width: number; height: number; rgba: string }>("preview_shader", {
    ...job,
    slate,
  });
  const bytes = atob(answer.rgba);
  const rgba = new Uint8ClampedArray(bytes.length);
  for (let index = 0; index < bytes.length; index++) rgba[index] = bytes.charCodeAt(index);
  return { width: answer.width, height: answer.height, rgba };
}
