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
  | { success: true; message: string; path: string; savedProject: string }
  | {
      success: false;
      message: string;
      /** Set when another saved project holds the name. */ existing?: string;
    };

/** How the host refuses to replace a saved project the save may not replace. */
const EXISTS_PREFIX = "Project already exists: ";

export function projectNameInput(slateId: string): HTMLInputElement | null {
  return document.getElementById(`project-${slateId}-name-input`) as HTMLInputElement | null;
}

/**
 * Saves the slate. It may replace only the saved project stored as `mayReplace` ("" for none): a
 * save that would replace another answers that project's stored name as `existing`.
 */
export async function saveProject(
  store: ProjectStore,
  slateId: SlateId,
  mayReplace: string,
  /** The name to save under, when not the field's (which its own check may have put back since). */
  typed?: string,
): Promise<SaveResult> {
  const field = projectNameInput(slateId);
  if (!field) return { success: false, message: "Project name input not found" };
  const name = (typed ?? field.value).trim();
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
    const path = await invoke<string>("save_project", { projectData, mayReplace });
    return { success: true, message: "Graph Successfully Saved", path, savedProject: lastComponent(path) };
  } catch (failure) {
    const text = failureText(failure);
    if (text.startsWith(EXISTS_PREFIX)) {
      return {
        success: false,
        message: "Graph name already exists",
        existing: text.slice(EXISTS_PREFIX.length),
      };
    }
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

/**
 * Moves a saved project to the desktop's trash: "trashed"; where there is no trash, "no-trash"
 * and nothing is removed, unless `forGood`: then "deleted". A failure answers its text.
 */
export async function deleteProject(
  projectName: string,
  forGood: boolean,
): Promise<"trashed" | "no-trash" | "deleted" | { failure: string }> {
  try {
    const answer = await invoke<unknown>("delete_project", { projectName, forGood });
    if (answer === "trashed" || answer === "no-trash" || answer === "deleted") return answer;
    return { failure: `Unexpected answer to delete_project: ${JSON.stringify(answer)}` };
  } catch (failure) {
    return { failure: failureText(failure) };
  }
}

/** The folder a saved project's path ends in: its stored name. */
function lastComponent(path: string): string {
  return path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);
}

export function failureText(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}
