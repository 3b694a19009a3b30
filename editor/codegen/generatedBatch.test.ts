// A batch of random valid slates through generateProject: every shader compiles with glslang,
// every project type-checks against the stand-in crates, and the first few against the real
// crates too. Each run draws a new seed; a failure names it, and
// `bash scripts/check-generated.sh --seed N` runs that batch again.

import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { projectStore } from "../model/store";
import { CargoCheckFolder, RealCratesFolder } from "./cargoCheck";
import { generateProject } from "./project";
import { randomSlates } from "./randomGraphs";

const seed = Number(process.env.VOLMAR_BATCH_SEED || Math.floor(Math.random() * 2 ** 31));
const size = Number(process.env.VOLMAR_BATCH_SIZE || 16);
// Checked against the real crates as well: each such check takes seconds, one against the
// stand-ins a fraction of that.
const realSample = Number(process.env.VOLMAR_BATCH_REAL || 4);
const again = `again with: bash scripts/check-generated.sh --seed ${seed}`;

const work = mkdtempSync(join(tmpdir(), "volmar-batch-"));
afterAll(() => rmSync(work, { recursive: true, force: true }));
const standIns = new CargoCheckFolder(join(work, "cargo"));
const real = new RealCratesFolder("batch");

describe("random slates", () => {
  it("are the same for the same seed, whatever the batch's size", () => {
    const batch = JSON.stringify(randomSlates(seed, 3));
    expect(JSON.stringify(randomSlates(seed, 3))).toBe(batch);
    expect(JSON.stringify(randomSlates(seed, 4).slice(0, 3))).toBe(batch);
    expect(JSON.stringify(randomSlates(seed + 1, 3))).not.toBe(batch);
  });
});

describe(`generated batch, seed ${seed}`, () => {
  it.each(randomSlates(seed, size).map((slate, index) => ({ index: String(index), ...slate })))(
    "slate $index ($displayName): shaders compile and the program type-checks",
    ({ index, tasks, variables, subgraphs, packageName, displayName }) => {
      projectStore.loadProjectData(projectStore.activeProjectId, tasks, [], variables, subgraphs);
      const project = generateProject(packageName, displayName);

      const paths = project.files.map((file) => file.path);
      expect(new Set(paths).size, `file paths are unique; ${again}`).toBe(paths.length);
      for (const shader of project.files.filter((file) => file.path.endsWith(".hlsl"))) {
        const path = join(work, `slate-${index}`, shader.path);
        mkdirSync(join(path, ".."), { recursive: true });
        writeFileSync(path, shader.content);
        const result = spawnSync(
          "glslangValidator",
          ["-D", "-S", "comp", "-e", "CSMain", "-V", path, "-o", `${path}.spv`],
          {
            encoding: "utf8",
          },
        );
        expect(result.error, "glslangValidator did not start (scripts/setup.sh installs it)").toBeUndefined();
        expect(result.stdout, `${shader.path} compiles; ${again}\n${shader.content}`).not.toMatch(
          /ERROR|Entry point not found/,
        );
        expect(result.status).toBe(0);
      }

      for (const folder of Number(index) < realSample ? [standIns, real] : [standIns]) {
        const check = folder.check(project.files);
        expect(check.output, `the program type-checks against the ${check.crates}; ${again}`).not.toMatch(
          /^(error|warning)/m,
        );
        expect(check.ok).toBe(true);
      }
    },
    // The first check against the real crates on a machine compiles them.
    30 * 60_000,
  );
});
