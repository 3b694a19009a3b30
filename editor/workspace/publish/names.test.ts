import { describe, expect, it } from "vitest";
import { folderOf } from "./success-dialog";
import { displayNameOf, packageNameOf } from "../../codegen/packageNames";

describe("publish names", () => {
  it.each([
    ["UL", "UL", "ul"],
    ["  My Game 2 ", "My Game 2", "my_game_2"],
    ["", "Untitled", "untitled"],
    ["Café", "Café", "caf_"],
    ["🚀", "🚀", "__"],
    ["<b>x</b>", "<b>x</b>", "_b_x__b_"],
    // Names Cargo or Windows refuse get a prefix; the title keeps what the user typed.
    ["3D Demo", "3D Demo", "app_3d_demo"],
    ["2", "2", "app_2"],
    ["Build", "Build", "app_build"],
    ["deps", "deps", "app_deps"],
    ["Examples", "Examples", "app_examples"],
    ["incremental", "incremental", "app_incremental"],
    ["CON", "CON", "app_con"],
    ["Com1", "Com1", "app_com1"],
    ["Builder", "Builder", "builder"],
    ["con game", "con game", "con_game"],
  ])("%j is shown as %j and packaged as %j", (field, display, pkg) => {
    expect(displayNameOf(field)).toBe(display);
    expect(packageNameOf(displayNameOf(field))).toBe(pkg);
  });

  it("falls back to quib_app for an empty package name", () => {
    expect(packageNameOf("")).toBe("quib_app");
  });

  it.each([
    ["C:\\Out\\ul.exe", "C:\\Out"],
    ["/home/me/out/ul", "/home/me/out"],
    ["/home/me/out/", "/home/me/out/"],
    ["ul", "ul"],
  ])("Reach opens the folder of %j: %j", (exePath, folder) => {
    expect(folderOf(exePath)).toBe(folder);
  });
});
