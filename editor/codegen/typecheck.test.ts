// Every golden project type-checks against the real crates and against the stand-ins that stand
// for them where the registry cannot be reached, and both refuse the mistakes a generator can
// make with these crates: the real crates show that each mistake is one, the stand-ins that
// they are no more lenient than the real crates.

import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it, vi } from "vitest";
import { createEntryTask } from "../model/templates";
import { projectStore } from "../model/store";
import { displayNameOf, packageNameOf } from "./packageNames";
import {
  CHECK_LOCK,
  CargoCheckFolder,
  RealCratesFolder,
  lockedPackages,
  type CargoCheck,
} from "./cargoCheck";
import { generateGoldenCases } from "./goldenCases";
import { generateProject, type ProjectFile } from "./project";

const work = mkdtempSync(join(tmpdir(), "volmar-typecheck-"));
afterAll(() => rmSync(work, { recursive: true, force: true }));
const goldens = new Map(generateGoldenCases().map(({ name, project }) => [name, project.files]));
const checkLock = readFileSync(CHECK_LOCK, "utf8");

// The first real check on a machine downloads and compiles the crates and a Windows standard
// library; later ones reuse build/cargo-real.
const FIRST_REAL_CHECK = 30 * 60_000;

const real = new RealCratesFolder("typecheck");
const checks: [string, CargoCheck][] = [
  ["the real crates", real],
  ["the stand-ins", new CargoCheckFolder(join(work, "stand-ins"))],
];

describe("the lock of the check against the real crates", () => {
  it.each([
    ["windows", /^0\.58\./],
    ["winit", /^0\.30\./],
    ["raw-window-handle", /^0\.6\./],
  ])("keeps %s in the manifest's range", (crate, range) => {
    const versions = lockedPackages(checkLock)
      .filter((entry) => entry.startsWith(`${crate} `))
      .map((entry) => entry.split(" ")[1]);
    expect(versions).toEqual([expect.stringMatching(range)]);
  });
});

describe("the check against the real crates without a registry", () => {
  it("falls back to the stand-ins when the cache is incomplete, and says so", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    // A proxy nobody listens on: every request fails at once.
    vi.stubEnv("CARGO_HTTP_PROXY", "http://127.0.0.1:9");
    vi.stubEnv("CARGO_NET_RETRY", "0");
    try {
      const offline = new RealCratesFolder("offline", join(work, "empty-cache"));
      const result = offline.check(goldens.get("worked_example")!);
      expect(result.crates).toBe("stand-ins");
      expect(result.output).not.toMatch(/^(error|warning)/m);
      expect(result.ok).toBe(true);
      expect(warn).toHaveBeenCalledWith(expect.stringContaining("checking against the stand-ins instead"));
    } finally {
      vi.unstubAllEnvs();
      warn.mockRestore();
    }
  }, 300_000);
});

let goldensSeconds = 0;
afterAll(() => {
  console.info(`Goldens against the real crates: ${goldens.size} projects in ${goldensSeconds.toFixed(1)} s`);
});

