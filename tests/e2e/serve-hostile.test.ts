// volmar-serve under hostile and malformed requests, spoken byte for byte over raw sockets: every
// request is refused or answered with the right status, and the server stays up for the next.

import { connect, type Socket } from "node:net";
import { gzipSync } from "node:zlib";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { callBridge, startServe, type Serve } from "./harness";

interface Reply {
  status: number; // 0 when the server closed the connection without answering
  head: string;
  body: string;
}

/** Reads one response (or the server's close) from `socket`. */
function readReply(socket: Socket, timeoutMs = 30_000): Promise<Reply> {
  return new Promise((resolve, reject) => {
    let received = Buffer.alloc(0);
    const timer = setTimeout(() => finish(new Error("no answer in time")), timeoutMs);
    const finish = (error?: Error) => {
      clearTimeout(timer);
      socket.removeListener("data", onData);
      socket.removeListener("close", onClose);
      if (error) return reject(error);
      const text = received.toString("latin1");
      const end = text.indexOf("\r\n\r\n");
      const head = end < 0 ? text : text.slice(0, end);
      const status = Number(/^HTTP\/1\.[01] (\d{3})/.exec(head)?.[1] ?? 0);
      resolve({ status, head, body: end < 0 ? "" : received.subarray(end + 4).toString() });
    };
    const onData = (chunk: Buffer) => {
      received = Buffer.concat([received, chunk]);
      // An interim "100 Continue" precedes the answer.
      const interim = /^HTTP\/1\.1 1\d\d [^\r]*\r\n\r\n/.exec(received.toString("latin1"));
      if (interim) received = received.subarray(interim[0].length);
      const text = received.toString("latin1");
      const end = text.indexOf("\r\n\r\n");
      if (end < 0) return;
      const length = Number(/\r\ncontent-length: *(\d+)/i.exec(text.slice(0, end))?.[1] ?? 0);
      if (received.length >= end + 4 + length) finish();
    };
    const onClose = () => finish();
    socket.on("data", onData);
    socket.on("close", onClose);
    socket.on("error", () => {}); // a reset after a refusal is expected; the close follows
  });
}

function open(serve: Serve): Promise<Socket> {
  return new Promise((resolve, reject) => {
    const socket = connect(serve.port, "127.0.0.1", () => resolve(socket));
    socket.once("error", reject);
  });
}

/** Sends raw bytes on a fresh connection and answers the reply. */
async function exchange(serve: Serve, bytes: Buffer | string): Promise<Reply> {
  const socket = await open(serve);
  try {
    const reply = readReply(socket);
    socket.write(bytes);
    return await reply;
  } finally {
    socket.destroy();
  }
}

let serve: Serve;
beforeAll(async () => {
  serve = await startServe();
});
afterAll(async () => {
  await serve?.stop();
});

type Headers = Record<string, string | string[] | null>;

/** A request as bytes; `null` leaves out a default header. */
function raw(
  method: string,
  path: string,
  headers: Record<string, string | string[] | null>,
  body: Buffer | string = "",
) {
  const all: Record<string, string | string[] | null> = {
    Host: `127.0.0.1:${serve.port}`,
    ...headers,
  };
  let text = `${method} ${path} HTTP/1.1\r\n`;
  for (const [name, value] of Object.entries(all)) {
    if (value === null) continue;
    for (const one of Array.isArray(value) ? value : [value]) text += `${name}: ${one}\r\n`;
  }
  return Buffer.concat([Buffer.from(text + "\r\n", "latin1"), Buffer.from(body)]);
}

function bridge(command: string, body: Buffer | string, headers: Headers = {}, method = "POST") {
  const bytes = Buffer.from(body);
  return raw(
    method,
    `/bridge/${command}`,
    {
      "Content-Type": "application/json",
      "X-Volmar-Token": serve.token,
      "Content-Length": String(bytes.length),
      ...headers,
    },
    bytes,
  );
}

function chunked(...chunks: string[]) {
  return (
    chunks.map((chunk) => `${Buffer.byteLength(chunk).toString(16)}\r\n${chunk}\r\n`).join("") + "0\r\n\r\n"
  );
}

