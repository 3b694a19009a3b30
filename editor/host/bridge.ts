// The front end's one road to the host. In the desktop window the page talks to the native
// shell through WebKit's script message handler "volmar"; in browser mode it posts to
// volmar-serve over HTTP with the token of that launch. Either way a call resolves with the
// command's value or rejects with an Error whose message is exactly the host's text.
//
// Desktop messages are JSON texts (WebKit's own value conversion scrambles key order):
//   {"cmd": "<command>", "args": {...}}                          one of the host's commands
//   {"dialog": "open", "options": {directory, multiple, title}}  the native folder chooser
// and each reply is the JSON text of the value. A value that carries bytes (a preview's pixels)
// holds them in base64 there; volmar-serve, asked with "Accept: application/octet-stream",
// answers them as the body instead, the rest of the value in the header X-Volmar-Value.
// A server that can show the system's folder
// chooser (the Windows launcher) says so in the address ("&dialogs=native"), and the page's
// folder request then becomes its command "pick_folder" {title}.

import { promptForFolder } from "./folder-prompt";

export interface FolderPickerOptions {
  directory: boolean;
  multiple: boolean;
  title: string;
}

interface ReplyingHandler {
  postMessage(message: string): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { volmar?: ReplyingHandler } };
  }
}

const TOKEN_KEY = "volmar_bridge_token";
const DIALOGS_KEY = "volmar_native_dialogs";

export function invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const shell = desktopShell();
  return shell ? postToShell<T>(shell, { cmd: command, args }) : postToServer<T>(command, args);
}

/** A command's value with the bytes it carries under one key, taken out of it. */
export interface WithBytes<T> {
  value: T;
  bytes: Uint8Array<ArrayBuffer>;
}

/** Calls a command whose value carries bytes under `key`, cheapest in the transport's way. */
export async function invokeWithBytes<T>(
  command: string,
  args: Record<string, unknown>,
  key: string,
): Promise<WithBytes<T>> {
  const shell = desktopShell();
  if (shell) return takeBytes(await postToShell<Record<string, unknown>>(shell, { cmd: command, args }), key);
  return readBytesAnswer<T>(await sendToServer(command, args, "application/octet-stream, application/json"), key);
}

/** The answer of volmar-serve to a call for bytes: the body itself, or JSON (failures, older hosts). */
export async function readBytesAnswer<T>(response: Response, key: string): Promise<WithBytes<T>> {
  if (response.ok && response.headers.get("Content-Type") === "application/octet-stream") {
    const value = JSON.parse(response.headers.get("X-Volmar-Value") ?? "") as T;
    return { value, bytes: new Uint8Array(await response.arrayBuffer()) };
  }
  return takeBytes(await readAnswer<Record<string, unknown>>(response), key);
}

function takeBytes<T>(answer: Record<string, unknown>, key: string): WithBytes<T> {
  const { [key]: text, ...value } = answer;
  if (typeof text !== "string") throw new Error(`The host's answer has no '${key}'`);
  return { value: value as T, bytes: decodeBase64(text) };
}

type Base64Decoder = (text: string) => Uint8Array<ArrayBuffer>;

/** Bytes from base64: the engine's own decoder where it has one, else a loop over atob's text. */
export function decodeBase64(text: string): Uint8Array<ArrayBuffer> {
  const native = (Uint8Array as unknown as { fromBase64?: Base64Decoder }).fromBase64;
  if (native) return native.call(Uint8Array, text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index++) bytes[index] = binary.charCodeAt(index);
  return bytes;
}

// Asks for one folder: the native chooser on the desktop or from a server that has one, an
// in-page prompt in plain browser mode. Answers the chosen path, or null when the user cancels.
export function pickFolder(options: FolderPickerOptions): Promise<string | null> {
  const shell = desktopShell();
  if (shell) return postToShell(shell, { dialog: "open", options });
  readLaunchAddress();
  return sessionStorage.getItem(DIALOGS_KEY) === "native"
    ? postToServer("pick_folder", { title: options.title })
    : promptForFolder(options.title);
}

function desktopShell(): ReplyingHandler | undefined {
  return window.webkit?.messageHandlers?.volmar;
}

async function postToShell<T>(shell: ReplyingHandler, message: object): Promise<T> {
  let reply: unknown;
  try {
    reply = await shell.postMessage(JSON.stringify(message));
  } catch (failure) {
    throw failure instanceof Error ? failure : new Error(String(failure));
  }
  return JSON.parse(String(reply)) as T;
}

async function postToServer<T>(command: string, args: Record<string, unknown>): Promise<T> {
  return readAnswer<T>(await sendToServer(command, args));
}

function sendToServer(command: string, args: Record<string, unknown>, accept?: string): Promise<Response> {
  const headers: Record<string, string> = { "Content-Type": "application/json", "X-Volmar-Token": serverToken() };
  if (accept) headers.Accept = accept;
  return fetch(`/bridge/${encodeURIComponent(command)}`, { method: "POST", headers, body: JSON.stringify(args) });
}

async function readAnswer<T>(response: Response): Promise<T> {
  if (!response.ok) throw new Error(`The host refused the request (HTTP ${response.status})`);
  const answer = (await response.json()) as { ok: boolean; value?: T; error?: string };
  if (!answer.ok) throw new Error(answer.error ?? "");
  return answer.value as T;
}

// volmar-serve hands the token over in the address it prints (#token=...). It is kept for the
// tab's session so reloads and later hash changes still work, and taken out of the address bar.
export function serverToken(): string {
  readLaunchAddress();
  return sessionStorage.getItem(TOKEN_KEY) ?? "";
}

function readLaunchAddress(): void {
  const fromHash = /(?:^#|&)token=([^&]*)/.exec(location.hash);
  if (!fromHash) return;
  sessionStorage.setItem(TOKEN_KEY, decodeURIComponent(fromHash[1]));
  const dialogs = /&dialogs=([^&]*)/.exec(location.hash);
  sessionStorage.setItem(DIALOGS_KEY, dialogs ? decodeURIComponent(dialogs[1]) : "");
  history.replaceState(history.state, "", location.pathname + location.search);
}
