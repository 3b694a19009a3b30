// Publish: the active slate becomes an executable in a folder the user picks. The flow never
// changes the project and never throws to the button that started it.

import { generateProject, type GeneratedProject } from "../../codegen";
import { invoke, pickFolder } from "../../host/bridge";
import type { ProjectStore } from "../../model/store";
import { checkShaders } from "../problems/shader-check";
import { describeMarks, describeProblems, type TaskProblems } from "../problems/shader-problems";
import { failureText, projectNameInput } from "../storage";
import { followBuild, newBuildId, progressText, readCargoLine, type BuildProgress } from "./build-progress";
import { hideCompileOverlay, setCompileProgress, showCompileOverlay } from "./compile-overlay";
import { buildToolsReady } from "./build-tools";
import { displayNameOf, packageNameOf } from "../../codegen/packageNames";
import { showSuccessDialog } from "./success-dialog";

interface BuildResult {
  success: boolean;
  exe_path: string | null;
  error: string | null;
  output: string;
}

const BUILD_CANCELLED = "Build cancelled";
/** Lines of the build's error shown in the failure alert; the whole log is offered after it. */
const SHOWN_ERROR_LINES = 30;

/** The folder's `src`, written with the separator the folder's path uses. */
export function sourceFolderOf(outputDir: string): string {
  const separator = outputDir.includes("\\") && !outputDir.includes("/") ? "\\" : "/";
  return `${outputDir.replace(/[\\/]+$/, "")}${separator}src`;
}

/**
 * The failure alert with the error's last lines and where the generated sources were kept, then,
 * when lines were left out, the whole log.
 */
function reportBuildFailure(result: BuildResult, outputDir: string): void {
  const error = result.error ?? "";
  const lines = error.replace(/\n+$/, "").split("\n");
  const shortened = lines.length > SHOWN_ERROR_LINES;
  const shown = shortened ? ["…", ...lines.slice(-SHOWN_ERROR_LINES)].join("\n") : error;
  const kept = `The generated sources were kept in ${sourceFolderOf(outputDir)}.`;
  alert(`Compilation failed:\n\n${shown}\n\nCheck console for details.\n\n${kept}`);
  if (shortened && confirm(`The build log has ${result.output.split("\n").length} lines. Show all of it?`)) {
    alert(result.output);
  }
}

/** The shader errors of the project, one line per node; none when no compiler can check. */
async function shaderErrors(project: GeneratedProject, store: ProjectStore): Promise<string[]> {
  let found: Map<string, TaskProblems>;
  try {
    found = await checkShaders(project);
  } catch (failure) {
    console.warn("Shader check failed:", failure);
    return [];
  }
  return describeProblems(found, store.tasks);
}

export async function publishProject(store: ProjectStore): Promise<void> {
  try {
    const displayName = displayNameOf(projectNameInput(store.activeProjectId)?.value ?? "");
    const packageName = packageNameOf(displayName);
    // Generated before the dialog, so a generator failure is reported without asking for a folder.
    const project = generateProject(packageName, displayName);
    // Shader errors are found now, on the nodes, rather than at the end of a long build.
    const problems = await shaderErrors(project, store);
    if (problems.length > 0) {
      console.error("Publish stopped by shader errors:", problems);
      alert(`Cannot publish: these nodes do not compile.\n\n${problems.join("\n")}`);
      return;
    }
    // Without the tools no folder is asked for: the build could not start.
    if (!(await buildToolsReady(project.sourceMap.length > 0))) return;
    const marks = describeMarks(project.sourceMap, store.tasks);
    if (marks.length > 0) {
      console.warn("Publish warnings:", marks);
      if (
        !confirm(
          `Warnings: these nodes are left out of the program.\n\n${marks.join("\n")}\n\nPublish anyway?`,
        )
      )
        return;
    }

    const outputDir = await pickFolder({
      directory: true,
      multiple: false,
      title: "Select Output Folder for Executable",
    });
    if (!outputDir) {
      console.log("Export cancelled by user");
      return;
    }

    const buildId = newBuildId();
    showCompileOverlay("Volmar Drives", () => {
      invoke("cancel_build", { buildId }).catch((failure: unknown) =>
        console.error("Cancel failed:", failure),
      );
    });
    let progress: BuildProgress = { activity: "" };
    const follower = followBuild(buildId, (line) => {
      progress = readCargoLine(line, progress);
      setCompileProgress(progressText(progress));
    });
    const files = project.files.map(({ path, content }) => ({ path, content }));
    let result: BuildResult;
    try {
      result = await invoke<BuildResult>("compile_project", {
        projectName: packageName,
        files,
        outputDir,
        buildId,
      });
    } finally {
      follower.stop();
    }
    hideCompileOverlay();

    if (result.success) {
      console.log(`Project compiled successfully: ${result.exe_path}`);
      showSuccessDialog(displayName, result.exe_path ?? "");
    } else if (result.error === BUILD_CANCELLED) {
      console.log("Build cancelled");
    } else {
      console.error("Compilation failed:", result.error);
      console.log("Compiler output:", result.output);
      reportBuildFailure(result, outputDir);
    }
  } catch (failure) {
    hideCompileOverlay();
    console.error("Export failed:", failure);
    alert(`Export failed: ${failureText(failure)}`);
  }
}
