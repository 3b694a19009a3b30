/** Whether an element is on show: laid out (not undisplayed) and not invisible. */
export function isShown(element: HTMLElement): boolean {
  return element.getClientRects().length > 0 && getComputedStyle(element).visibility === "visible";
}
