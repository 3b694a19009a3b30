// Browser-mode harness for page tests: a private volmar-serve whose "Graphes" lands in a
// temporary folder, and the app opened in headless Chromium with every failed request recorded.

import { spawn, type ChildProcess } from "node:child_process";
import { copyFileSync, existsSync, mkdtempSync, rmSync } from "node:fs";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import type { Browser, Page } from "playwright-core";

const repoRoot = fileURLToPath(new URL("../..", import.meta.url));
export const binDir = process.env.VOLMAR_BIN_DIR ?? join(repoRoot, "build/release/bin");

export interface Serve {
  readonly url: string; // as printed: http://127.0.0.1:<port>/#token=<token>
  readonly origin: string;
  readonly port: number;
  readonly token: string;
  readonly installDir: string; // holds the executable, and so "Graphes"
  readonly pid: number;
  stop(): Promise<void>;
  /** Kills the server at once (SIGKILL), as a crash or a power cut would end it. */
  kill(): Promise<void>;
}

/**
 * Starts volmar-serve from a temporary copy of the executable; `args` go on its command line.
 * With `installDir` (which holds a copy from an earlier start) it starts there again and
 * leaves the folder in place when stopped. `program` names another server of the build that
 * prints its address the same way (a benchmark's comparison).
 */
export async function startServe(
  args: string[] = [],
  options: { installDir?: string; program?: string } = {},
): Promise<Serve> {
  const reuse = options.installDir !== undefined;
  const installDir = options.installDir ?? mkdtempSync(join(tmpdir(), "volmar-serve-"));
  const program = options.program ?? "volmar-serve";
  const executable = join(installDir, program);
  if (!reuse) {
    copyFileSync(join(binDir, program), executable);
    // The live preview's worker is found beside the executable (absent from builds without Vulkan).
    if (existsSync(join(binDir, "volmar-preview"))) {
      copyFileSync(join(binDir, "volmar-preview"), join(installDir, "volmar-preview"));
    }
  }
  // The desktop's trash (where deleted projects go) lies inside the folder too.
  const env = { ...process.env, XDG_DATA_HOME: join(installDir, "data") };
  const child = spawn(executable, args, { stdio: ["ignore", "pipe", "inherit"], env });
  const url = await firstLine(child);
  const match = /^http:\/\/127\.0\.0\.1:(\d+)\/#token=([0-9a-f]+)$/.exec(url);
  if (!match) {
    child.kill();
    throw new Error(`${program} printed an unexpected first line: ${url}`);
  }
  const end = async (signal: NodeJS.Signals) => {
    if (child.exitCode !== null || child.signalCode !== null) return;
    const exited = new Promise((resolve) => child.once("exit", resolve));
    child.kill(signal);
    await exited;
  };
  return {
    url,
    origin: new URL(url).origin,
    port: Number(match[1]),
    token: match[2],
    installDir,
    pid: child.pid!,
    stop: async () => {
      await end("SIGTERM");
      if (!reuse) rmSync(installDir, { recursive: true, force: true });
    },
    kill: () => end("SIGKILL"),
  };
}

function firstLine(child: ChildProcess): Promise<string> {
  return new Promise((resolve, reject) => {
    const lines = createInterface({ input: child.stdout! });
    lines.once("line", (line) => resolve(line));
    child.once("exit", (code) =>
      reject(new Error(`volmar-serve exited with ${code} before printing its address`)),
    );
  });
}

/** Calls a command over the HTTP bridge as the page does; answers the parsed reply. */
export async function callBridge(
  serve: Serve,
  command: string,
  args: unknown = {},
): Promise<{ ok: boolean; value?: unknown; error?: string }> {
  // A connection of its own for each call: a kept-alive one may be closed by the server while
  // this process is busy between calls, and the next call on it fails ("other side closed").
  const body = JSON.stringify(args);
  const { status, text } = await new Promise<{ status: number; text: string }>((resolve, reject) => {
    const call = request(
      `${serve.origin}/bridge/${command}`,
      {
        method: "POST",
        agent: false,
        headers: {
          "Content-Type": "application/json",
          "Content-Length": Buffer.byteLength(body),
          "X-Volmar-Token": serve.token,
        },
      },
      (response) => {
        const chunks: Buffer[] = [];
        response.on("data", (chunk: Buffer) => chunks.push(chunk));
        response.on("end", () =>
          resolve({ status: response.statusCode ?? 0, text: Buffer.concat(chunks).toString() }),
        );
        response.on("error", reject);
      },
    );
    call.on("error", reject);
    call.end(body);
  });
  if (status !== 200) throw new Error(`bridge ${command}: HTTP ${status}`);
  return JSON.parse(text) as { ok: boolean; value?: unknown; error?: string };
}

export interface OpenedApp {
  readonly page: Page;
  /** Every request that failed or answered an HTTP error, as "<status or error> <url>". */
  readonly failures: string[];
  /** Paths (with query) of every response that arrived. */
  readonly loaded: string[];
}

/** Opens the served app in a new page and waits until its start-up has named the page. */
export async function openApp(browser: Browser, serve: Serve): Promise<OpenedApp> {
  const page = await browser.newPage();
  const failures: string[] = [];
  const loaded: string[] = [];
  page.on("requestfailed", (request) => failures.push(`${request.failure()?.errorText} ${request.url()}`));
  page.on("response", (response) => {
    const url = new URL(response.url());
    if (response.status() >= 400) failures.push(`${response.status()} ${url.href}`);
    else loaded.push(url.pathname + url.search);
  });
  page.on("pageerror", (error) => failures.push(`page error: ${error.message}`));
  await page.goto(serve.url);
  await page.waitForFunction(() => document.title === "Untitled — Volmar");
  await page.waitForLoadState("networkidle");
  return { page, failures, loaded };
}
