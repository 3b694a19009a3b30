// Type-checks generated projects with `cargo check`, warnings denied, either against the real
// windows 0.58, winit 0.30 and raw-window-handle 0.6 from crates.io, for the Windows target the
// program is written for, or against the stand-ins under tests/cargo-stand-ins, which declare
// what the program uses of those crates and need neither a registry nor a Windows standard
// library. Test support: the generator never imports it.

import { spawnSync, type SpawnSyncReturns } from "node:child_process";
import {
  appendFileSync,
  chmodSync,
  copyFileSync,
  existsSync,
  mkdirSync,
  readFileSync,
  renameSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { dirname, join } from "node:path";
import type { ProjectFile } from "./project";

const REPO = join(import.meta.dirname, "..", "..");
const STAND_INS = join(REPO, "tests", "cargo-stand-ins");

/** The versions every real check resolves to. `scripts/update-cargo-lock.sh` refreshes it. */
export const CHECK_LOCK = join(REPO, "tests", "cargo-real", "Cargo.lock");

/** Cargo's home (registry index and downloads) and target folder of the real checks, kept between runs. */
const REAL_CACHE = join(REPO, "build", "cargo-real");

/** The windows crate compiles to nothing on other systems, so the check targets Windows. */
export const WINDOWS_TARGET = "x86_64-pc-windows-gnu";

// Lets the generated build.rs run as Cargo runs it: it finds this dxc through VOLMAR_HOME and
// gets an empty shader object for every compile, for main.rs to embed.
const FAKE_DXC = `#!/bin/sh
while [ $# -gt 0 ]; do
  if [ "$1" = "-Fo" ]; then : > "$2"; fi
  shift
done
`;

export type Profile = "debug" | "release";

export interface CargoCheckResult {
  ok: boolean;
  /** Cargo's standard error: the compiler's messages. */
  output: string;
  /** What the program was checked against: the stand-ins also when the real crates could not be had. */
  crates: "real" | "stand-ins";
  /** The Cargo.lock the real check resolved. */
  lock?: string;
}

export interface CargoCheck {
  /**
   * Writes the files and type-checks them; warnings in the project's own code are errors. The
   * debug profile checks the most code (the debug layer's set-up too); `release` checks what
   * the host publishes.
   */
  check(files: readonly ProjectFile[], profile?: Profile): CargoCheckResult;
}

/**
 * Checks against the stand-ins. Projects checked in one folder share one target directory, so
 * the stand-ins compile once. Each check writes the project into a fresh sub-folder.
 */
export class CargoCheckFolder implements CargoCheck {
  private projects = 0;
  private readonly home: string;

  constructor(private readonly root: string) {
    this.home = fakeVolmarHome(root);
  }

  check(files: readonly ProjectFile[], profile: Profile = "debug"): CargoCheckResult {
    const dir = writeProject(join(this.root, `project-${++this.projects}`), files);
    // Only this copy is pointed at the stand-ins; the generated manifest stays as it is.
    appendFileSync(
      join(dir, "Cargo.toml"),
      "\n[patch.crates-io]\n" +
        ["windows", "winit", "raw-window-handle"]
          .map((crate) => `${crate} = { path = ${JSON.stringify(join(STAND_INS, crate))} }\n`)
          .join(""),
    );
    const result = run("cargo", ["check", "--offline", "--quiet", ...profileArgs(profile)], dir, {
      CARGO_TARGET_DIR: join(this.root, "target"),
      VOLMAR_HOME: this.home,
    });
    return { ok: result.status === 0, output: result.stderr, crates: "stand-ins" };
  }
}

/**
 * Checks against the real crates for {@link WINDOWS_TARGET}, with the versions of
 * {@link CHECK_LOCK}. Downloads and build products stay in build/cargo-real, shared by every
 * folder, so only the first run compiles the crates (and, where the compiler has no Windows
 * standard library, that library from its source). A run goes to the registry only when the
 * cache lacks something; where the registry cannot be reached either, the checks fall back to
 * the stand-ins, and say so.
 */
export class RealCratesFolder implements CargoCheck {
  private slot?: string;
  private home = "";
  private toolchain?: WindowsToolchain;
  private fallback?: CargoCheckFolder;
  private checked = 0;

  /**
   * `label` names the test file, whose project folders are kept apart from other files'.
   * `cache` holds Cargo's home, the target folder and the projects.
   */
  constructor(
    private readonly label: string,
    private readonly cache = REAL_CACHE,
  ) {}

  check(files: readonly ProjectFile[], profile: Profile = "debug"): CargoCheckResult {
    if (this.fallback) return this.fallback.check(files, profile);
    const toolchain = (this.toolchain ??= findWindowsToolchain());
    if (!this.slot) {
      this.slot = claimSlot(join(this.cache, "projects", this.label));
      this.home = fakeVolmarHome(this.slot);
    }
    const env = {
      CARGO_HOME: join(this.cache, "home"),
      CARGO_TARGET_DIR: join(this.cache, "target"),
      RUSTC: toolchain.rustc,
      VOLMAR_HOME: this.home,
      // Building the standard library from source is an unstable Cargo feature.
      ...(toolchain.buildStd ? { RUSTC_BOOTSTRAP: "1" } : {}),
    };
    const targetArgs = ["--target", WINDOWS_TARGET, ...(toolchain.buildStd ? ["-Z", "build-std"] : [])];
    const checkArgs = ["check", "--offline", "--quiet", ...targetArgs, ...profileArgs(profile)];

    // The same folders on every run keep the target folder from collecting a build per run.
    const dir = join(this.slot, `project-${++this.checked}`);
    const manifest = join(dir, "Cargo.toml");
    const previous = existsSync(manifest) ? packageName(readFileSync(manifest, "utf8")) : undefined;
    const current = packageName(files.find((file) => file.path === "Cargo.toml")?.content ?? "");
    if (previous !== undefined && previous !== current) {
      // Products of a package no folder holds any more (the random batch draws new names)
      // would stay in the target folder for good: the build script's on the host, the rest
      // for the target.
      for (const where of [[], ["--target", WINDOWS_TARGET]]) {
        run(toolchain.cargo, ["clean", "--offline", "--quiet", "-p", previous, ...where], dir, env);
      }
    }
    rmSync(dir, { recursive: true, force: true });
    writeProject(dir, files);
    copyFileSync(CHECK_LOCK, join(dir, "Cargo.lock"));
    // What the lock names for every platform (Cargo wants some of the others' crates too), and
    // the standard library's own dependencies.
    const fetches = [["fetch"], ["fetch", ...targetArgs]];
    const cacheComplete = () =>
      fetches.every((args) => run(toolchain.cargo, [...args, "--offline"], dir, env).status === 0);
    let result = run(toolchain.cargo, checkArgs, dir, env);
    if (result.status !== 0 && !cacheComplete()) {
      // The cache lacks a crate: fetch, then check again.
      const failed = fetches
        .map((args) => run(toolchain.cargo, args, dir, env))
        .find((fetch) => fetch.status !== 0);
      if (failed) {
        console.warn(
          `The real crates cannot be had (crates.io unreachable, ${this.cache} incomplete): ` +
            `checking against the stand-ins instead.\n${failed.stderr}`,
        );
        this.fallback = new CargoCheckFolder(join(this.slot, "stand-ins"));
        return this.fallback.check(files, profile);
      }
      result = run(toolchain.cargo, checkArgs, dir, env);
    }
    return {
      ok: result.status === 0,
      output: result.stderr,
      crates: "real",
      lock: readFileSync(join(dir, "Cargo.lock"), "utf8"),
    };
  }
}

/** The registry packages of a Cargo.lock as "name version", without the project's own. */
export function lockedPackages(lock: string): string[] {
  return lock
    .split("[[package]]")
    .filter((entry) => /^source = "registry\+/m.test(entry))
    .map((entry) => `${entry.match(/^name = "(.*)"$/m)![1]} ${entry.match(/^version = "(.*)"$/m)![1]}`)
    .sort();
}

function packageName(manifest: string): string | undefined {
  return manifest.match(/^name = "(.*)"$/m)?.[1];
}

interface WindowsToolchain {
  cargo: string;
  rustc: string;
  /** No standard library for the target is installed: Cargo builds it from the compiler's source. */
  buildStd: boolean;
}

/**
 * The first toolchain, the one on PATH, then Debian's, with a standard library for the Windows
 * target or the source to build one (rustup's rust-src component or Debian's rust-web-src).
 */
function findWindowsToolchain(): WindowsToolchain {
  const candidates = [
    { cargo: "cargo", rustc: "rustc" },
    { cargo: "/usr/bin/cargo", rustc: "/usr/bin/rustc" },
  ];
  for (const { cargo, rustc } of candidates) {
    const sysroot = spawnSync(rustc, ["--print", "sysroot"], { encoding: "utf8" });
    if (sysroot.status !== 0) continue;
    const rustlib = join(sysroot.stdout.trim(), "lib", "rustlib");
    if (existsSync(join(rustlib, WINDOWS_TARGET, "lib"))) return { cargo, rustc, buildStd: false };
    if (existsSync(join(rustlib, "src", "rust", "library", "Cargo.lock")))
      return { cargo, rustc, buildStd: true };
  }
  throw new Error(
    `No Rust toolchain has a standard library for ${WINDOWS_TARGET} or the source to build one ` +
      "(scripts/setup.sh installs Debian's rustc-web, cargo-web and rust-web-src)",
  );
}

/**
 * A folder under `root` that no other running process uses: test runs at once (two people's,
 * or a file run alone beside the whole suite) must not write over each other's projects. The
 * folder's "owner" file holds the process id and goes when the process ends; one whose process
 * is gone is taken over, by one process only, since only one can rename the file away.
 */
function claimSlot(root: string): string {
  for (let slot = 1; ; slot++) {
    const dir = join(root, `slot-${slot}`);
    const owner = join(dir, "owner");
    mkdirSync(dir, { recursive: true });
    if (existsSync(owner) && !processAlive(Number(readFileSync(owner, "utf8")))) {
      try {
        renameSync(owner, `${owner}.gone-${process.pid}`);
        rmSync(`${owner}.gone-${process.pid}`);
      } catch {
        continue; // another process took it over first
      }
    }
    try {
      writeFileSync(owner, String(process.pid), { flag: "wx" });
    } catch {
      continue; // in use
    }
    process.on("exit", () => rmSync(owner, { force: true }));
    return dir;
  }
}

function processAlive(pid: number): boolean {
  try {
    process.kill(pid, 0);
    return true;
  } catch (error) {
    return (error as NodeJS.ErrnoException).code === "EPERM";
  }
}

function profileArgs(profile: Profile): string[] {
  return profile === "release" ? ["--release"] : [];
}

function writeProject(dir: string, files: readonly ProjectFile[]): string {
  for (const { path, content } of files) {
    mkdirSync(dirname(join(dir, path)), { recursive: true });
    writeFileSync(join(dir, path), content);
  }
  return dir;
}

/** A VOLMAR_HOME under `root` whose compiler is the fake dxc. */
function fakeVolmarHome(root: string): string {
  const home = join(root, "volmar-home");
  const dxc = join(home, "compiler", "dxc.exe");
  mkdirSync(dirname(dxc), { recursive: true });
  writeFileSync(dxc, FAKE_DXC);
  chmodSync(dxc, 0o755);
  return home;
}

function run(
  command: string,
  args: string[],
  cwd: string,
  env: Record<string, string>,
): SpawnSyncReturns<string> {
  const result = spawnSync(command, args, {
    cwd,
    encoding: "utf8",
    env: { ...process.env, CARGO_TERM_COLOR: "never", RUSTFLAGS: "-D warnings", ...env },
  });
  if (result.error) {
    throw new Error(`${command} did not start (scripts/setup.sh installs it): ${result.error.message}`);
  }
  return result;
}
