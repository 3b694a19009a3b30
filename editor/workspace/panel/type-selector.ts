// Picks a variable's or argument's type: a search field with the current type beside it, and
// below them the type groups, shown only while something is typed.

import { VARIABLE_TYPE_GROUPS } from "../../model/types";
import { filterTypeGroups } from "./type-filter";

export function typeSelector(currentType: string, onChoose: (type: string) => void): HTMLElement {
  const selector = document.createElement("div");
  selector.className = "type-selector";

  const search = document.createElement("input");
  search.type = "text";
  search.className = "type-selector-search";
  search.placeholder = "Search types...";
  search.spellcheck = false;
  const current = document.createElement("span");
  current.className = "type-selector-current";
  current.textContent = currentType || "none";
  const top = document.createElement("div");
  top.className = "type-selector-top";
  top.append(search, current);

  const panel = document.createElement("div");
  panel.className = "type-selector-groups hidden";
  const buttons: HTMLButtonElement[] = [];
  for (const { group, types } of VARIABLE_TYPE_GROUPS) {
    const groupElement = document.createElement("div");
    groupElement.className = "type-selector-group";
    groupElement.dataset.group = group;
    const title = document.createElement("div");
    title.className = "type-selector-group-name";
    title.textContent = group;
    const row = document.createElement("div");
    row.className = "type-selector-buttons";
    for (const type of types) {
      const button = document.createElement("button");
      button.type = "button";
      button.className = "type-selector-type";
      button.dataset.type = type;
      button.textContent = type;
      button.classList.toggle("active", type === currentType);
      button.addEventListener("click", () => choose(type));
      row.append(button);
      buttons.push(button);
    }
    groupElement.append(title, row);
    panel.append(groupElement);
  }
  selector.append(top, panel);

  const choose = (type: string) => {
    for (const button of buttons) button.classList.toggle("active", button.dataset.type === type);
    current.textContent = type;
    onChoose(type);
  };

  const applyFilter = () => {
    const shown = filterTypeGroups(search.value);
    panel.classList.toggle("hidden", search.value === "");
    for (const groupElement of panel.querySelectorAll<HTMLElement>(".type-selector-group")) {
      const types = shown.find(({ group }) => group === groupElement.dataset.group)?.types ?? [];
      groupElement.classList.toggle("hidden", types.length === 0);
      for (const button of groupElement.querySelectorAll<HTMLElement>(".type-selector-type")) {
        button.classList.toggle("hidden", !types.includes(button.dataset.type ?? ""));
      }
    }
  };

  search.addEventListener("input", applyFilter);
  search.addEventListener("keydown", (event) => {
    if (event.key !== "Enter") return;
    const shownTypes = filterTypeGroups(search.value).flatMap(({ types }) => types);
    if (shownTypes.length !== 1) return;
    search.value = "";
    applyFilter();
    choose(shownTypes[0]);
  });
  // The selector sits inside list items that toggle or start a drag on a press.
  for (const kind of ["click", "dblclick", "mousedown"]) {
    selector.addEventListener(kind, (event) => event.stopPropagation());
  }
  return selector;
}
