// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from "vitest";
import { spellOutBrandLetters } from "./brand-glow";
import { notify } from "./notifications";

afterEach(() => {
  vi.useRealTimers();
  document.body.innerHTML = "";
});

describe("notify", () => {
  it("shows the message as text, in error style when asked, and removes it after 2.8 s", () => {
    vi.useFakeTimers();
    notify('Project "<b>x</b>" already exists', true);
    notify("Graph Successfully Saved");
    const panels = document.querySelectorAll(".save-notification-modal");
    expect(panels).toHaveLength(2);
    expect(panels[0].querySelector(".save-notification-content")!.className).toContain("error");
    expect(panels[0].querySelector(".save-notification-text")!.textContent).toBe(
      'Project "<b>x</b>" already exists',
    );
    expect(panels[0].querySelector("b")).toBeNull();
    expect(panels[1].querySelector(".save-notification-content")!.className).toContain("success");

    vi.advanceTimersByTime(2500);
    expect(panels[0].classList.contains("fade-out")).toBe(true);
    vi.advanceTimersByTime(299);
    expect(document.querySelectorAll(".save-notification-modal")).toHaveLength(2);
    vi.advanceTimersByTime(1);
    expect(document.querySelectorAll(".save-notification-modal")).toHaveLength(0);
  });
});

describe("spellOutBrandLetters", () => {
  it("gives every character its own element and blanks their own class, keeping the groups", () => {
    document.body.innerHTML = `<div class="build-info">Volmar. Built 01.01.2026.</div>
      <div class="app-branding"><div class="brand-main">
        <span class="brand-quib">Volmar<span class="brand-dot">.</span></span><span class="brand-by">By Sorvek</span>
      </div></div>`;
    spellOutBrandLetters();
    const build = document.querySelector(".build-info")!;
    expect([...build.children].map((letter) => letter.textContent).join("")).toBe(
      "Volmar. Built 01.01.2026.",
    );
    expect(build.querySelectorAll(".brand-letter-space")).toHaveLength(2);
    expect(document.querySelector(".brand-dot > .brand-letter")!.textContent).toBe(".");
    expect(document.querySelectorAll(".brand-by .brand-letter")).toHaveLength(8);
  });
});
