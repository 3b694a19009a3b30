// Type-checks generated projects with `cargo check --offline` against the stand-in crates under
// tests/cargo-stand-ins, which declare what the program uses of windows 0.58, winit 0.30 and
// raw-window-handle 0.6 with their published signatures. Test support: the generator never
// imports it.

import { spawnSync } from "node:child_process";
import { appendFileSync, chmodSync, mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import type { ProjectFile } from "./project";

const STAND_INS = join(import.meta.dirname, "..", "..", "tests", "cargo-stand-ins");

// Lets the generated build.rs run as Cargo runs it: it finds this dxc through VOLMAR_HOME and
// gets an empty shader object for every compile, for main.rs to embed.
const FAKE_DXC = `#!/bin/sh
while [ $# -gt 0 ]; do
  if [ "$1" = "-Fo" ]; then : > "$2"; fi
  shift
done
`;

export interface CargoCheckResult {
  ok: boolean;
  /** Cargo's standard error: the compiler's messages. */
  output: string;
}

/**
 * Projects checked in one folder share one target directory, so the stand-ins compile once.
 * Each check writes the project into a fresh sub-folder.
 */
export class CargoCheckFolder {
  private projects = 0;
  private readonly home: string;

  constructor(private readonly root: string) {
    this.home = join(root, "volmar-home");
    const dxc = join(this.home, "compiler", "dxc.exe");
    mkdirSync(dirname(dxc), { recursive: true });
    writeFileSync(dxc, FAKE_DXC);
    chmodSync(dxc, 0o755);
  }

  /**
   * Writes the files and type-checks them; warnings in the project's own code are errors. The
   * debug profile checks the most code (the debug layer's set-up too); `release` checks what
   * the host publishes.
   */
  check(files: readonly ProjectFile[], profile: "debug" | "release" = "debug"): CargoCheckResult {
    const dir = join(this.root, `project-${++this.projects}`);
    for (const { path, content } of files) {
      mkdirSync(dirname(join(dir, path)), { recursive: true });
      writeFileSync(join(dir, path), content);
    }
    // Only this copy is pointed at the stand-ins; the generated manifest stays as it is.
    appendFileSync(
      join(dir, "Cargo.toml"),
      "\n[patch.crates-io]\n" +
        ["windows", "winit", "raw-window-handle"]
          .map((crate) => `${crate} = { path = ${JSON.stringify(join(STAND_INS, crate))} }\n`)
          .join(""),
    );
    const args = ["check", "--offline", "--quiet", ...(profile === "release" ? ["--release"] : [])];
    const result = spawnSync("cargo", args, {
      cwd: dir,
      encoding: "utf8",
      env: {
        ...process.env,
        CARGO_TARGET_DIR: join(this.root, "target"),
        CARGO_TERM_COLOR: "never",
        RUSTFLAGS: "-D warnings",
        VOLMAR_HOME: this.home,
      },
    });
    if (result.error) {
      throw new Error(`cargo did not start (scripts/setup.sh installs it): ${result.error.message}`);
    }
    return { ok: result.status === 0, output: result.stderr };
  }
}
