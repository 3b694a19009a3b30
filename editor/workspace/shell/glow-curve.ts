// How brightly a branding letter shines at a distance from the pointer: fully white at its
// centre, falling along a cosine to the resting 15 % at 150 px.

const RESTING = 0.15;
const REACH = 150;

export interface LetterGlow {
  /** Opacity of the letter's white. */
  brightness: number;
  /** Text-shadow blur in px, 0 for no shadow. */
  blur: number;
  /** Opacity of the shadow's white. */
  shadowOpacity: number;
}

export function glowAt(distance: number): LetterGlow {
  let brightness = RESTING;
  if (distance < REACH) {
    const t = distance / REACH;
    const k = (1 - Math.cos((1 - t) * Math.PI)) / 2;
    brightness = RESTING + (1 - RESTING) * k;
  }
  const glow = Math.max(0, (brightness - RESTING) / (1 - RESTING));
  return glow > 0.1
    ? { brightness, blur: 15 * glow, shadowOpacity: 0.8 * glow }
    : { brightness, blur: 0, shadowOpacity: 0 };
}
