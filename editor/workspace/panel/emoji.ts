// Saved-subgraph names lose the emoji a user may type in front of them.

const LEADING_EMOJI_RANGES: readonly (readonly [number, number])[] = [
  [0x1f300, 0x1f9ff],
  [0x2600, 0x26ff],
  [0x2700, 0x27bf],
  [0x1f000, 0x1f02f],
  [0x1f0a0, 0x1f0ff],
  // Presentation selectors and the zero-width joiner belong to the emoji before them; left
  // behind they would start the name with an invisible character.
  [0xfe0e, 0xfe0f],
  [0x200d, 0x200d],
];

function isLeadingEmoji(codePoint: number): boolean {
  return LEADING_EMOJI_RANGES.some(([first, last]) => codePoint >= first && codePoint <= last);
}

/** The text trimmed, without its leading run of emoji, trimmed again. */
export function stripLeadingEmoji(text: string): string {
  const characters = [...text.trim()];
  let start = 0;
  while (start < characters.length && isLeadingEmoji(characters[start].codePointAt(0)!)) start++;
  return characters.slice(start).join("").trim();
}
