// One page at a time keeps the autosave. Every page of one address shares the web view's local
// storage, and two pages writing their own slates into it would overwrite each other's work in
// turn. The page holding the lock (Web Locks, let go when the page goes) restores and writes;
// another page of the same address is told so, and takes over once the first has gone, if
// nothing was done in it meanwhile. Engines without Web Locks keep the autosave in every page.

import { textElement } from "../dom";

const LOCK_NAME = "volmar-autosave";
const BANNER_ID = "autosave-elsewhere";

export interface AutosaveClaim {
  /** This page keeps the autosave. */
  owned(): void;
  /** Another page keeps it. */
  elsewhere(): void;
  /** The other page has gone: answers whether this one takes the autosave over. */
  freed(): boolean;
}

const heldForever = () => new Promise<void>(() => {});

export function claimAutosave(claim: AutosaveClaim): void {
  const locks = globalThis.navigator?.locks;
  if (!locks) {
    claim.owned();
    return;
  }
  void locks.request(LOCK_NAME, { ifAvailable: true }, async (lock) => {
    if (lock) {
      claim.owned();
      return heldForever();
    }
    claim.elsewhere();
    void locks.request(LOCK_NAME, async () => {
      if (claim.freed()) return heldForever();
    });
  });
}

/** Says, for as long as it holds, that what is done in this page is not autosaved. */
export function showAutosaveElsewhere(shown: boolean): void {
  document.getElementById(BANNER_ID)?.remove();
  if (!shown) return;
  const banner = textElement(
    "div",
    "autosave-elsewhere",
    "Another Volmar page of this address keeps the autosave: what you do in this page is not kept when it closes. Save it as a project, or close this page.",
  );
  banner.id = BANNER_ID;
  banner.setAttribute("role", "status");
  document.body.append(banner);
}
