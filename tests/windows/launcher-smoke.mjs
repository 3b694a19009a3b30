// The Windows launcher under Wine: with a stand-in browser registered as Microsoft Edge under
// App Paths, volmar.exe must serve the editor, open it in that browser's app mode with a
// profile of its own, and end once the "window" closes.
// Usage: node launcher-smoke.mjs <bin folder holding volmar.exe and volmar_fake_browser.exe>
import { execFileSync, spawn } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

const wineRun = fileURLToPath(new URL("../../scripts/wine-run.sh", import.meta.url));
const appPaths = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\msedge.exe";
const failures = [];
let passed = 0;

function check(name, condition, detail = "") {
  if (condition) passed += 1;
  else failures.push(`${name} ${detail}`);
}

const wine = (...args) =>
  execFileSync(wineRun, args, { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });

function run(program, timeoutMs) {
  return new Promise((resolve) => {
    const child = spawn(wineRun, [program], { stdio: "ignore" });
    const timer = setTimeout(() => {
      child.kill();
      resolve("timed out");
    }, timeoutMs);
    child.on("exit", (code) => {
      clearTimeout(timer);
      resolve(code);
    });
  });
}

const bin = process.argv[2];
const dir = mkdtempSync(join(tmpdir(), "volmar-launcher-smoke-"));
const browserDir = join(dir, "Fake Edge ü");
mkdirSync(browserDir);
copyFileSync(join(bin, "volmar.exe"), join(dir, "volmar.exe"));
copyFileSync(join(bin, "volmar_fake_browser.exe"), join(browserDir, "msedge.exe"));
const browser = wine("winepath", "-w", join(browserDir, "msedge.exe")).trim();
try {
  wine("reg", "add", appPaths, "/ve", "/d", browser, "/f");
  const started = Date.now();
  const code = await run(join(dir, "volmar.exe"), 300_000);
  check("launcher ends with the window", code === 0, `${code} after ${Date.now() - started} ms`);

  const reportPath = join(browserDir, "msedge.exe.report");
  const report = existsSync(reportPath) ? readFileSync(reportPath, "utf8") : "";
  const args = [...report.matchAll(/^arg=(.*)$/gm)].map((match) => match[1]);
  const value = (key) => new RegExp(`^${key}=(.*)$`, "m").exec(report)?.[1];
  const app = args.find((arg) => arg.startsWith("--app="))?.slice("--app=".length) ?? "";
  check("app mode", /^http:\/\/127\.0\.0\.1:\d+\/#token=[0-9a-f]{64}&dialogs=native$/.test(app), app);
  const port = Number(/:(\d+)\//.exec(app)?.[1]);
  const profile =
    args.find((arg) => arg.startsWith("--user-data-dir="))?.slice("--user-data-dir=".length) ?? "";
  check(
    "own profile",
    port === 38417 ? profile.endsWith("\\Volmar\\Browser") : profile.includes(`volmar-browser-${port}`),
    profile,
  );
  check("page served", value("page") === "200", value("page"));
  check("bridge answers", value("bridge")?.startsWith('200 {"ok":true,"value":[]}'), value("bridge"));
  check("wrong token refused", value("forged")?.startsWith("403"), value("forged"));
} catch (error) {
  failures.push(String(error));
} finally {
  try {
    wine("reg", "delete", appPaths, "/f");
  } catch {
    // nothing registered
  }
  rmSync(dir, { recursive: true, force: true });
}
for (const failure of failures) console.error(`FAILED: ${failure}`);
console.log(`launcher smoke: ${passed} passed, ${failures.length} failed`);
process.exit(failures.length === 0 ? 0 : 1);
