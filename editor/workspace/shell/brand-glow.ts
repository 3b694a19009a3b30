// The branding and the build line are spelled out one element per character so that each letter
// can light up on its own as the pointer passes by.

import { glowAt } from "./glow-curve";

const GLOWING_AREAS = ".app-branding, .build-info";

/** Replaces every text inside the two areas by one `brand-letter` span per character. */
export function spellOutBrandLetters(root: ParentNode = document): void {
  for (const area of root.querySelectorAll(GLOWING_AREAS)) {
    const walker = document.createTreeWalker(area, NodeFilter.SHOW_TEXT);
    const texts: Text[] = [];
    while (walker.nextNode()) texts.push(walker.currentNode as Text);
    for (const text of texts) {
      // Markup indentation is not part of the wording.
      text.replaceWith(...[...text.data.replace(/\s+/g, " ").trim()].map(letterElement));
    }
  }
}

function letterElement(character: string): HTMLSpanElement {
  const letter = document.createElement("span");
  letter.className = character === " " ? "brand-letter-space" : "brand-letter";
  letter.textContent = character;
  return letter;
}

export function startBrandGlow(): void {
  spellOutBrandLetters();
  const letters = [
    ...document.querySelectorAll<HTMLElement>(".app-branding .brand-letter, .build-info .brand-letter"),
  ];
  document.addEventListener("pointermove", (event) => {
    for (const letter of letters) lightLetter(letter, event.clientX, event.clientY);
  });
}

function lightLetter(letter: HTMLElement, pointerX: number, pointerY: number): void {
  const box = letter.getBoundingClientRect();
  const distance = Math.hypot(pointerX - (box.left + box.width / 2), pointerY - (box.top + box.height / 2));
  const { brightness, blur, shadowOpacity } = glowAt(distance);
  letter.style.color = `rgba(255, 255, 255, ${brightness})`;
  letter.style.textShadow = blur > 0 ? `0 0 ${blur}px rgba(255, 255, 255, ${shadowOpacity})` : "none";
}
