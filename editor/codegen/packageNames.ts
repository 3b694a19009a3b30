// The two names a published program goes by: the title the user typed, and the Cargo package
// name (also the build directory's suffix and the executable's file name).

const FALLBACK_DISPLAY_NAME = "Untitled";
const FALLBACK_PACKAGE_NAME = "quib_app";
const PACKAGE_PREFIX = "app_";

// Names Cargo refuses for a package (it cannot start with a digit; its binary may not be named
// like a folder of the target directory), and device names Windows will not let the
// executable be written under.
const REFUSED_PACKAGE_NAME =
  /^(?:[0-9].*|build|deps|examples|incremental|con|prn|aux|nul|com[0-9]|lpt[0-9])$/;

/** The project name field's text, trimmed; "Untitled" when nothing is left. */
export function displayNameOf(fieldText: string): string {
  return fieldText.trim() || FALLBACK_DISPLAY_NAME;
}

/**
 * ASCII letters and digits kept, every other UTF-16 code unit an "_", all lower case; a name
 * Cargo or Windows would refuse gets the prefix "app_".
 */
export function packageNameOf(displayName: string): string {
  const name = displayName.replace(/[^A-Za-z0-9]/g, "_").toLowerCase();
  if (name === "") return FALLBACK_PACKAGE_NAME;
  return REFUSED_PACKAGE_NAME.test(name) ? PACKAGE_PREFIX + name : name;
}
