// Bridge round trips of browser mode (a benchmark, not a test: it prints and never fails).
// runBridgeBenchmark: list_projects on one kept-alive connection from Node, from Chromium's
// fetch in the editor's page (beside the same fetch from an idle page of the server and to a
// bare Node server, which show Chromium's own share), and from Node again while 64 slow
// clients trickle their headers.
// compareHttpServers: volmar-serve (cpp-httplib, a thread per connection) against
// volmar-serve-mhd (the same commands on libmicrohttpd's epoll loop), with the same clients.
// Median and p99 of CALLS round trips each (default 500). Run by scripts/bench-bridge.sh.

import { readFileSync } from "node:fs";
import { Agent, createServer, request } from "node:http";
import type { AddressInfo } from "node:net";
import { connect, type Socket } from "node:net";
import { loadavg } from "node:os";
import { launchChromium } from "./chromium";
import { startServe, type Serve } from "./harness";

const calls = Number(process.env.CALLS ?? 500);
const warmUp = 20; // calls left out: the first ones open the connection

function summary(times: number[]): string {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `median ${at(0.5).toFixed(3)} ms, p99 ${at(0.99).toFixed(3)} ms (${times.length} calls)`;
}

/** Round trips on one kept-alive connection; a call past `patience` ms counts as starved. */
async function keptAlive(
  serve: Serve,
  count = calls,
  patience = 10_000,
): Promise<{ times: number[]; starved: number }> {
  const agent = new Agent({ keepAlive: true, maxSockets: 1 });
  const call = () =>
    new Promise<void>((resolve, reject) => {
      const outgoing = request(
        {
          agent,
          host: "127.0.0.1",
          port: serve.port,
          method: "POST",
          path: "/bridge/list_projects",
          headers: { "Content-Type": "application/json", "X-Volmar-Token": serve.token },
          timeout: patience,
        },
        (incoming) => {
          incoming.resume();
          incoming.on("end", resolve);
        },
      );
      outgoing.on("timeout", () => outgoing.destroy(new Error("starved")));
      outgoing.on("error", reject);
      outgoing.end("{}");
    });
  const times: number[] = [];
  let starved = 0;
  for (let i = 0; i < count + warmUp; i++) {
    const start = performance.now();
    try {
      await call();
    } catch {
      starved++;
      continue;
    }
    if (i >= warmUp) times.push(performance.now() - start);
  }
  agent.destroy();
  return { times, starved };
}

/**
 * Round trips of the page's fetch; `url` is a page with the bridge's route beside it, measured
 * once `ready` (an expression) holds in it.
 */
async function fromChromium(url: string, token: string, ready: string): Promise<number[]> {
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForFunction(ready);
    return await page.evaluate(
      async ({ token, count, skip }) => {
        const times: number[] = [];
        for (let i = 0; i < count + skip; i++) {
          const start = performance.now();
          const response = await fetch("/bridge/list_projects", {
            method: "POST",
            headers: { "Content-Type": "application/json", "X-Volmar-Token": token },
            body: "{}",
          });
          await response.json();
          if (i >= skip) times.push(performance.now() - start);
        }
        return times;
      },
      { token, count: calls, skip: warmUp },
    );
  } finally {
    await browser.close();
  }
}

/**
 * The same page fetches from a bare Node server that answers at once: what Chromium's own path
 * costs on this machine, beside which the figure for volmar-serve is read.
 */
