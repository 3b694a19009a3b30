// Runs the host's shader compiler over the active slate's shaders and puts what it finds on the
// nodes, with the generator's marks: after every change of a slate with GPU tasks (once the user
// pauses), undo and redo included, so that no mark outlives its cause; and before Publish.

import { generateProject, type GeneratedProject } from "../../codegen";
import { invoke } from "../../host/bridge";
import { SLATE_EDIT_EVENTS } from "../../model/events";
import type { ProjectStore } from "../../model/store";
import { problemsFrom, shaderProblems, type ShaderDiagnostic, type TaskProblems } from "./shader-problems";

interface CheckAnswer {
  compiler: string;
  diagnostics: ShaderDiagnostic[];
}

/** Pause after the last edit before a check starts. */
export const CHECK_DELAY_MS = 600;

let latestCheck = 0;

/**
 * Compiles the project's shaders and records their errors, unless a later check started
 * meanwhile. Answers the errors by task; rejects when the host cannot check.
 */
export async function checkShaders(project: GeneratedProject): Promise<Map<string, TaskProblems>> {
  const check = ++latestCheck;
  const shaderPaths = new Set(project.sourceMap.map((map) => map.path));
  const files = project.files.filter((file) => shaderPaths.has(file.path));
  let answer: CheckAnswer = { compiler: "", diagnostics: [] };
  try {
    if (files.length > 0) answer = await invoke<CheckAnswer>("check_shaders", { files });
  } catch (failure) {
    // Without a compiler the generator's own marks still reach the nodes.
    if (check === latestCheck) shaderProblems.update(problemsFrom(project.sourceMap, []));
    throw failure;
  }
  const found = problemsFrom(project.sourceMap, answer.diagnostics);
  if (check === latestCheck) shaderProblems.update(found);
  return found;
}

/**
 * Checks again a moment after each change, and after a slate is shown or loaded, while
 * `hasShaders` says the active slate has GPU tasks. A check that cannot run (no compiler on this
 * machine) leaves the marks as they are.
 */
export function watchShaderEdits(store: ProjectStore, hasShaders: () => boolean): void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const schedule = (): void => {
    if (!hasShaders()) return;
    clearTimeout(timer);
    timer = setTimeout(() => {
      checkShaders(generateProject()).catch((failure: unknown) =>
        console.warn("Shader check failed:", failure),
      );
    }, CHECK_DELAY_MS);
  };
  // Edits of any kind (instances of a saved subgraph run its graph as it is now), and a slate
  // shown or loaded.
  for (const name of [...SLATE_EDIT_EVENTS, "view-changed", "project-changed", "project-loaded"] as const) {
    store.on(name, schedule);
  }
}
