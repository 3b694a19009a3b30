// A text field laid over the page at a viewport position, created at first use and then reused.

export class OverlayInput {
  private element: HTMLInputElement | null = null;

  constructor(
    private readonly className: string,
    private readonly wire: (input: HTMLInputElement) => void,
  ) {}

  get value(): string {
    return this.element?.value ?? "";
  }

  /** Shows the field with its top-left corner at (left, top), holding `value`. */
  show(value: string, left: number, top: number): HTMLInputElement {
    const input = (this.element ??= this.create());
    input.value = value;
    input.style.left = `${left}px`;
    input.style.top = `${top}px`;
    input.classList.remove("hidden");
    return input;
  }

  hide(): void {
    this.element?.classList.add("hidden");
  }

  destroy(): void {
    this.element?.remove();
    this.element = null;
  }

  private create(): HTMLInputElement {
    const input = document.createElement("input");
    input.type = "text";
    input.className = `${this.className} hidden`;
    this.wire(input);
    document.body.append(input);
    return input;
  }
}

/** Keeps the named events of a field from reaching the rest of the page. */
export function keepEventsIn(input: HTMLElement, types: readonly string[]): void {
  for (const type of types) input.addEventListener(type, (event) => event.stopPropagation());
}