function nested(depth: number) {
  return "[".repeat(depth) + "]".repeat(depth);
}

function manyKeys(count: number) {
  const parts: string[] = [];
  for (let i = 0; i < count; i++) parts.push(`"k${i}":0`);
  return `{${parts.join(",")}}`;
}

// [what, request bytes (built once the server runs), expected status, expected bridge answer]
type Case = [string, () => Buffer, number, unknown?];
const ok = (value: unknown) => ({ ok: true, value });
const failed = (error: string) => ({ ok: false, error });
const port = () => serve.port;

const cases: Case[] = [
  // Who may call: host, origin, token
  ["no Host", () => bridge("list_projects", "{}", { Host: null }), 403],
  [
    "two Host headers",
    () => bridge("list_projects", "{}", { Host: [`127.0.0.1:${port()}`, "evil.example"] }),
    403,
  ],
  ["a foreign Host", () => bridge("list_projects", "{}", { Host: "evil.example" }), 403],
  ["its address without the port", () => bridge("list_projects", "{}", { Host: "127.0.0.1" }), 403],
  [
    "its port behind a user part",
    () => bridge("list_projects", "{}", { Host: `evil@127.0.0.1:${port()}` }),
    403,
  ],
  [
    "its host with a trailing dot",
    () => bridge("list_projects", "{}", { Host: `localhost.:${port()}` }),
    403,
  ],
  ["its host in capitals", () => bridge("list_projects", "{}", { Host: `LOCALHOST:${port()}` }), 200, ok([])],
  ["a foreign Origin", () => bridge("list_projects", "{}", { Origin: "http://evil.example" }), 403],
  [
    "an https Origin of its own address",
    () => bridge("list_projects", "{}", { Origin: `https://127.0.0.1:${port()}` }),
    403,
  ],
  [
    "an Origin with a path",
    () => bridge("list_projects", "{}", { Origin: `http://127.0.0.1:${port()}/x` }),
    403,
  ],
  ["the null Origin", () => bridge("list_projects", "{}", { Origin: "null" }), 403],
  [
    "its own localhost Origin",
    () => bridge("list_projects", "{}", { Origin: `http://localhost:${port()}` }),
    200,
    ok([]),
  ],
  ["no token", () => bridge("list_projects", "{}", { "X-Volmar-Token": null }), 403],
  ["an empty token", () => bridge("list_projects", "{}", { "X-Volmar-Token": "" }), 403],
  [
    "the token in capitals",
    () => bridge("list_projects", "{}", { "X-Volmar-Token": serve.token.toUpperCase() }),
    403,
  ],
  [
    "the token and one more character",
    () => bridge("list_projects", "{}", { "X-Volmar-Token": serve.token + "0" }),
    403,
  ],
  [
    "the token in the query instead",
    () =>
      raw(
        "POST",
        `/bridge/list_projects?token=${serve.token}`,
        { "Content-Type": "application/json", "Content-Length": "2" },
        "{}",
      ),
    403,
  ],
  ["a foreign Host on the page", () => raw("GET", "/", { Host: "evil.example" }), 403],

  // Methods
  ["GET of a command", () => bridge("list_projects", "", {}, "GET"), 405],
  ["HEAD of a command", () => bridge("list_projects", "", {}, "HEAD"), 405],
  ["PUT of a command", () => bridge("list_projects", "{}", {}, "PUT"), 405],
  ["DELETE of a command", () => bridge("list_projects", "{}", {}, "DELETE"), 405],
  ["PATCH of a command", () => bridge("list_projects", "{}", {}, "PATCH"), 405],
  [
    "an OPTIONS preflight",
    () =>
      raw("OPTIONS", "/bridge/list_projects", {
        Origin: "http://evil.example",
        "Access-Control-Request-Method": "POST",
      }),
    403,
  ],
  [
    "POST to the page",
    () => raw("POST", "/", { "Content-Type": "application/json", "Content-Length": "2" }, "{}"),
    405,
  ],
  ["POST to an asset", () => raw("POST", "/index.html", { "Content-Length": "0" }), 405],
  ["an unknown method", () => raw("BREW", "/", {}), 400],
  [
    "POST with an absolute address",
    () =>
      raw(
        "POST",
        `http://evil.example/bridge/list_projects`,
        { "Content-Type": "application/json", "X-Volmar-Token": serve.token, "Content-Length": "2" },
        "{}",
      ),
    405,
  ],

  // Content types
  ["a text body", () => bridge("list_projects", "{}", { "Content-Type": "text/plain" }), 415],
  ["no content type", () => bridge("list_projects", "{}", { "Content-Type": null }), 415],
  [
    "a form body",
    () => bridge("list_projects", "a=1", { "Content-Type": "application/x-www-form-urlencoded" }),
    415,
  ],
  [
    "a multipart body",
    () => bridge("list_projects", "--b--", { "Content-Type": "multipart/form-data; boundary=b" }),
    415,
  ],
  [
    "a JSON look-alike type",
    () => bridge("list_projects", "{}", { "Content-Type": "application/jsonp" }),
    415,
  ],
  [
    "JSON in capitals with a charset",
    () => bridge("list_projects", "{}", { "Content-Type": "APPLICATION/JSON; charset=utf-8" }),
    200,
    ok([]),
  ],

  // Body framing and size
  ["a gzip body", () => bridge("list_projects", gzipSync("{}"), { "Content-Encoding": "gzip" }), 415],
  ["a brotli body", () => bridge("list_projects", "x", { "Content-Encoding": "br" }), 415],
  [
    "a gzip bomb to the page",
    () =>
      raw(
        "GET",
        "/",
        { "Content-Encoding": "gzip", "Content-Length": "40" },
        gzipSync(Buffer.alloc(1 << 20)).subarray(0, 40),
      ),
    415,
  ],
  ["a body sent with GET of the page", () => raw("GET", "/", { "Content-Length": "5" }, "hello"), 413],
  [
    "a chunked body sent to the page",
    () => raw("GET", "/index.html", { "Transfer-Encoding": "chunked" }, chunked("x".repeat(1000))),
    413,
  ],
  [
    "a chunked body sent to an unknown path",
    () => raw("GET", "/nothing", { "Transfer-Encoding": "chunked" }, chunked("x")),
    413,
  ],
  [
    "a declared body past the cap",
    () => bridge("list_projects", "", { "Content-Length": String(64 * 1024 * 1024 + 1) }),
    413,
  ],
  [
    "a declared length of 2^64",
    () => bridge("list_projects", "", { "Content-Length": "18446744073709551616" }),
    400,
  ],
  ["a negative length", () => bridge("list_projects", "", { "Content-Length": "-1" }), 400],
  ["a length that is not a number", () => bridge("list_projects", "", { "Content-Length": "1e3" }), 400],
  ["two lengths", () => bridge("list_projects", "{}", { "Content-Length": ["2", "2"] }), 400],
  [
    "a length and chunks together",
    () => bridge("list_projects", chunked("{}"), { "Transfer-Encoding": "chunked" }),
    400,
  ],
  [
    "an unknown transfer coding",
    () => bridge("list_projects", "{}", { "Transfer-Encoding": "gzip, chunked", "Content-Length": null }),
    501,
  ],
  [
    "a chunked command",
    () =>
      bridge("list_projects", chunked("{", "}"), { "Transfer-Encoding": "chunked", "Content-Length": null }),
    200,
    ok([]),
  ],
  [
    "chunks of a bad size",
    () =>
      bridge("list_projects", "zz\r\n{}\r\n0\r\n\r\n", {
        "Transfer-Encoding": "chunked",
        "Content-Length": null,
      }),
    400,
  ],
  ["a command without a body", () => bridge("list_projects", "", { "Content-Length": null }), 200, ok([])],
  ["Expect: 100-continue", () => bridge("list_projects", "{}", { Expect: "100-continue" }), 200, ok([])],

  // JSON
  ["a body that is not JSON", () => bridge("list_projects", "{oops"), 400],
  ["trailing bytes after the JSON", () => bridge("list_projects", "{} {}"), 400],
  [
    "invalid UTF-8 in a string",
    () => bridge("load_project", Buffer.from([0x7b, 0x22, 0x61, 0x22, 0x3a, 0x22, 0xff, 0x22, 0x7d])),
    400,
  ],
  ["nesting 100,000 deep", () => bridge("list_projects", `{"a":${nested(100_000)}}`), 413],
  ["nesting just under the limit", () => bridge("list_projects", `{"a":${nested(62)}}`), 200, ok([])],
  ["an object of 1,000,000 keys", () => bridge("list_projects", manyKeys(1_000_000)), 413],
  [
    "an array for the arguments",
    () => bridge("list_projects", "[]"),
    200,
    failed("Invalid arguments for list_projects: expected an object, not array"),
  ],
  ["null for the arguments", () => bridge("list_projects", "null"), 200, ok([])],
  ["an unknown command", () => bridge("drop_tables", "{}"), 200, failed("Unknown command: drop_tables")],
  [
    "a name of the wrong type",
    () => bridge("load_project", '{"projectName":1}'),
    200,
    failed("Invalid arguments for load_project: 'projectName' must be a string, not number"),
  ],
  [
    "a project record without a key",
    () => bridge("save_project", '{"projectData":{"name":"a"}}'),
    200,
    failed("Invalid arguments for save_project: missing key 'projectData.nodes'"),
  ],
  [
    "a repeated key (the last counts)",
    () => bridge("load_project", '{"projectName":"x","projectName":".."}'),
    200,
    failed("Project '..' not found"),
  ],
  [
    "a file path leaving its folder",
    () =>
      bridge(
        "compile_project",
        '{"projectName":"a","files":[{"path":"../x","content":""}],"outputDir":"/tmp"}',
      ),
    200,
    failed("Invalid file path: ../x"),
  ],
  [
    "a NUL inside the output folder",
    () => bridge("compile_project", '{"projectName":"a","files":[],"outputDir":"/tmp/\u00e9\\u0000x"}'),
    200,
    failed("Invalid output folder (it holds a NUL character): /tmp/\u00e9\\0x"),
  ],
  [
    "a relative output folder",
    () => bridge("compile_project", '{"projectName":"a","files":[],"outputDir":"out"}'),
    200,
    failed("The output folder must be an absolute path: out"),
  ],
  [
    "a NUL inside a program's path",
    () => bridge("launch_app", '{"exePath":"/bin/true\\u0000x"}'),
    200,
    failed("Invalid executable path (it holds a NUL character): /bin/true\\0x"),
  ],
  [
    "a file to show as a folder",
    () => bridge("open_directory", '{"path":"/etc/passwd"}'),
    200,
    failed("Not a directory: /etc/passwd"),
  ],
  [
    "a relative folder to show",
    () => bridge("open_directory", '{"path":"."}'),
    200,
    failed("The folder path must be an absolute path: ."),
  ],
  [
    "a width past the signed range",
    () => bridge("preview_shader", '{"hlsl":"x","width":9223372036854775808,"height":1}'),
    200,
    failed(
      "Invalid arguments for preview_shader: 'width' must be between 1 and 4096, not 9223372036854775808",
    ),
  ],
  [
    "a cancel of a build that never started",
    () => bridge("cancel_build", '{"buildId":"junk"}'),
    200,
    failed("No build with id junk"),
  ],

  // Request line, paths, headers
  ["an empty command name", () => bridge("", "{}"), 404],
  ["a command with an encoded slash", () => bridge("list%2Fprojects", "{}"), 404],
  ["a path below a command", () => bridge("list_projects/x", "{}"), 404],
  [
    "a garbage request line",
    () => Buffer.from(`\x00\x01 nonsense\r\nHost: 127.0.0.1:${port()}\r\n\r\n`),
    400,
  ],
  ["a request line of 10,000 bytes", () => raw("GET", "/" + "a".repeat(10_000), {}), 414],
  ["a header line of 10,000 bytes", () => raw("GET", "/", { "X-Long": "a".repeat(10_000) }), 400],
  ["HTTP/1.0", () => Buffer.from(`GET / HTTP/1.0\r\nHost: 127.0.0.1:${port()}\r\n\r\n`), 200],
];

