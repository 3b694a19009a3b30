// volmar-serve's HTTP face, spoken to directly: who may call the bridge, and how.

import { createServer, request } from "node:http";
import type { AddressInfo } from "node:net";
import { spawnSync } from "node:child_process";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { binDir, startServe, type Serve } from "./harness";

interface Reply {
  status: number;
  headers: Record<string, string | string[] | undefined>;
  body: string;
}

// node:http, unlike fetch, lets a test send any Host and Origin.
function send(
  serve: Serve,
  method: string,
  path: string,
  headers: Record<string, string>,
  body = "",
): Promise<Reply> {
  return new Promise((resolve, reject) => {
    const outgoing = request({ host: "127.0.0.1", port: serve.port, method, path, headers }, (incoming) => {
      const chunks: Buffer[] = [];
      incoming.on("data", (chunk: Buffer) => chunks.push(chunk));
      incoming.on("end", () =>
        resolve({
          status: incoming.statusCode ?? 0,
          headers: incoming.headers,
          body: Buffer.concat(chunks).toString(),
        }),
      );
    });
    outgoing.on("error", reject);
    outgoing.end(body);
  });
}

let serve: Serve;
beforeAll(async () => {
  serve = await startServe();
});
afterAll(async () => {
  await serve?.stop();
});

function bridgeHeaders(overrides: Record<string, string> = {}): Record<string, string> {
  return {
    Host: `127.0.0.1:${serve.port}`,
    "Content-Type": "application/json",
    "X-Volmar-Token": serve.token,
    ...overrides,
  };
}

describe("POST /bridge/<command>", () => {
  const cases: [string, (serve: Serve) => Record<string, string>, number][] = [
    ["the right token, host and origin", () => ({}), 200],
    ["the localhost form of its host", (s) => ({ Host: `localhost:${s.port}` }), 200],
    ["its own origin", (s) => ({ Origin: s.origin }), 200],
    [
      "a JSON content type with a charset",
      () => ({ "Content-Type": "application/json; charset=utf-8" }),
      200,
    ],
    // Answers go out uncompressed: compressing over loopback costs more than it saves.
    ["a client that accepts compressed answers", () => ({ "Accept-Encoding": "gzip, deflate, br" }), 200],
    ["no token", () => ({ "X-Volmar-Token": "" }), 403],
    ["a wrong token", () => ({ "X-Volmar-Token": "0".repeat(64) }), 403],
    ["a token one character short", (s) => ({ "X-Volmar-Token": s.token.slice(0, -1) }), 403],
    ["a foreign host", () => ({ Host: "evil.example" }), 403],
    ["its port on another host name", (s) => ({ Host: `evil.example:${s.port}` }), 403],
    ["a foreign origin", () => ({ Origin: "http://evil.example" }), 403],
    ["the null origin", () => ({ Origin: "null" }), 403],
    ["a text body", () => ({ "Content-Type": "text/plain" }), 415],
  ];
  it.each(cases)("with %s answers %i", async (_, overrides, status) => {
    const reply = await send(serve, "POST", "/bridge/list_projects", bridgeHeaders(overrides(serve)), "{}");
    expect(reply.status).toBe(status);
    if (status === 200) expect(JSON.parse(reply.body)).toEqual({ ok: true, value: [] });
  });

  it("answers a command's failure as ok:false with exactly its message", async () => {
    const reply = await send(serve, "POST", "/bridge/load_project", bridgeHeaders(), '{"projectName":".."}');
    expect(reply.status).toBe(200);
    expect(JSON.parse(reply.body)).toEqual({ ok: false, error: "Project '..' not found" });
  });

  it("refuses other methods and bodies that are not JSON", async () => {
    expect((await send(serve, "GET", "/bridge/list_projects", bridgeHeaders())).status).toBe(405);
    expect((await send(serve, "POST", "/bridge/list_projects", bridgeHeaders(), "{oops")).status).toBe(400);
  });

  it("sends no CORS headers", async () => {
    const reply = await send(
      serve,
      "POST",
      "/bridge/list_projects",
      bridgeHeaders({ Origin: serve.origin }),
      "{}",
    );
    expect(Object.keys(reply.headers).filter((name) => name.startsWith("access-control-"))).toEqual([]);
  });
});

