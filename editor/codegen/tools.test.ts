// Generated code checked by the real outside tools: every shader compiles with glslang's HLSL
// front end, the Rust files parse with rustfmt, and build.rs, compiled with rustc, finds and
// runs a fake dxc as Cargo would run it.

import { spawnSync, type SpawnSyncReturns } from "node:child_process";
import { chmodSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Task } from "../model/types";
import { emitBuildScript } from "./buildScript";
import { generateGoldenCases } from "./goldenCases";
import { emitTaskShader } from "./shader";

const work = mkdtempSync(join(tmpdir(), "volmar-codegen-"));
afterAll(() => rmSync(work, { recursive: true, force: true }));

function run(command: string, args: string[], options: { cwd?: string; env?: NodeJS.ProcessEnv } = {}) {
  const result: SpawnSyncReturns<string> = spawnSync(command, args, { encoding: "utf8", ...options });
  if (result.error)
    throw new Error(`${command} did not start (scripts/setup.sh installs it): ${result.error.message}`);
  return result;
}

function writeFile(path: string, content: string, mode = 0o644): string {
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, content);
  chmodSync(path, mode);
  return path;
}

function compileShader(path: string) {
  return run("glslangValidator", ["-D", "-S", "comp", "-e", "CSMain", "-V", path, "-o", `${path}.spv`]);
}

const goldenFiles = generateGoldenCases().flatMap(({ name, project }) =>
  project.files.map((file) => ({
    label: `${name}/${file.path}`,
    path: writeFile(join(work, "golden", name, file.path), file.content),
    generatedPath: file.path,
  })),
);

describe("glslang", () => {
  it.each(goldenFiles.filter((file) => file.generatedPath.endsWith(".hlsl")))(
    "compiles $label",
    ({ path }) => {
      const result = compileShader(path);
      expect(result.stdout).not.toMatch(/ERROR|Entry point not found/);
      expect(result.status).toBe(0);
    },
  );

  it("rejects a shader whose typed text was cleared", () => {
    const task = {
      name: "Broken",
      nodeGraph: {
        nodes: [{ id: "c", type: "make_color", data: { name: "Make Color", pinValues: { b: "" } } }],
        connections: [],
      },
    } as unknown as Task;
    const result = compileShader(writeFile(join(work, "broken.hlsl"), emitTaskShader(task)));
    expect(result.status).not.toBe(0);
    expect(result.stdout).toContain("ERROR");
  });
});

describe("rustfmt", () => {
  it.each(goldenFiles.filter((file) => file.generatedPath.endsWith(".rs")))("parses $label", ({ path }) => {
    const result = run("rustfmt", ["--edition", "2021", "--emit", "stdout", path]);
    expect(result.stderr).toBe("");
    expect(result.status).toBe(0);
  });
});