describe("hostile requests", () => {
  it.each(cases)("%s answers %i", async (_, request, status, answer) => {
    const reply = await exchange(serve, request());
    expect(reply.status).toBe(status);
    expect(reply.head).not.toMatch(/\r\naccess-control-/i);
    if (answer !== undefined) expect(JSON.parse(reply.body)).toEqual(answer);
  });

  it.each([
    ["a path leaving the asset folder", "/../../../etc/passwd"],
    ["an encoded path leaving it", "/%2e%2e/%2e%2e/etc/passwd"],
    ["a NUL in the path", "/index.html%00.png"],
  ])("%s is answered with the page, never a file outside it", async (_, path) => {
    const reply = await exchange(serve, raw("GET", path, {}));
    expect(reply.status).toBe(200);
    expect(reply.body).toMatch(/^<!doctype html>/i);
  });

  it("a chunked body past the cap is cut off with 413 and nothing kept", async () => {
    const socket = await open(serve);
    const reply = readReply(socket, 30_000);
    socket.write(
      raw("POST", "/bridge/list_projects", {
        "Content-Type": "application/json",
        "X-Volmar-Token": serve.token,
        "Transfer-Encoding": "chunked",
      }),
    );
    const chunk = `100000\r\n${" ".repeat(0x100000)}\r\n`;
    for (let sent = 0; sent <= 64 && !socket.destroyed; sent++) {
      if (!socket.write(chunk))
        await new Promise((resolve) => socket.once("drain", resolve).once("close", resolve));
    }
    expect((await reply).status).toBe(413);
    socket.destroy();
  });

  it("is still serving after all of the above", async () => {
    await expect(callBridge(serve, "list_projects")).resolves.toEqual({ ok: true, value: [] });
  });
});

