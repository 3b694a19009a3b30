// HTTP smoke of volmar-serve.exe under Wine: the page, the bridge, a storage round trip with a
// non-ASCII project name, and the refusals. Usage: node serve-smoke.mjs <volmar-serve.exe>
import { spawn } from "node:child_process";
import { copyFileSync, mkdtempSync, rmSync } from "node:fs";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

const wineRun = fileURLToPath(new URL("../../scripts/wine-run.sh", import.meta.url));
const failures = [];
let passed = 0;

function check(name, condition, detail = "") {
  if (condition) passed += 1;
  else failures.push(`${name} ${detail}`);
}

function send(url, { method = "GET", headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    const req = request(url, { method, headers }, (res) => {
      const chunks = [];
      res.on("data", (chunk) => chunks.push(chunk));
      res.on("end", () =>
        resolve({
          status: res.statusCode,
          headers: res.headers,
          text: Buffer.concat(chunks).toString("utf8"),
        }),
      );
    });
    req.on("error", reject);
    req.end(body);
  });
}

// The first line of standard output is the address; on Windows it ends in "\r\n".
function firstLine(child) {
  return new Promise((resolve, reject) => {
    let text = "";
    const timer = setTimeout(() => reject(new Error("no address within 300 s")), 300_000);
    child.stdout.on("data", (chunk) => {
      text += chunk.toString("utf8");
      const end = text.indexOf("\n");
      if (end >= 0) {
        clearTimeout(timer);
        resolve(text.slice(0, end).replace(/\r$/, ""));
      }
    });
    child.on("exit", (code) => reject(new Error(`volmar-serve.exe ended with ${code}`)));
  });
}

// A copy in a folder of its own, so its "Graphes" folder is made there.
const dir = mkdtempSync(join(tmpdir(), "volmar-serve-smoke-"));
copyFileSync(process.argv[2], join(dir, "volmar-serve.exe"));
const server = spawn(wineRun, [join(dir, "volmar-serve.exe")], { stdio: ["ignore", "pipe", "inherit"] });
try {
  const address = await firstLine(server);
  check("address form", /^http:\/\/127\.0\.0\.1:\d+\/#token=[0-9a-f]{64}$/.test(address), address);
  const url = new URL(address);
  const token = url.hash.slice("#token=".length);
  const bridge = async (command, args, headers = {}) => {
    const answer = await send(new URL(`/bridge/${command}`, url), {
      method: "POST",
      headers: { "Content-Type": "application/json", "X-Volmar-Token": token, ...headers },
      body: JSON.stringify(args),
    });
    return { status: answer.status, json: answer.status === 200 ? JSON.parse(answer.text) : null };
  };

  const page = await send(new URL("/", url));
  check("page", page.status === 200 && page.text.includes("<html"), String(page.status));
  check("page policy", String(page.headers["content-security-policy"]).includes("default-src 'self'"));

  const record = {
    name: "Café ü 日本",
    nodes: "[]",
    connections: "[]",
    variables: '[{"id":"var-1"}]',
    subgraphs: "[]",
  };
  const saved = await bridge("save_project", { projectData: record });
  check(
    "save",
    saved.json?.ok === true && saved.json.value.endsWith("Graphes\\Café ü 日本"),
    JSON.stringify(saved.json),
  );
  const listed = await bridge("list_projects", {});
  check(
    "list",
    JSON.stringify(listed.json?.value) === JSON.stringify(["Café ü 日本"]),
    JSON.stringify(listed.json),
  );
  const loaded = await bridge("load_project", { projectName: "Café ü 日本" });
  check("load", JSON.stringify(loaded.json?.value) === JSON.stringify(record), JSON.stringify(loaded.json));
  const exists = await bridge("project_exists", { projectName: "Café ü 日本" });
  check("exists", exists.json?.value === true, JSON.stringify(exists.json));
  const missing = await bridge("load_project", { projectName: "..\\Graphes" });
  check("escape", missing.json?.error === "Project '..\\Graphes' not found", JSON.stringify(missing.json));

  const refused = [
    ["no token", { "X-Volmar-Token": "" }],
    ["wrong token", { "X-Volmar-Token": "0".repeat(64) }],
    ["foreign host", { Host: "evil.example:80" }],
    ["foreign origin", { Origin: "http://evil.example" }],
  ];
  for (const [name, headers] of refused) {
    const answer = await bridge("list_projects", {}, headers);
    check(name, answer.status === 403, String(answer.status));
  }
} catch (error) {
  failures.push(String(error));
} finally {
  server.kill();
  rmSync(dir, { recursive: true, force: true });
}
for (const failure of failures) console.error(`FAILED: ${failure}`);
console.log(`smoke: ${passed} passed, ${failures.length} failed`);
process.exit(failures.length === 0 ? 0 : 1);