describe("build.rs", () => {
  const OUT_DIR = "/out";
  const MESSAGE_NOT_FOUND =
    "DXC compiler not found!\nMake sure you're compiling from Volmar, or set VOLMAR_HOME environment variable.";
  // Logs its arguments; fails the compile whose arguments contain $DXC_FAIL_ON; with
  // $DXC_UNSIGNED set, succeeds with the warning of a dxc that has no dxil.dll beside it.
  const FAKE_DXC = `#!/bin/sh
printf '%s\\n' "$0 $*" >> "$DXC_LOG"
if [ -n "$DXC_FAIL_ON" ]; then
  case "$*" in *"$DXC_FAIL_ON"*) echo "compile output"; echo "compile error" >&2; exit 1 ;; esac
fi
if [ -n "$DXC_UNSIGNED" ]; then
  echo "warning: DXIL.dll not found.  Resulting DXIL will not be signed for use in release environments." >&2
fi
exit 0
`;
  const SDK_BIN = "C:\\Program Files (x86)\\Windows Kits\\10\\bin";
  let binary = "";
  let scenario = 0;

  beforeAll(() => {
    const tasks = [{ name: "First" }, { name: "Second\nPass" }] as Task[];
    const source = writeFile(join(work, "build", "build.rs"), emitBuildScript(tasks));
    binary = join(work, "build", "build-script");
    const result = run("rustc", ["--edition", "2021", source, "-o", binary]);
    expect(result.stderr).toBe("");
    expect(result.status).toBe(0);
  }, 120_000);

  interface Layout {
    /** Files to create, relative to the scenario folder; dxc scripts are made executable. */
    dxc?: string[];
    /** Other files and directories (ending in "/"). */
    other?: string[];
    cwd?: string;
    volmarHome?: string;
    pathDir?: string;
    failOn?: string;
    unsigned?: boolean;
  }

  function runBuildScript(layout: Layout) {
    const root = join(work, `scenario-${++scenario}`);
    for (const file of layout.dxc ?? []) writeFile(join(root, file), FAKE_DXC, 0o755);
    for (const entry of layout.other ?? []) {
      if (entry.endsWith("/")) mkdirSync(join(root, entry), { recursive: true });
      else writeFile(join(root, entry), "not a program\n");
    }
    const cwd = join(root, layout.cwd ?? "project");
    mkdirSync(cwd, { recursive: true });
    const log = join(root, "dxc.log");
    writeFileSync(log, "");
    const env: NodeJS.ProcessEnv = {
      OUT_DIR,
      PATH: layout.pathDir ? join(root, layout.pathDir) : join(root, "empty-path"),
      DXC_LOG: log,
      DXC_FAIL_ON: layout.failOn ?? "",
      DXC_UNSIGNED: layout.unsigned ? "1" : "",
      ...(layout.volmarHome !== undefined && { VOLMAR_HOME: join(root, layout.volmarHome) }),
    };
    const result = run(binary, [], { cwd, env });
    return { ...result, root, calls: readFileSync(log, "utf8").split("\n").filter(Boolean) };
  }

  /** What the script prints after naming its dxc, and the compiles that dxc sees. */
  const compiles = (dxc: string) => ({
    stdout: [
      `cargo:warning=Compiling shaders/first.hlsl (cs_6_0) -> ${OUT_DIR}/first.cso`,
      "cargo:rerun-if-changed=shaders/first.hlsl",
      `cargo:warning=Compiling shaders/second_pass.hlsl (cs_6_0) -> ${OUT_DIR}/second_pass.cso`,
      "cargo:rerun-if-changed=shaders/second_pass.hlsl",
    ],
    calls: [
      `${dxc} -T cs_6_0 -E CSMain -Fo ${OUT_DIR}/first.cso -O3 -WX shaders/first.hlsl`,
      `${dxc} -T cs_6_0 -E CSMain -Fo ${OUT_DIR}/second_pass.cso -O3 -WX shaders/second_pass.hlsl`,
    ],
  });

  // [name, layout, the lines naming the dxc found, the path it runs as, extra calls before compiling]
  it.each<[string, Layout, (root: string) => string[], (root: string) => string, string[]?]>([
    [
      "VOLMAR_HOME's compiler first, even with dxc on the search path",
      {
        dxc: ["home/compiler/dxc.exe", "bin/dxc", "project/compiler/dxc.exe"],
        volmarHome: "home",
        pathDir: "bin",
      },
      (root) => [
        "cargo:warning=Found embedded DXC at VOLMAR_HOME",
        `cargo:warning=Using DXC: ${root}/home/compiler/dxc.exe`,
      ],
      (root) => `${root}/home/compiler/dxc.exe`,
    ],
    [
      "local copies when VOLMAR_HOME lacks the compiler",
      { dxc: ["project/compiler/dxc.exe", "bin/dxc"], other: ["home/"], volmarHome: "home", pathDir: "bin" },
      () => ["cargo:warning=Found local DXC: compiler/dxc.exe", "cargo:warning=Using DXC: compiler/dxc.exe"],
      () => "compiler/dxc.exe",
    ],
    [
      "the nearest parent's compiler folder before a farther one",
      { dxc: ["a/compiler/dxc.exe", "compiler/dxc.exe"], cwd: "a/project" },
      () => [
        "cargo:warning=Found local DXC: ../compiler/dxc.exe",
        "cargo:warning=Using DXC: ../compiler/dxc.exe",
      ],
      () => "../compiler/dxc.exe",
    ],
    [
      "dxc on the search path, tried with --version",
      { dxc: ["bin/dxc"], pathDir: "bin" },
      () => ["cargo:warning=Using DXC from system PATH", "cargo:warning=Using DXC: dxc"],
      (root) => `${root}/bin/dxc`,
      ["--version"],
    ],
    [
      "the Windows SDK, versions compared as text",
      { dxc: [`project/${SDK_BIN}/10.0.9999.0/x64/dxc.exe`, `project/${SDK_BIN}/10.0.22621.0/x64/dxc.exe`] },
      () => [
        "cargo:warning=Found DXC in Windows SDK",
        `cargo:warning=Using DXC: ${SDK_BIN}/10.0.9999.0/x64/dxc.exe`,
      ],
      () => `${SDK_BIN}/10.0.9999.0/x64/dxc.exe`,
    ],
    [
      "the Windows SDK, skipping files, other names and versions without dxc",
      {
        dxc: [
          `project/${SDK_BIN}/10.0.19041.0/x64/dxc.exe`,
          `project/${SDK_BIN}/10.0.22621.0/x64/dxc.exe`,
          `project/${SDK_BIN}/9.0/x64/dxc.exe`,
        ],
        other: [`project/${SDK_BIN}/10.0.99999.0/x64/`, `project/${SDK_BIN}/10.1`],
      },
      () => [
        "cargo:warning=Found DXC in Windows SDK",
        `cargo:warning=Using DXC: ${SDK_BIN}/10.0.22621.0/x64/dxc.exe`,
      ],
      () => `${SDK_BIN}/10.0.22621.0/x64/dxc.exe`,
    ],
  ])("finds %s", (_name, layout, found, runsAs, probes = []) => {
    const result = runBuildScript(layout);
    expect(result.status, result.stderr).toBe(0);
    const dxc = runsAs(result.root);
    const expected = compiles(dxc);
    expect(result.stdout.split("\n").filter(Boolean)).toEqual([...found(result.root), ...expected.stdout]);
    expect(result.calls).toEqual([...probes.map((args) => `${dxc} ${args}`), ...expected.calls]);
  });

  it("stops the build when no dxc exists anywhere", () => {
    const result = runBuildScript({ volmarHome: "home" });
    expect(result.status).toBe(101);
    expect(result.stderr).toContain(MESSAGE_NOT_FOUND);
    expect(result.stdout).toBe("");
  });

  it("stops at the first shader that fails, with dxc's output", () => {
    const result = runBuildScript({ dxc: ["bin/dxc"], pathDir: "bin", failOn: "first.hlsl" });
    expect(result.status).toBe(101);
    expect(result.stderr).toContain(
      'Failed to compile first shader: "Shader compilation failed:\\ncompile output\\n\\ncompile error\\n"',
    );
    expect(result.calls.filter((call) => call.includes("second_pass"))).toEqual([]);
  });

  it("stops at the first shader dxc could not sign, which Direct3D 12 would refuse", () => {
    const result = runBuildScript({ dxc: ["bin/dxc"], pathDir: "bin", unsigned: true });
    expect(result.status).toBe(101);
    expect(result.stderr).toContain(
      'Failed to compile first shader: "DXC could not sign the shader (dxil.dll must be next to dxc); Direct3D 12 refuses unsigned shaders:',
    );
    expect(result.stderr).toContain("Resulting DXIL will not be signed");
    expect(result.calls.filter((call) => call.includes("second_pass"))).toEqual([]);
  });

  it("stops when the dxc found cannot be started", () => {
    const result = runBuildScript({ other: ["home/compiler/dxc.exe"], volmarHome: "home" });
    expect(result.status).toBe(101);
    expect(result.stderr).toContain(
      'Failed to compile first shader: "Failed to execute DXC: Permission denied (os error 13)"',
    );
  });
});
