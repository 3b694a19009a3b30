// Browser mode has no native folder chooser: a small modal asks for the folder's path as text.
// Answers the trimmed path, or null on Cancel, Escape or an empty field.

export function promptForFolder(title: string): Promise<string | null> {
  return new Promise((resolve) => {
    const backdrop = document.createElement("div");
    backdrop.id = "folder-prompt";
    backdrop.className = "folder-prompt";

    const form = document.createElement("form");
    form.className = "folder-prompt-panel";
    const heading = document.createElement("h2");
    heading.textContent = title;
    const field = document.createElement("input");
    field.type = "text";
    field.id = "folder-prompt-path";
    field.spellcheck = false;
    field.placeholder = "/path/to/folder";
    field.setAttribute("aria-label", "Folder path");
    const ok = button("folder-prompt-ok", "OK", "submit");
    const cancel = button("folder-prompt-cancel", "Cancel", "button");
    const actions = document.createElement("div");
    actions.className = "folder-prompt-actions";
    actions.append(cancel, ok);
    form.append(heading, field, actions);
    backdrop.append(form);

    const finish = (path: string | null) => {
      backdrop.remove();
      resolve(path);
    };
    form.addEventListener("submit", (event) => {
      event.preventDefault();
      finish(field.value.trim() || null);
    });
    cancel.addEventListener("click", () => finish(null));
    form.addEventListener("keydown", (event) => {
      if (event.key === "Escape") finish(null);
    });

    document.body.append(backdrop);
    field.focus();
  });
}

function button(id: string, label: string, type: "submit" | "button"): HTMLButtonElement {
  const element = document.createElement("button");
  element.id = id;
  element.type = type;
  element.textContent = label;
  return element;
}
