// Every golden project type-checks against the stand-in crates, and the stand-ins are strict
// enough to refuse the mistakes a generator can make with these crates.

import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { createEntryTask } from "../model/templates";
import { projectStore } from "../model/store";
import { displayNameOf, packageNameOf } from "./packageNames";
import { CargoCheckFolder } from "./cargoCheck";
import { generateGoldenCases } from "./goldenCases";
import { generateProject, type ProjectFile } from "./project";

const work = mkdtempSync(join(tmpdir(), "volmar-typecheck-"));
afterAll(() => rmSync(work, { recursive: true, force: true }));
const folder = new CargoCheckFolder(work);
const goldens = new Map(generateGoldenCases().map(({ name, project }) => [name, project.files]));

describe("cargo check", () => {
  it.each([...goldens.keys()])(
    "type-checks %s",
    (name) => {
      const result = folder.check(goldens.get(name)!);
      expect(result.output).not.toMatch(/^(error|warning)/m);
      expect(result.ok).toBe(true);
    },
    300_000,
  );

  it("type-checks a program as published, in the release profile", () => {
    const result = folder.check(goldens.get("worked_example")!, "release");
    expect(result.output).not.toMatch(/^(error|warning)/m);
    expect(result.ok).toBe(true);
  }, 300_000);

  it.each(["3D Demo", "Build"])(
    "accepts the package made for the project name %j",
    (fieldText) => {
      projectStore.loadProjectData(projectStore.activeProjectId, [createEntryTask("1")], [], []);
      const displayName = displayNameOf(fieldText);
      const result = folder.check(generateProject(packageNameOf(displayName), displayName).files);
      expect(result.output).not.toMatch(/^(error|warning)/m);
      expect(result.ok).toBe(true);
    },
    300_000,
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
    300_000,
  );
});
