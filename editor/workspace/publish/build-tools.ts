// Before Publish asks for a folder: are the tools that build the program at hand? Without Cargo
// nothing can be built, so the user is told what to install instead of picking a folder for a
// build that cannot start. dxc compiles the shaders; where it is missing the build of a project
// with GPU tasks will fail, which the user hears of at once.

import { invoke } from "../../host/bridge";
import { notify } from "../shell/notifications";

/** The host's answer to "find_build_tools". */
export interface BuildTools {
  cargo: boolean;
  cargoVersion: string;
  dxc: boolean;
  dxcPath: string;
}

/** Where the user guide explains installing the tools. */
export const USER_GUIDE = "docs/user-guide.md";

const INSTALL_CARGO = "Install Rust with rustup (https://rustup.rs), which brings Cargo, then publish again.";
const INSTALL_DXC =
  'Put the DirectX Shader Compiler (dxc) in Volmar\'s "compiler" folder or on the search path.';

function dxcLine(tools: BuildTools): string {
  return tools.dxc
    ? `dxc, the shader compiler, was found (${tools.dxcPath}).`
    : `dxc, the shader compiler, was not found either. ${INSTALL_DXC}`;
}

/** The alert for a machine without Cargo. */
export function missingCargoText(tools: BuildTools): string {
  return [
    "Cannot publish: Cargo, the Rust build tool, was not found.",
    INSTALL_CARGO,
    dxcLine(tools),
    `The user guide explains how to install both: ${USER_GUIDE}`,
  ].join("\n\n");
}

/** The notice for a project with shaders on a machine without dxc. */
export const MISSING_DXC_TEXT = `dxc was not found, so the shaders cannot be compiled. See ${USER_GUIDE}`;

/**
 * Asks the host which tools it finds. Answers false (after telling the user) when Publish must
 * stop; a host that cannot answer lets Publish go on, and the build says what is missing.
 */
export async function buildToolsReady(hasShaders: boolean): Promise<boolean> {
  let tools: BuildTools;
  try {
    tools = await invoke<BuildTools>("find_build_tools", {});
  } catch (failure) {
    console.warn("Could not look for the build tools:", failure);
    return true;
  }
  if (!tools.cargo) {
    console.error("Publish stopped: Cargo not found");
    alert(missingCargoText(tools));
    return false;
  }
  if (hasShaders && !tools.dxc) notify(MISSING_DXC_TEXT, true);
  return true;
}
