// A stored value that start-up cannot use is set aside under a key of its own, never over an
// earlier one, so that nothing is thrown away unseen. Where the storage has no room for the copy,
// the user is told plainly, in a message that waits for an answer.

import { failureText } from "../storage";
import { tell } from "./ask";
import { notify } from "./notifications";

/** Keeps `text` under `<key>_refused_<n>`, the first such key not yet taken; answers the key, or why it could not. */
export function setAside(
  storage: Storage,
  key: string,
  text: string,
): { key: string } | { failure: unknown } {
  let n = 1;
  while (storage.getItem(`${key}_refused_${n}`) !== null) n++;
  const copyKey = `${key}_refused_${n}`;
  try {
    storage.setItem(copyKey, text);
    return { key: copyKey };
  } catch (failure) {
    return { failure };
  }
}

/** Sets the value of `key` aside and says what was not restored (`what`, "Autosaved slate 3") and why. */
export function refuseStored(
  storage: Storage,
  key: string,
  text: string,
  what: string,
  reason: string,
): void {
  const kept = setAside(storage, key, text);
  if ("key" in kept) {
    console.error(`${what} refused: ${reason}; kept as ${kept.key}`);
    notify(`${what} not restored: ${reason}`, true);
    return;
  }
  console.error(`${what} refused: ${reason}; no copy could be kept:`, kept.failure);
  const full = kept.failure instanceof DOMException && kept.failure.name === "QuotaExceededError";
  void tell(
    `${what} could not be restored, and no copy of it could be kept.`,
    `${reason[0]?.toUpperCase() ?? ""}${reason.slice(1)}. ${
      full
        ? "The web view's storage has no room left for a copy."
        : `Keeping a copy failed: ${failureText(kept.failure)}.`
    } The next autosave replaces it.`,
  );
}