describe("slow and idle clients", () => {
  it("answer a client with the token while 64 others trickle their headers and 64 sit idle", async () => {
    const others: Socket[] = [];
    const trickle: NodeJS.Timeout[] = [];
    try {
      for (let i = 0; i < 64; i++) {
        const trickler = await open(serve);
        trickler.on("error", () => {});
        trickler.write(`GET / HTTP/1.1\r\nHost: 127.0.0.1:${serve.port}\r\n`);
        trickle.push(setInterval(() => trickler.write("X: y\r\n"), 1000));
        const idle = await open(serve);
        idle.on("error", () => {});
        others.push(trickler, idle);
      }
      await expect(callBridge(serve, "list_projects")).resolves.toEqual({ ok: true, value: [] });
    } finally {
      trickle.forEach(clearInterval);
      others.forEach((socket) => socket.destroy());
    }
  });
});

describe("long polls", () => {
  it("600 at once for builds that never started are all refused and keep no entry", async () => {
    const polls = Array.from({ length: 600 }, (_, i) =>
      exchange(serve, bridge("build_events", `{"buildId":"junk-${i}","from":0}`)),
    );
    await expect(callBridge(serve, "list_projects")).resolves.toEqual({ ok: true, value: [] });
    const replies = await Promise.all(polls);
    replies.forEach((reply, i) =>
      expect(JSON.parse(reply.body)).toEqual(failed(`No build with id junk-${i}`)),
    );
    await expect(callBridge(serve, "cancel_build", { buildId: "junk-0" })).resolves.toEqual(
      failed("No build with id junk-0"),
    );
  });
});

describe("--port 80", () => {
  it("accepts the Host and Origin browsers send for the default port", async (context) => {
    const fixed = await startServe(["--port", "80"]).catch(() => undefined);
    if (!fixed) return context.skip(); // port 80 needs privileges or is taken
    try {
      const request = raw(
        "POST",
        "/bridge/list_projects",
        {
          Host: "127.0.0.1",
          Origin: "http://127.0.0.1",
          "Content-Type": "application/json",
          "X-Volmar-Token": fixed.token,
          "Content-Length": "2",
        },
        "{}",
      );
      const reply = await exchange(fixed, request);
      expect(reply.status).toBe(200);
      expect((await exchange(fixed, raw("GET", "/", { Host: "localhost" }))).status).toBe(200);
    } finally {
      await fixed.stop();
    }
  });
});
