// Draws a breadcrumb model into its element. Labels are user names: set as text, never markup.

import "./breadcrumb.css";
import type { BreadcrumbItem, BreadcrumbTarget } from "./breadcrumb";

export function drawBreadcrumb(
  element: HTMLElement,
  items: readonly BreadcrumbItem[],
  navigate: (target: BreadcrumbTarget) => void,
): void {
  const children: HTMLElement[] = [];
  items.forEach((item, i) => {
    if (i > 0) children.push(span("breadcrumb-separator", " / "));
    const label = span("breadcrumb-item", item.label);
    const target = item.target;
    if (target) {
      label.classList.add("clickable");
      label.addEventListener("click", () => navigate(target));
    }
    children.push(label);
  });
  element.replaceChildren(...children);
}

function span(className: string, text: string): HTMLSpanElement {
  const element = document.createElement("span");
  element.className = className;
  element.textContent = text;
  return element;
}
