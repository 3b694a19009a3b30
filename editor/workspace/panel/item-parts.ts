// Pieces shared by the panel's list items. Names and types from user data are set as text
// (textContent / value), never as markup.

import { textElement } from "../dom";
import { typeSelector } from "./type-selector";

/** Parts of an item that keep their own clicks and presses. */
export const ITEM_CONTROLS = ".lateral-item-name, .lateral-item-delete, .type-selector";

/** A single-line name field that hands its text over when it loses focus after a change; Enter leaves it. */
export function nameField(value: string, onCommit: (text: string) => void): HTMLInputElement {
  const field = document.createElement("input");
  field.type = "text";
  field.className = "lateral-item-name";
  field.value = value;
  field.spellcheck = false;
  // As wide as the name, so the rest of the row still takes the item's own clicks.
  const fit = () => (field.size = Math.max(4, [...field.value].length + 1));
  fit();
  field.addEventListener("input", fit);
  field.addEventListener("keydown", (event) => {
    if (event.key === "Enter") field.blur();
  });
  field.addEventListener("change", () => onCommit(field.value));
  field.addEventListener("dblclick", (event) => event.stopPropagation());
  return field;
}

export function deleteButton(onDelete: () => void): HTMLButtonElement {
  const button = document.createElement("button");
  button.type = "button";
  button.className = "lateral-item-delete";
  button.title = "Delete";
  button.textContent = "×";
  button.addEventListener("click", (event) => {
    event.stopPropagation();
    onDelete();
  });
  return button;
}

export interface TypedItemOptions {
  name: string;
  type: string;
  expanded: boolean;
  /** Shown between the name and the delete button of an expanded item. */
  symbol?: HTMLElement;
  onRename(text: string): void;
  onDelete(): void;
  onChooseType(type: string): void;
  onToggle(): void;
}

/**
 * A variable or argument item: collapsed it shows name, type and delete; expanded, a header row
 * (name, symbol, delete) above the label "TYPE" and a type selector.
 */
export function typedItem(options: TypedItemOptions): HTMLElement {
  const item = document.createElement("div");
  item.className = options.expanded ? "lateral-item expanded" : "lateral-item";
  const name = nameField(options.name, options.onRename);
  const remove = deleteButton(options.onDelete);
  if (options.expanded) {
    const header = document.createElement("div");
    header.className = "lateral-item-header";
    header.append(name, ...(options.symbol ? [options.symbol] : []), remove);
    item.append(
      header,
      textElement("div", "lateral-item-label", "TYPE"),
      typeSelector(options.type, options.onChooseType),
    );
  } else {
    item.append(name, textElement("span", "lateral-item-type", options.type), remove);
  }
  item.addEventListener("click", (event) => {
    if ((event.target as Element).closest(ITEM_CONTROLS)) return;
    options.onToggle();
  });
  return item;
}

/** Puts the keyboard in a newly expanded item's type search once the redraw has settled. */
export function focusTypeSearch(scopeSelector: string): void {
  const search = `${scopeSelector} .lateral-item.expanded .type-selector-search`;
  setTimeout(() => document.querySelector<HTMLInputElement>(search)?.focus(), 0);
}

/** A hint row for an empty list. */
export function emptyHint(text: string): HTMLElement {
  return textElement("div", "lateral-empty", text);
}
