// TOML target: the Cargo manifest. The same for every project but for the package name.

import { fillTemplate } from "./text";

const MANIFEST_TEMPLATE = `[package]
name = "{{packageName}}"
version = "0.1.0"
edition = "2021"

[dependencies]
# Window creation
winit = "0.30"
raw-window-handle = "0.6"

# DirectX 12
windows = { version = "0.58", features = [
    "Win32_Foundation",
    "Win32_Security",
    "Win32_Graphics_Direct3D",
    "Win32_Graphics_Direct3D12",
    "Win32_Graphics_Direct3D_Fxc",
    "Win32_Graphics_Dxgi",
    "Win32_Graphics_Dxgi_Common",
    "Win32_System_Threading",
] }
`;

export function emitCargoManifest(packageName: string): string {
  return fillTemplate(MANIFEST_TEMPLATE, { packageName: tomlStringContent(packageName) });
}

/** Body of a TOML basic string: the string always ends where the name ends. */
function tomlStringContent(text: string): string {
  return text.replace(/["\\\u0000-\u001f\u007f]/g, (character) =>
    character === '"' || character === "\\"
      ? "\\" + character
      : "\\u" + character.charCodeAt(0).toString(16).toUpperCase().padStart(4, "0"),
  );
}
