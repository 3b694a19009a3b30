// The front end's start-up, once per page, in a fixed order: branding, lateral panel and
// slates, project bars, saves list, local autosave, then the window title.

import type { ProjectStore } from "../../model/store";
import { initLateralPanel } from "../panel/lateral-panel";
import type { PanelDrag } from "../panel/press-and-hold";
import { publishProject } from "../publish/publish";
import type { SlateManager } from "../slates";
import { registerAutosave, restoreAutosave } from "./autosave";
import { startBrandGlow } from "./brand-glow";
import { wireProjectBars } from "./project-bar";
import { SlateSelection } from "./slate-selection";

export interface WorkspaceParts {
  store: ProjectStore;
  slates: Pick<SlateManager, "initialize" | "activateSlate">;
  drag: PanelDrag;
  storage: Storage;
}

let started = false;

export function startWorkspace({ store, slates, drag, storage }: WorkspaceParts): void {
  if (started) return;
  started = true;
  console.log("Quib - Initializing (modular)...");

  startBrandGlow();

  const selection = new SlateSelection((slateId) => slates.activateSlate(slateId));
  const panel = initLateralPanel(
    store,
    { wireSlateNavigation: () => selection.wire(), placeSlateViews: () => selection.followWindowSize() },
    drag,
  );
  slates.initialize();
  console.log("Quib Slates initialized");

  wireProjectBars(store, {
    refreshSaves: () => void panel?.refreshSaves(),
    publish: () => void publishProject(store),
  });
  void panel?.refreshSaves();
  registerAutosave(store, storage);
  restoreAutosave(store, storage);

  document.title = "Untitled — Volmar";
  console.log("Quib - Modular initialization complete");
}
