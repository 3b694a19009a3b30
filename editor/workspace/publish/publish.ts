// Publish: the active slate becomes an executable in a folder the user picks. The flow never
// changes the project and never throws to the button that started it.

import { generateProject } from "../../codegen";
import { invoke, pickFolder } from "../../host/bridge";
import type { ProjectStore } from "../../model/store";
import { failureText, projectNameInput } from "../storage";
import { hideCompileOverlay, showCompileOverlay } from "./compile-overlay";
import { displayNameOf, packageNameOf } from "./names";
import { showSuccessDialog } from "./success-dialog";

interface BuildResult {
  success: boolean;
  exe_path: string | null;
  error: string | null;
  output: string;
}

export async function publishProject(store: ProjectStore): Promise<void> {
  try {
    const displayName = displayNameOf(projectNameInput(store.activeProjectId)?.value ?? "");
    const packageName = packageNameOf(displayName);
    // Generated before the dialog, so a generator failure is reported without asking for a folder.
    const project = generateProject(packageName, displayName);

    const outputDir = await pickFolder({
      directory: true,
      multiple: false,
      title: "Select Output Folder for Executable",
    });
    if (!outputDir) {
      console.log("Export cancelled by user");
      return;
    }

    showCompileOverlay("Volmar Drives");
    const files = project.files.map(({ path, content }) => ({ path, content }));
    const result = await invoke<BuildResult>("compile_project", {
      projectName: packageName,
      files,
      outputDir,
    });
    hideCompileOverlay();

    if (result.success) {
      console.log(`Project compiled successfully: ${result.exe_path}`);
      showSuccessDialog(displayName, result.exe_path ?? "");
    } else {
      console.error("Compilation failed:", result.error);
      console.log("Compiler output:", result.output);
      alert(`Compilation failed:\n\n${result.error ?? ""}\n\nCheck console for details.`);
    }
  } catch (failure) {
    hideCompileOverlay();
    console.error("Export failed:", failure);
    alert(`Export failed: ${failureText(failure)}`);
  }
}
