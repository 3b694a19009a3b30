// Saves cut off by kill -9 at random moments: after every restart each project file is a whole
// record, every save the server acknowledged is there (or a later one), and no temporary file
// of a killed save is left. VOLMAR_KILL_TRIALS sets the number of kills (scripts/kill-during-save.sh
// runs 1,000).
//
// The saves go through node:http, not fetch: Node 20's fetch never settles a request whose
// connection is reset just as it opens, which a kill during connect does.

import { copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { Agent, request } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, expect, it } from "vitest";
import { binDir, callBridge, startServe, type Serve } from "./harness";

const trials = Number(process.env.VOLMAR_KILL_TRIALS ?? 200);
const names = ["p0", "p1", "p2", "p3"];
const filler = "x".repeat(100_000); // big enough that a write takes a while

const installDir = mkdtempSync(join(tmpdir(), "volmar-kill-"));
copyFileSync(join(binDir, "volmar-serve"), join(installDir, "volmar-serve"));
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

/** One save_project call; resolves with the reply's text, rejects when the connection dies. */
function save(serve: Serve, agent: Agent, body: string): Promise<string> {
  return new Promise((resolve, reject) => {
    const outgoing = request(
      {
        agent,
        host: "127.0.0.1",
        port: serve.port,
        method: "POST",
        path: "/bridge/save_project",
        headers: { "Content-Type": "application/json", "X-Volmar-Token": serve.token },
      },
      (incoming) => {
        let text = "";
        incoming.setEncoding("utf8");
        incoming.on("data", (piece: string) => (text += piece));
        incoming.on("end", () => resolve(text));
        incoming.on("error", reject);
      },
    );
    outgoing.on("error", reject);
    outgoing.end(body);
  });
}

/** Saves `name` again and again with rising versions until the server dies. */
async function keepSaving(
  serve: Serve,
  agent: Agent,
  name: string,
  acknowledged: Map<string, number>,
  from: number,
) {
  for (let version = from; ; version++) {
    const projectData = {
      name,
      nodes: JSON.stringify({ version, filler }),
      connections: "[]",
      variables: "[]",
      subgraphs: "[]",
    };
    let reply: string;
    try {
      reply = await save(serve, agent, JSON.stringify({ projectData }));
    } catch {
      return; // the connection died with the server
    }
    // A reply cut short by the kill is no acknowledgement.
    if (!reply.endsWith("}")) return;
    expect(JSON.parse(reply)).toMatchObject({ ok: true });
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
    const agent = new Agent({ keepAlive: true });
    const saving = names.map((name) => keepSaving(serve, agent, name, acknowledged, version));
    await new Promise((resolve) => setTimeout(resolve, Math.random() * 40));
    await serve.kill();
    await Promise.all(saving);
    agent.destroy();
  }
  const last = await startServe([], { installDir });
  try {
    storedVersions();
    const listed = (await callBridge(last, "list_projects")).value as string[];
    expect(listed.sort()).toEqual(names.filter((name) => acknowledged.has(name)));
    expect(acknowledged.size, "no save was acknowledged at all").toBeGreaterThan(0);
  } finally {
    await last.stop();
  }
}, 600_000);
