// Start-up of the page: fills the saves list from the host, then names the window.

import { invoke } from "./host/bridge";

const LAUNCHES_KEY = "volmar_launches";

async function start(): Promise<void> {
  console.info(`Volmar started (launch ${countLaunch()})`);
  await showSavedProjects(element("saves-status"), element("saves-list"));
  document.title = "Untitled — Volmar";
}

// Kept in the page's local storage, which lives as long as the user's profile.
function countLaunch(): number {
  const launches = (Number(localStorage.getItem(LAUNCHES_KEY)) || 0) + 1;
  localStorage.setItem(LAUNCHES_KEY, String(launches));
  return launches;
}

async function showSavedProjects(status: HTMLElement, list: HTMLElement): Promise<void> {
  try {
    const names = await invoke<string[]>("list_projects");
    status.textContent = names.length === 0 ? "No saved projects" : "Saved projects";
    list.replaceChildren(
      ...names.map((name) => {
        const item = document.createElement("li");
        item.textContent = name;
        return item;
      }),
    );
  } catch (failure) {
    status.textContent = `Cannot list saved projects: ${(failure as Error).message}`;
    status.classList.add("error");
  }
}

function element(id: string): HTMLElement {
  const found = document.getElementById(id);
  if (!found) throw new Error(`Missing page element #${id}`);
  return found;
}

void start();
