// Front-end side of project storage: a slate is saved as one ProjectData record whose graph
// fields are compact JSON texts; the host keeps them without looking inside. Exists, List and
// Load answer a default (false, [], null) when the host fails, so callers have nothing to catch.

import { invoke } from "../host/bridge";
import type { SlateId } from "../model/types";
import type { ProjectStore } from "../model/store";

export interface ProjectData {
  name: string;
  nodes: string;
  connections: string;
  variables: string;
  subgraphs: string;
}

export type SaveResult =
  { success: true; message: string; path: string } | { success: false; message: string };

export function projectNameInput(slateId: string): HTMLInputElement | null {
  return document.getElementById(`project-${slateId}-name-input`) as HTMLInputElement | null;
}

export async function saveProject(store: ProjectStore, slateId: SlateId): Promise<SaveResult> {
  const field = projectNameInput(slateId);
  if (!field) return { success: false, message: "Project name input not found" };
  const name = field.value.trim();
  if (!name) return { success: false, message: "Project name cannot be empty" };

  const taskGraph = store.getTaskGraphForProject(slateId);
  const projectData: ProjectData = {
    name,
    nodes: JSON.stringify(taskGraph.tasks ?? []),
    connections: JSON.stringify(taskGraph.connections ?? []),
    variables: JSON.stringify(store.getVariablesForProject(slateId) ?? []),
    subgraphs: JSON.stringify(store.getSavedSubGraphsForProject(slateId) ?? []),
  };
  try {
    const path = await invoke<string>("save_project", { projectData });
    return { success: true, message: "Graph Successfully Saved", path };
  } catch (failure) {
    const text = failureText(failure);
    if (text.includes("already exists") || text.includes("duplicate")) {
      return { success: false, message: "Graph name already exists" };
    }
    return { success: false, message: `Failed to save graph: ${text}` };
  }
}

export async function projectExists(projectName: string): Promise<boolean> {
  try {
    return (await invoke<boolean>("project_exists", { projectName })) === true;
  } catch {
    return false;
  }
}

export async function listProjects(): Promise<string[]> {
  try {
    const names = await invoke<unknown>("list_projects");
    return Array.isArray(names) ? names.filter((name): name is string => typeof name === "string") : [];
  } catch {
    return [];
  }
}

export async function loadProject(projectName: string): Promise<ProjectData | null> {
  try {
    return await invoke<ProjectData>("load_project", { projectName });
  } catch {
    return null;
  }
}

/** Moves a saved project to the desktop's trash (or deletes it where there is none); answers the failure text, or null. */
export async function deleteProject(projectName: string): Promise<string | null> {
  try {
    await invoke<null>("delete_project", { projectName });
    return null;
  } catch (failure) {
    return failureText(failure);
  }
}

export function failureText(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}
