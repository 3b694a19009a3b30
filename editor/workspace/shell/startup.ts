// The front end's start-up, once per page, in a fixed order: branding, lateral panel and
// slates, project bars, saves list, local autosave, then the window title.

import { ProjectHistory } from "../../model/history";
import type { ProjectStore } from "../../model/store";
import { SLATE_IDS } from "../../model/types";
import { initLateralPanel } from "../panel/lateral-panel";
import type { PanelDrag } from "../panel/press-and-hold";
import { publishProject } from "../publish/publish";
import type { SlateManager } from "../slates";
import { failureText } from "../storage";
import { registerAutosave, restoreAutosave, SUBGRAPHS_KEY, VARIABLES_KEY } from "./autosave";
import { refuseStored } from "./refused-values";
import { restoreSlates, SlateAutosave, SLATES_KEY, type RestoredSlates } from "./slate-autosave";
import { startBrandGlow } from "./brand-glow";
import { castFrameShadows } from "./frame-shadow";
import { holdHistoryDuringGestures, wireEditKeys } from "./edit-keys";
import { wireProjectBars } from "./project-bar";
import { SlateSelection } from "./slate-selection";
import { askBeforeClosing, showUnsavedChanges, type UnsavedChanges } from "./unsaved-changes";
import { claimAutosave, showAutosaveElsewhere } from "./autosave-owner";

export interface WorkspaceParts {
  store: ProjectStore;
  slates: Pick<SlateManager, "initialize" | "activateSlate" | "slateWithKeyboard" | "activeSlateId">;
  drag: PanelDrag;
  storage: Storage;
}

let started = false;

export function startWorkspace({ store, slates, drag, storage }: WorkspaceParts): void {
  if (started) return;
  started = true;
  console.log("Quib - Initializing (modular)...");
  // Marks of the start-up phases, which the desktop benchmark prints.
  performance.mark("workspace-start");

  startBrandGlow();
  castFrameShadows();
  performance.mark("brand-glow-built");

  const history = new ProjectHistory(store);
  let unsaved: UnsavedChanges | undefined;
  const selection = new SlateSelection((slateId) => {
    slates.activateSlate(slateId);
    unsaved?.refresh();
  });
  const panel = initLateralPanel(
    store,
    history,
    { wireSlateNavigation: () => selection.wire(), placeSlateViews: () => selection.followWindowSize() },
    drag,
  );
  performance.mark("panel-built");
  slates.initialize();
  performance.mark("slates-built");
  console.log("Quib Slates initialized");

  wireProjectBars(store, history, {
    refreshSaves: () => void panel?.refreshSaves(),
    publish: () => void publishProject(store),
  });
  performance.mark("project-bars-built");
  void panel?.refreshSaves();
  wireEditKeys(history, slates);
  holdHistoryDuringGestures(history);

  let slateAutosave: SlateAutosave | null = null;
  const keepAutosave = () => {
    registerAutosave(store, storage);
    const restored = restoreLocalAutosave(store, storage);
    // What the autosave brought back is where undo starts.
    for (const slateId of SLATE_IDS) {
      const slate = restored?.get(slateId);
      history.reset(slateId, { saved: !slate?.unsaved, savedProject: slate?.savedProject });
    }
    slateAutosave = new SlateAutosave(store, history, storage);
    slateAutosave.start();
  };
  // Start-up is done, and the window named, once the page knows whether it keeps the autosave.
  const finish = () => {
    // Names the window "Untitled — Volmar" until a slate is opened.
    unsaved = showUnsavedChanges(store, history, () => slates.activeSlateId);
    askBeforeClosing(unsaved, () => slateAutosave?.flush());
    performance.mark("workspace-built");
    console.log("Quib - Modular initialization complete");
  };
  claimAutosave({
    owned: () => {
      keepAutosave();
      finish();
    },
    elsewhere: () => {
      showAutosaveElsewhere(true);
      finish();
    },
    freed: () => {
      if (SLATE_IDS.some((slateId) => history.canUndo(slateId) || history.isUnsaved(slateId))) return false;
      keepAutosave();
      showAutosaveElsewhere(false);
      return true;
    },
  });
}

/**
 * Whole slates when they were kept; otherwise the variables and subgraphs of the older keys.
 * Nothing stored may stop the start: should the restore fail in a way no check foresaw, the
 * stored values are set aside and the page starts with what was restored so far.
 */
function restoreLocalAutosave(store: ProjectStore, storage: Storage): RestoredSlates | null {
  try {
    const restored = restoreSlates(store, storage);
    if (!restored) restoreAutosave(store, storage);
    return restored;
  } catch (failure) {
    console.error("Failed to restore the autosave:", failure);
    for (const key of [SLATES_KEY, SUBGRAPHS_KEY, VARIABLES_KEY]) {
      const text = storage.getItem(key);
      if (text !== null)
        refuseStored(storage, key, text, "Autosave", `restoring it failed (${failureText(failure)})`);
    }
    return null;
  }
}