describe.each(checks)("cargo check against %s", (_crates, folder) => {
  function expectAccepted(files: readonly ProjectFile[], profile?: "release") {
    const result = folder.check(files, profile);
    expect(result.output).not.toMatch(/^(error|warning)/m);
    expect(result.ok).toBe(true);
    // The check resolved exactly the committed versions.
    if (result.lock) expect(lockedPackages(result.lock)).toEqual(lockedPackages(checkLock));
  }

  it.each([...goldens.keys()])(
    "type-checks %s",
    (name) => {
      const start = performance.now();
      expectAccepted(goldens.get(name)!);
      if (folder === real) goldensSeconds += (performance.now() - start) / 1000;
    },
    FIRST_REAL_CHECK,
  );

  it(
    "type-checks a program as published, in the release profile",
    () => expectAccepted(goldens.get("worked_example")!, "release"),
    FIRST_REAL_CHECK,
  );

  it.each(["3D Demo", "Build"])(
    "accepts the package made for the project name %j",
    (fieldText) => {
      projectStore.loadProjectData(projectStore.activeProjectId, [createEntryTask("1")], [], []);
      const displayName = displayNameOf(fieldText);
      expectAccepted(generateProject(packageNameOf(displayName), displayName).files);
    },
    FIRST_REAL_CHECK,
  );

  // [mistake, golden, file, text replaced, replacement, the compiler's complaint]
  it.each<[string, string, string, string, string, RegExp]>([
    [
      "an HWND built from the window's handle without its conversion",
      "worked_example",
      "src/main.rs",
      "HWND(handle.hwnd.get() as _)",
      "HWND(handle.hwnd.get())",
      /error\[E0308\]: mismatched types/,
    ],
    [
      "an interface passed by value instead of by reference",
      "worked_example",
      "src/main.rs",
      "CreateSwapChainForHwnd(&command_queue,",
      "CreateSwapChainForHwnd(command_queue.clone(),",
      /error\[E0277\]: the trait bound `.*ID3D12CommandQueue: .*Param<.*IUnknown/,
    ],
    [
      "? applied to the HRESULT that Present answers",
      "worked_example",
      "src/main.rs",
      "Present(1, Default::default()).ok()?",
      "Present(1, Default::default())?",
      /error\[E0277\]: the `\?` operator can only be applied to values that implement `Try`/,
    ],
    [
      "a windows feature missing from the manifest",
      "worked_example",
      "Cargo.toml",
      '    "Win32_Security",\n',
      "",
      /error\[E0432\]: unresolved import `windows::Win32::System::Threading::CreateEventW`/,
    ],
    [
      "the clear colour passed as a pointer",
      "entry_only",
      "src/main.rs",
      "ClearRenderTargetView(rtv_handle, &clear_color, None)",
      "ClearRenderTargetView(rtv_handle, clear_color.as_ptr() as *const _, None)",
      /error\[E0308\]: mismatched types/,
    ],
    [
      "a Result left unused (warnings are errors)",
      "entry_only",
      "src/main.rs",
      "let _ = CloseHandle(self.fence_event);",
      "CloseHandle(self.fence_event);",
      /error: unused `Result` that must be used/,
    ],
    [
      "a match on the window's events without a catch-all arm",
      "worked_example",
      "src/main.rs",
      "            _ => {}\n",
      "            WindowEvent::Resized(_) | WindowEvent::Destroyed | WindowEvent::Focused(_) => {}\n" +
        "            WindowEvent::KeyboardInput { .. } => {}\n",
      /error\[E0004\]: non-exhaustive patterns/,
    ],
    [
      "an event loop error matched without its payload",
      "worked_example",
      "src/main.rs",
      "let event_loop = EventLoop::new().unwrap();",
      "let event_loop = match EventLoop::new() {\n" +
        "        Ok(event_loop) => event_loop,\n" +
        '        Err(winit::error::EventLoopError::NotSupported) => panic!("Unsupported platform"),\n' +
        '        Err(error) => panic!("{error}"),\n' +
        "    };",
      /error\[E0532\]: expected unit struct, unit variant or constant, found tuple variant/,
    ],
    [
      "window attributes written as a struct literal",
      "worked_example",
      "src/main.rs",
      "Window::default_attributes()",
      "winit::window::WindowAttributes { resizable: false, ..Default::default() }",
      /error\[E0451\]: fields? .* of struct `WindowAttributes` (is|are) private/,
    ],
    [
      "a full-screen description that sets only Windowed",
      "worked_example",
      "src/main.rs",
      "CreateSwapChainForHwnd(&command_queue, hwnd, &swap_chain_desc, None, None)",
      "CreateSwapChainForHwnd(&command_queue, hwnd, &swap_chain_desc, " +
        "Some(&DXGI_SWAP_CHAIN_FULLSCREEN_DESC { Windowed: true.into() } as *const _), None)",
      /error\[E0063\]: missing fields `RefreshRate`, `Scaling` and `ScanlineOrdering`/,
    ],
    [
      "a static sampler that names only its register and visibility",
      "worked_example",
      "src/main.rs",
      "                Flags: D3D12_ROOT_SIGNATURE_FLAG_NONE,\n",
      "                NumStaticSamplers: 1,\n" +
        "                pStaticSamplers: &D3D12_STATIC_SAMPLER_DESC {\n" +
        "                    ShaderRegister: 0,\n" +
        "                    RegisterSpace: 0,\n" +
        "                    ShaderVisibility: D3D12_SHADER_VISIBILITY_ALL,\n" +
        "                },\n" +
        "                Flags: D3D12_ROOT_SIGNATURE_FLAG_NONE,\n",
      /error\[E0063\]: missing fields `AddressU`, `AddressV`, `AddressW` and 7 other fields/,
    ],
  ])(
    "refuses %s",
    (_mistake, golden, path, text, replacement, complaint) => {
      const files: ProjectFile[] = goldens.get(golden)!.map((file) => {
        if (file.path !== path) return file;
        expect(file.content).toContain(text);
        return { path, content: file.content.replace(text, replacement) };
      });
      const result = folder.check(files);
      expect(result.ok).toBe(false);
      expect(result.output).toMatch(complaint);
    },
    FIRST_REAL_CHECK,
  );
});