describe("a command's bytes (a preview's pixels)", () => {
  const hlsl = `RWTexture2D<float4> outputBuffer : register(u0);
[numthreads(8, 8, 1)]
void CSMain(uint3 id : SV_DispatchThreadID) { outputBuffer[id.xy] = float4(1.0, 0.0, 1.0, 1.0); }`;
  const call = (command: string, args: object, accept?: string) =>
    fetch(`${serve.origin}/bridge/${command}`, {
      method: "POST",
      headers: {
        "Content-Type": "application/json",
        "X-Volmar-Token": serve.token,
        ...(accept && { Accept: accept }),
      },
      body: JSON.stringify(args),
    });

  it("are the body for a client that asks for them, the rest of the value in a header; base64 in JSON otherwise", async () => {
    const args = { hlsl, width: 2, height: 1 };
    const asked = await call("preview_shader", args, "application/json;q=0.5, Application/Octet-Stream");
    expect(asked.headers.get("Content-Type")).toBe("application/octet-stream");
    expect(JSON.parse(asked.headers.get("X-Volmar-Value") ?? "")).toEqual({ width: 2, height: 1 });
    const bytes = Buffer.from(await asked.arrayBuffer());
    expect([...bytes]).toEqual([255, 0, 255, 255, 255, 0, 255, 255]);
    const text = await call("preview_shader", args);
    expect(text.headers.get("Content-Type")).toBe("application/json");
    expect(await text.json()).toEqual({
      ok: true,
      value: { width: 2, height: 1, rgba: bytes.toString("base64") },
    });
  });

  it.each([
    ["a preview that fails", "preview_shader", { hlsl: "not a shader", width: 1, height: 1 }, false],
    ["a command without bytes", "list_projects", {}, true],
  ])("%s answers JSON to a client that asks for bytes", async (_, command, args, ok) => {
    const reply = await call(command, args, "application/octet-stream");
    expect(reply.headers.get("Content-Type")).toBe("application/json");
    expect(reply.headers.get("X-Volmar-Value")).toBeNull();
    expect(((await reply.json()) as { ok: boolean }).ok).toBe(ok);
  });
});

describe("the page", () => {
  it("is served with its content type and the app-only content security policy", async () => {
    const reply = await send(serve, "GET", "/", { Host: `127.0.0.1:${serve.port}` });
    expect(reply.status).toBe(200);
    expect(reply.headers["content-type"]).toMatch(/^text\/html/);
    const policy = reply.headers["content-security-policy"] as string;
    expect(policy).toMatch(/^default-src 'self';.* form-action 'none'; frame-ancestors 'none'$/);
    // The page repeats it in a meta tag, where frame-ancestors has no effect and is left out.
    const meta = /<meta\s+http-equiv="Content-Security-Policy"\s+content="([^"]*)"/.exec(reply.body)?.[1];
    expect(meta).toBe(policy.replace("; frame-ancestors 'none'", ""));
  });

  it("is not served to a foreign host", async () => {
    expect((await send(serve, "GET", "/", { Host: "evil.example" })).status).toBe(403);
  });
});

describe("launch", () => {
  it("draws a new token each time", async () => {
    const second = await startServe();
    try {
      expect(second.token).toMatch(/^[0-9a-f]{64}$/);
      expect(second.token).not.toBe(serve.token);
    } finally {
      await second.stop();
    }
  });

  it("takes --port N and nothing else", async () => {
    const port = await freePort();
    const fixed = await startServe(["--port", String(port)]);
    expect(fixed.port).toBe(port);
    await fixed.stop();
    for (const args of [
      ["--verbose"],
      ["--port"],
      ["--port", "http"],
      ["--port", "70000"],
      ["--port", "1", "x"],
    ]) {
      const run = spawnSync(join(binDir, "volmar-serve"), args, { encoding: "utf8", timeout: 60_000 });
      expect({ args, status: run.status, stderr: run.stderr }).toEqual({
        args,
        status: 2,
        stderr: "usage: volmar-serve [--port N]\n",
      });
    }
  });
});

/** A loopback port nothing listens on now: the system's pick, released again. */
async function freePort(): Promise<number> {
  const probe = createServer();
  await new Promise<void>((resolve) => probe.listen(0, "127.0.0.1", resolve));
  const { port } = probe.address() as AddressInfo;
  await new Promise((resolve) => probe.close(resolve));
  return port;
}
