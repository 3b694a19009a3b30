// The branding and the build line are spelled out one element per character so that each letter
// can light up on its own as the pointer passes by.

import { glowAt, type LetterGlow } from "./glow-curve";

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

/**
 * Lights the letters near the pointer, once a frame at most. The letters' centres are measured
 * once and again after a resize or a font load, so a pointer move never makes the page lay itself
 * out; a letter's style is written only when its glow changes, and not at all while an enlarged
 * slate covers the branding (the window paints in software, and every write would repaint what
 * lies over the letter: the canvas).
 */
export function startBrandGlow(): void {
  spellOutBrandLetters();
  const letters = [
    ...document.querySelectorAll<HTMLElement>(".app-branding .brand-letter, .build-info .brand-letter"),
  ].map((element) => ({ element, centre: null as { x: number; y: number } | null, shown: "" }));
  const forget = () => letters.forEach((letter) => (letter.centre = null));
  window.addEventListener("resize", forget);
  document.fonts?.addEventListener("loadingdone", forget);
  const slate = document.getElementById("slate-huge");
  let pointer: { x: number; y: number } | null = null;
  let frame = 0;
  document.addEventListener("pointermove", (event) => {
    pointer = { x: event.clientX, y: event.clientY };
    frame ||= requestAnimationFrame(() => {
      frame = 0;
      if (!pointer || (slate && !slate.classList.contains("hidden"))) return;
      for (const letter of letters) {
        letter.centre ??= centreOf(letter.element);
        const glow = glowAt(Math.hypot(pointer.x - letter.centre.x, pointer.y - letter.centre.y));
        const shown = `${glow.brightness} ${glow.blur} ${glow.shadowOpacity}`;
        if (shown !== letter.shown) {
          letter.shown = shown;
          lightLetter(letter.element, glow);
        }
      }
    });
  });
}

function centreOf(letter: HTMLElement): { x: number; y: number } {
  const box = letter.getBoundingClientRect();
  return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
}

function lightLetter(letter: HTMLElement, { brightness, blur, shadowOpacity }: LetterGlow): void {
  letter.style.color = `rgba(255, 255, 255, ${brightness})`;
  letter.style.textShadow = blur > 0 ? `0 0 ${blur}px rgba(255, 255, 255, ${shadowOpacity})` : "none";
}
