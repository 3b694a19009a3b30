// Runs the host's shader compiler over the active slate's shaders and puts what it finds on the
// nodes, with the generator's marks: after edits of an open GPU task's graph (once the user pauses) and before Publish.

import { generateProject, type GeneratedProject } from "../../codegen";
import { invoke } from "../../host/bridge";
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
 * Checks again a moment after each change while `gpuGraphOpen` says a GPU task's graph is shown.
 * A check that cannot run (no compiler on this machine) leaves the marks as they are.
 */
export function watchShaderEdits(store: ProjectStore, gpuGraphOpen: () => boolean): void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const schedule = (): void => {
    if (!gpuGraphOpen()) return;
    clearTimeout(timer);
    timer = setTimeout(() => {
      checkShaders(generateProject()).catch((failure: unknown) =>
        console.warn("Shader check failed:", failure),
      );
    }, CHECK_DELAY_MS);
  };
  store.on("task-graph-changed", schedule);
  store.on("node-graph-changed", schedule);
  store.on("view-changed", schedule);
  // Instances of a saved subgraph run its graph as it is now.
  store.on("subgraphs-changed", schedule);
}
