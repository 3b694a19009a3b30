// Entry point of the code generator: the complete Cargo project of the active slate. A pure
// function of the store at the moment of the call; nothing is cached or written.

import { projectStore } from "../model/store";
import type { TaskGraph } from "../model/types";
import { emitBuildScript } from "./buildScript";
import { emitHostProgram } from "./hostProgram";
import { emitCargoManifest } from "./manifest";
import { buildGenerationPlan } from "./plan";
import {
  activeSavedSubgraphs,
  emitMappedTaskShader,
  gpuTasksOf,
  shaderBaseNames,
  shaderFilePath,
} from "./shader";
import type { ShaderSourceMap } from "./sourceMap";

/** One generated file; `path` is relative to the project root, with forward slashes. */
export interface ProjectFile {
  path: string;
  content: string;
}

export interface GeneratedProject {
  /** The package name. */
  name: string;
  files: ProjectFile[];
  /** One map per shader, in the shaders' order: which node wrote each line. */
  sourceMap: ShaderSourceMap[];
}

const DEFAULT_PACKAGE_NAME = "quib_app";

/**
 * The active slate's project: one shader per GPU task in task order (each under its own name,
 * even for tasks sharing a name), then Cargo.toml, src/main.rs and, with GPU tasks, build.rs.
 */
export function generateProject(packageName?: string, displayName?: string): GeneratedProject {
  const name = packageName || DEFAULT_PACKAGE_NAME;
  const taskGraph = projectStore.taskGraph;
  const gpuTasks = gpuTasksOf(taskGraph);
  const baseNames = shaderBaseNames(gpuTasks);
  const savedSubgraphs = activeSavedSubgraphs();
  const shaders = gpuTasks.map((task, index) =>
    emitMappedTaskShader(task, shaderFilePath(baseNames[index]), savedSubgraphs),
  );
  return {
    name,
    files: [
      ...shaders.map(({ content, map }) => ({ path: map.path, content })),
      ...buildProjectFiles(taskGraph, name, displayName || name, (shaders[0]?.frameInputs.size ?? 0) > 0),
    ],
    sourceMap: shaders.map(({ map }) => map),
  };
}

/**
 * Manifest, host program and, only when there are GPU tasks, the build script. `animated`: the
 * first GPU task's shader reads the frame's inputs, which the program then sets every frame.
 */
export function buildProjectFiles(
  taskGraph: TaskGraph,
  packageName: string,
  title: string,
  animated = false,
): ProjectFile[] {
  const gpuTasks = gpuTasksOf(taskGraph);
  const plan = buildGenerationPlan(taskGraph);
  const files: ProjectFile[] = [
    { path: "Cargo.toml", content: emitCargoManifest(packageName) },
    { path: "src/main.rs", content: emitHostProgram(taskGraph, plan, title, animated) },
  ];
  if (gpuTasks.length > 0) files.push({ path: "build.rs", content: emitBuildScript(gpuTasks) });
  return files;
}
