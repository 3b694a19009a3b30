// The two names a published program goes by: the title the user typed, and the Cargo package
// name (also the build directory's suffix and the executable's file name).

const FALLBACK_DISPLAY_NAME = "Untitled";
const FALLBACK_PACKAGE_NAME = "quib_app";

/** The project name field's text, trimmed; "Untitled" when nothing is left. */
export function displayNameOf(fieldText: string): string {
  return fieldText.trim() || FALLBACK_DISPLAY_NAME;
}

/** ASCII letters and digits kept, every other UTF-16 code unit an "_", all lower case. */
export function packageNameOf(displayName: string): string {
  const name = displayName.replace(/[^A-Za-z0-9]/g, "_").toLowerCase();
  return name || FALLBACK_PACKAGE_NAME;
}
