// Saves cut off by kill -9 at random moments: after every restart each project file is a whole
// record, every save the server acknowledged is there (or a later one), and no temporary file
// of a killed save is left. VOLMAR_KILL_TRIALS sets the number of kills (scripts/kill-during-save.sh
// runs 1,000).

import { copyFileSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, expect, it } from "vitest";
import { binDir, callBridge, startServe, type Serve } from "./harness";

const trials = Number(process.env.VOLMAR_KILL_TRIALS ?? 200);
const names = ["p0", "p1", "p2", "p3"];
const filler = "x".repeat(100_000); // big enough that a write takes a while

const installDir = mkdtempSync(join(tmpdir(), "volmar-kill-"));
copyFileSync(join(binDir, "volmar-serve"), join(installDir, "volmar-serve"));
if (existsSync(join(binDir, "volmar-preview"))) {
  copyFileSync(join(binDir, "volmar-preview"), join(installDir, "volmar-preview"));
}
afterAll(() => rmSync(installDir, { recursive: true, force: true }));

/** The version each project's file holds; fails on a file that is not a whole record. */
function storedVersions(): Map<string, number> {
  const versions = new Map<string, number>();
  const projects = join(installDir, "Graphes");
  for (const name of names) {
    let entries: string[];
    try {
      entries = readdirSync(join(projects, name));
    } catch {
      continue; // never saved yet
    }
    expect(
      entries.filter((entry) => entry !== "project.json"),
      `left in ${name}`,
    ).toEqual([]);
    if (!entries.includes("project.json")) continue;
    const record = JSON.parse(readFileSync(join(projects, name, "project.json"), "utf8"));
    expect(Object.keys(record)).toEqual(["name", "nodes", "connections", "variables", "subgraphs"]);
    versions.set(name, JSON.parse(record.nodes).version);
  }
  return versions;
}

/** Saves `name` again and again with rising versions until the server dies. */
async function keepSaving(serve: Serve, name: string, acknowledged: Map<string, number>, from: number) {
  for (let version = from; ; version++) {
    const projectData = {
      name,
      nodes: JSON.stringify({ version, filler }),
      connections: "[]",
      variables: "[]",
      subgraphs: "[]",
    };
    try {
      const answer = await callBridge(serve, "save_project", { projectData });
      if (!answer.ok) throw new Error(answer.error);
    } catch (error) {
      if (error instanceof Error && error.message.startsWith("Failed")) throw error;
      return; // the connection died with the server
    }
    acknowledged.set(name, version);
  }
}

it(`keeps every acknowledged save through ${trials} kills during saves`, async () => {
  const acknowledged = new Map<string, number>();
  let version = 0;
  for (let trial = 0; trial < trials; trial++) {
    const serve = await startServe([], { installDir });
    const stored = storedVersions(); // after start-up, which removes killed saves' leftovers
    for (const [name, acked] of acknowledged) {
      expect(stored.get(name), `${name} after kill ${trial}`).toBeGreaterThanOrEqual(acked);
    }
    version += 1_000_000;
    const saving = names.map((name) => keepSaving(serve, name, acknowledged, version));
    await new Promise((resolve) => setTimeout(resolve, 5 + Math.random() * 40));
    await serve.kill();
    await Promise.all(saving);
  }
  const last = await startServe([], { installDir });
  try {
    storedVersions();
    const listed = (await callBridge(last, "list_projects")).value as string[];
    expect(listed.sort()).toEqual(names.filter((name) => acknowledged.has(name)));
  } finally {
    await last.stop();
  }
}, 600_000);
