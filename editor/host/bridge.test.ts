// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { invoke, invokeWithBytes, pickFolder } from "./bridge";

function installShell(answer: (message: string) => Promise<unknown>) {
  const postMessage = vi.fn(answer);
  window.webkit = { messageHandlers: { volmar: { postMessage } } };
  return postMessage;
}

function stubServer(status: number, body: unknown) {
  const fetchMock = vi.fn(async () => new Response(JSON.stringify(body), { status }));
  vi.stubGlobal("fetch", fetchMock);
  return fetchMock;
}

afterEach(() => {
  delete window.webkit;
  vi.unstubAllGlobals();
  sessionStorage.clear();
  document.body.replaceChildren();
});

describe("desktop transport", () => {
  it("posts one JSON text and parses the JSON reply", async () => {
    const post = installShell(async () => '{"b":1,"a":[2]}');
    const fetchMock = stubServer(200, {});
    await expect(invoke("load_project", { projectName: "UL" })).resolves.toEqual({ b: 1, a: [2] });
    expect(post).toHaveBeenCalledWith('{"cmd":"load_project","args":{"projectName":"UL"}}');
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it("sends an empty argument object by default", async () => {
    const post = installShell(async () => "[]");
    await invoke("list_projects");
    expect(post).toHaveBeenCalledWith('{"cmd":"list_projects","args":{}}');
  });

  it.each([
    ["an Error", new Error("Project 'x' not found")],
    ["a bare text", "Project 'x' not found"],
  ])("rejects with exactly the host's message when the shell rejects with %s", async (_, rejection) => {
    installShell(() => Promise.reject(rejection));
    const failure = await invoke("load_project", { projectName: "x" }).catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(Error);
    expect((failure as Error).message).toBe("Project 'x' not found");
  });

  it("asks the shell for the native folder chooser", async () => {
    const post = installShell(async () => "null");
    const options = { directory: true, multiple: false, title: "Select Output Folder for Executable" };
    await expect(pickFolder(options)).resolves.toBeNull();
    expect(post).toHaveBeenCalledWith(JSON.stringify({ dialog: "open", options }));
  });
});

describe("browser-mode transport", () => {
  beforeEach(() => {
    history.replaceState(null, "", "/#token=s3cret");
  });

  it("posts the arguments with the launch token and answers the value", async () => {
    const fetchMock = stubServer(200, { ok: true, value: ["A", "B"] });
    await expect(invoke("list_projects")).resolves.toEqual(["A", "B"]);
    expect(fetchMock).toHaveBeenCalledWith("/bridge/list_projects", {
      method: "POST",
      headers: { "Content-Type": "application/json", "X-Volmar-Token": "s3cret" },
      body: "{}",
    });
  });

  it("keeps the token for the session once it has left the address", async () => {
    const fetchMock = stubServer(200, { ok: true, value: null });
    await invoke("open_directory", { path: "/tmp" });
    expect(location.hash).toBe("");
    await invoke("open_directory", { path: "/tmp" });
    const headers = fetchMock.mock.calls.map((call) => (call as unknown[])[1] as RequestInit);
    expect(headers.map((init) => (init.headers as Record<string, string>)["X-Volmar-Token"])).toEqual([
      "s3cret",
      "s3cret",
    ]);
  });

  it.each([
    [200, { ok: false, error: "Failed to run cargo: No such file or directory" }, "Failed to run cargo: No such file or directory"],
    [403, {}, "The host refused the request (HTTP 403)"],
  ])("rejects on HTTP %i with the right message", async (status, body, message) => {
    stubServer(status, body);
    await expect(invoke("compile_project")).rejects.toThrow(new Error(message));
  });
});

describe("calls whose value carries bytes", () => {
  const pixels = [0, 128, 255, 1];
  const answered = { value: { width: 1, height: 1 }, bytes: new Uint8Array(pixels) };

  beforeEach(() => {
    history.replaceState(null, "", "/#token=s3cret");
  });

  function stubAnswer(response: Response) {
    const fetchMock = vi.fn(async () => response);
    vi.stubGlobal("fetch", fetchMock);
    return fetchMock;
  }

  it("asks volmar-serve for the bytes as the body and reads the rest of the value from its header", async () => {
    const fetchMock = stubAnswer(
      new Response(new Uint8Array(pixels), {
        headers: { "Content-Type": "application/octet-stream", "X-Volmar-Value": '{"width":1,"height":1}' },
      }),
    );
    await expect(invokeWithBytes("preview_shader", { hlsl: "x" }, "rgba")).resolves.toEqual(answered);
    expect(fetchMock).toHaveBeenCalledWith("/bridge/preview_shader", {
      method: "POST",
      headers: {
        "Content-Type": "application/json",
        "X-Volmar-Token": "s3cret",
        Accept: "application/octet-stream, application/json",
      },
      body: '{"hlsl":"x"}',
    });
  });

  it.each([
    ["the desktop's reply", () => installShell(async () => '{"width":1,"height":1,"rgba":"AID/AQ=="}')],
    ["a JSON answer of volmar-serve", () => stubServer(200, { ok: true, value: { width: 1, height: 1, rgba: "AID/AQ==" } })],
  ])("takes base64 bytes out of %s", async (_, answer) => {
    answer();
    await expect(invokeWithBytes("preview_shader", {}, "rgba")).resolves.toEqual(answered);
  });

  it.each([
    ["a failure answered in JSON", () => stubServer(200, { ok: false, error: "Shader failed to compile" }), "Shader failed to compile"],
    ["a refusal", () => stubServer(403, {}), "The host refused the request (HTTP 403)"],
    ["a value without its bytes", () => installShell(async () => '{"width":1}'), "The host's answer has no 'rgba'"],
  ])("rejects on %s with its message", async (_, answer, message) => {
    answer();
    await expect(invokeWithBytes("preview_shader", {}, "rgba")).rejects.toThrow(new Error(message));
  });
});

describe("folder request to a server with native dialogs", () => {
  it("becomes the server's pick_folder command and answers its choice", async () => {
    history.replaceState(null, "", "/#token=s3cret&dialogs=native");
    const fetchMock = stubServer(200, { ok: true, value: "C:\\Out" });
    const options = { directory: true, multiple: false, title: "Select Output Folder for Executable" };
    await expect(pickFolder(options)).resolves.toBe("C:\\Out");
    expect(location.hash).toBe("");
    expect(fetchMock).toHaveBeenCalledWith("/bridge/pick_folder", {
      method: "POST",
      headers: { "Content-Type": "application/json", "X-Volmar-Token": "s3cret" },
      body: JSON.stringify({ title: options.title }),
    });
    expect(document.getElementById("folder-prompt")).toBeNull();
  });
});

describe("in-page folder prompt", () => {
  const options = { directory: true, multiple: false, title: "<b>Pick</b> a folder" };

  function prompt() {
    const answer = pickFolder(options);
    const field = document.getElementById("folder-prompt-path") as HTMLInputElement;
    return { answer, field };
  }

  it("shows the title as plain text and answers the typed path", async () => {
    const { answer, field } = prompt();
    expect(document.querySelector("#folder-prompt h2")?.textContent).toBe("<b>Pick</b> a folder");
    expect(document.querySelector("#folder-prompt b")).toBeNull();
    field.value = "  /home/me/out  ";
    document.getElementById("folder-prompt-ok")!.click();
    await expect(answer).resolves.toBe("/home/me/out");
    expect(document.getElementById("folder-prompt")).toBeNull();
  });

  it.each([
    ["Cancel", () => document.getElementById("folder-prompt-cancel")!.click()],
    ["OK on an empty field", () => document.getElementById("folder-prompt-ok")!.click()],
    [
      "Escape",
      () => document.getElementById("folder-prompt-path")!.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })),
    ],
  ])("answers null on %s", async (_, act) => {
    const { answer } = prompt();
    act();
    await expect(answer).resolves.toBeNull();
    expect(document.getElementById("folder-prompt")).toBeNull();
  });
});
