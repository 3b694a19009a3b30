// The golden cases under __golden__/: each folder holds input.json (a task graph, the saved
// subgraphs and the names passed to the generator), files.txt (the generated paths in order) and expected/ (the files).

import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { projectStore } from "../model/store";
import type { SavedSubGraph, TaskGraph } from "../model/types";
import { generateProject, type GeneratedProject } from "./project";

export const GOLDEN_DIR = join(import.meta.dirname, "__golden__");

interface GoldenInput {
  packageName: string;
  displayName: string;
  taskGraph: TaskGraph;
  savedSubGraphs?: SavedSubGraph[];
}

export interface GoldenCase {
  name: string;
  dir: string;
  project: GeneratedProject;
}

/** Every case, generated through the store's active slate as the publish flow does it. */
export function generateGoldenCases(): GoldenCase[] {
  return readdirSync(GOLDEN_DIR, { withFileTypes: true })
    .filter((entry) => entry.isDirectory())
    .map((entry) => {
      const dir = join(GOLDEN_DIR, entry.name);
      const input = JSON.parse(readFileSync(join(dir, "input.json"), "utf8")) as GoldenInput;
      const { tasks, connections } = input.taskGraph;
      projectStore.loadProjectData(
        projectStore.activeProjectId,
        tasks,
        connections,
        [],
        input.savedSubGraphs ?? [],
      );
      return { name: entry.name, dir, project: generateProject(input.packageName, input.displayName) };
    });
}
