// Every shipped example rendered by the live preview's worker (its shader on the machine's Vulkan
// device, lavapipe here) and compared with its committed thumbnail, so a change of the node
// language that alters an example's picture fails here. UPDATE_EXAMPLES=1 rewrites the
// thumbnails (scripts/make-examples.sh); look at them before committing.

import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { generateProject } from "../../editor/codegen";
import { EXAMPLES } from "../../editor/examples/list";
import { projectStore } from "../../editor/model/store";
import { parseProjectData } from "../../editor/workspace/panel/saves-list";
import { callBridge, startServe, type Serve } from "./harness";
import { decodePng, encodePng } from "./png";

const FOLDER = join(import.meta.dirname, "../../assets/examples");
const update = process.env.UPDATE_EXAMPLES === "1";
/** Largest difference allowed per channel, in 8-bit steps: rounding of the device's float maths. */
const TOLERANCE = 2;
/** Thumbnail size (the programs' 4:3) and the frame it shows: two seconds in, the pointer in the middle. */
const THUMBNAIL_FRAME = { width: 160, height: 120, time: 2, frame: 120, mouse: [80, 60] };

let serve: Serve;
beforeAll(async () => {
  serve = await startServe();
});
afterAll(async () => {
  await serve?.stop();
});

/** The example's shader as the code generator writes it. */
function shaderOf(id: string): string {
  const contents = parseProjectData(JSON.parse(readFileSync(join(FOLDER, `${id}.json`), "utf8")));
  projectStore.loadProjectData(
    projectStore.activeProjectId,
    contents.tasks,
    contents.connections,
    contents.variables,
    contents.subgraphs,
  );
  return generateProject("example").files.find((file) => file.path.endsWith(".hlsl"))!.content;
}

describe("example pictures", () => {
  it.each(EXAMPLES.map((example) => example.id))("%s renders as its thumbnail", async (id) => {
    const answer = await callBridge(serve, "preview_shader", {
      hlsl: shaderOf(id),
      ...THUMBNAIL_FRAME,
      slate: "examples",
    });
    expect(answer.error).toBeUndefined();
    const value = answer.value as { width: number; height: number; rgba: string };
    const rendered = { width: value.width, height: value.height, data: Buffer.from(value.rgba, "base64") };
    const path = join(FOLDER, `${id}.png`);
    if (update) writeFileSync(path, encodePng(rendered));
    const reference = decodePng(readFileSync(path));
    expect([reference.width, reference.height]).toEqual([rendered.width, rendered.height]);
    const off: string[] = [];
    for (let at = 0; at < reference.data.length && off.length < 5; at++) {
      if (Math.abs(reference.data[at]! - rendered.data[at]!) > TOLERANCE) {
        const pixel = at >> 2;
        off.push(`(${pixel % rendered.width}, ${Math.floor(pixel / rendered.width)}) channel ${at & 3}`);
      }
    }
    expect(off, `${id} differs from ${id}.png`).toEqual([]);
  });
});