async function fromChromiumToBareServer(): Promise<number[]> {
  const server = createServer((incoming, outgoing) => {
    incoming.resume();
    incoming.on("end", () => {
      if (incoming.method === "GET") return outgoing.end("<title>bare</title>");
      outgoing.setHeader("Content-Type", "application/json");
      outgoing.end('{"ok":true,"value":[]}');
    });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  try {
    const { port } = server.address() as AddressInfo;
    return await fromChromium(`http://127.0.0.1:${port}/`, "", 'document.readyState === "complete"');
  } finally {
    server.close();
  }
}

/**
 * `trickling` clients that send a request's header lines one per second and never finish it,
 * and `idle` ones that connect and send nothing, attached while `measure` runs.
 */
async function withSlowClients<T>(
  serve: Serve,
  trickling: number,
  idle: number,
  measure: () => Promise<T>,
): Promise<T> {
  const sockets: Socket[] = [];
  const open = () => {
    const socket = connect(serve.port, "127.0.0.1");
    socket.on("error", () => {});
    sockets.push(socket);
    return socket;
  };
  const slow = Array.from({ length: trickling }, () => {
    const socket = open();
    socket.write(`GET / HTTP/1.1\r\nHost: 127.0.0.1:${serve.port}\r\n`);
    return socket;
  });
  for (let i = 0; i < idle; i++) open();
  const trickle = setInterval(() => slow.forEach((socket) => socket.write("X: y\r\n")), 1000);
  await new Promise((resolve) => setTimeout(resolve, 500)); // all of them connected and read from
  try {
    return await measure();
  } finally {
    clearInterval(trickle);
    sockets.forEach((socket) => socket.destroy());
  }
}

/** The server's threads and resident memory, from /proc. */
function footprint(serve: Serve): string {
  const status = readFileSync(`/proc/${serve.pid}/status`, "utf8");
  const field = (name: string) => new RegExp(`^${name}:\\s*(\\d+)`, "m").exec(status)?.[1];
  return `${field("Threads")} threads, ${(Number(field("VmRSS")) / 1024).toFixed(1)} MiB resident`;
}

function printLoad(): void {
  console.log(
    `load average while measuring: ${loadavg()
      .map((v) => v.toFixed(2))
      .join(" ")}`,
  );
}

export async function runBridgeBenchmark(): Promise<void> {
  const serve = await startServe();
  try {
    console.log(`kept-alive connection (Node): ${summary((await keptAlive(serve)).times)}`);
    const inEditor = await fromChromium(serve.url, serve.token, 'document.title === "Untitled — Volmar"');
    console.log(`Chromium fetch in the editor's page: ${summary(inEditor)}`);
    // An image of the server shown as a page of its own: the same origin without the editor's work.
    const idle = await fromChromium(
      `${serve.origin}/Small.png`,
      serve.token,
      'document.readyState === "complete"',
    );
    console.log(`the same fetch from an idle page of volmar-serve: ${summary(idle)}`);
    console.log(`the same fetch to a bare Node server: ${summary(await fromChromiumToBareServer())}`);
    const slow = await withSlowClients(serve, 64, 0, () => keptAlive(serve));
    console.log(`with 64 slow clients attached: ${summary(slow.times)}`);
  } finally {
    await serve.stop();
  }
  printLoad();
}

export async function compareHttpServers(): Promise<void> {
  for (const program of ["volmar-serve", "volmar-serve-mhd"]) {
    const serve = await startServe([], { program });
    try {
      console.log(`${program}, alone: ${summary((await keptAlive(serve)).times)}; ${footprint(serve)}`);
      const measured = async (count?: number, patience?: number) => ({
        ...(await keptAlive(serve, count, patience)),
        footprint: footprint(serve),
      });
      const slow = await withSlowClients(serve, 32, 32, () => measured());
      console.log(`${program}, 32 trickling + 32 idle clients: ${summary(slow.times)}; ${slow.footprint}`);
      // Past volmar-serve's 512 connection threads: a call waiting 2 s counts as starved.
      const flood = await withSlowClients(serve, 600, 0, () => measured(30, 2000));
      console.log(
        `${program}, 600 trickling clients: ${flood.times.length ? summary(flood.times) : "no call answered"}, ` +
          `${flood.starved} of ${30 + warmUp} calls starved; ${flood.footprint}`,
      );
    } finally {
      await serve.stop();
    }
  }
  printLoad();
}
