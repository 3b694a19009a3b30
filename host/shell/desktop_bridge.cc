/*
 * Carries page messages to worker threads and brings each answer back to the reply it belongs to.
 * On the main thread, receive checks the sender, stores the reply in pending_ under a new id and
 * posts the text; serve then runs on a worker, knowing the reply only by that id. Answers reach
 * answer_now on the main thread, which settles and forgets the reply, so pending_ needs no lock.
 * attach must come first, as receive reads the view it stores.
 */
#include "shell/desktop_bridge.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <variant>

#include "shell/bridge_message.h"
#include "shell/origin.h"
#include "shell/start_trace.h"

namespace volmar {

struct DesktopBridge::Answer {
  DesktopBridge* bridge;
  std::uint64_t id;
  Outcome outcome;  // on success, `value` holds the reply's JSON text
};

DesktopBridge::DesktopBridge(const CommandTable& table, GtkFolderPicker& picker, WorkerPool& pool,
                             std::string page_origin, bool trace)
    : table_(table),
      picker_(picker),
      pool_(pool),
      page_origin_(std::move(page_origin)),
      trace_(trace) {}

void DesktopBridge::attach(WebKitUserContentManager* manager, WebKitWebView* view) {
  view_ = view;
  // Connected before the handler is registered, so that the first message already finds its
  // receiver.
  g_signal_connect(manager, "script-message-with-reply-received::volmar",
                   G_CALLBACK(&DesktopBridge::on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "volmar",
                                                                         nullptr);
}

gboolean DesktopBridge::on_message(WebKitUserContentManager*, JSCValue* message,
                                   WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<DesktopBridge*>(self)->receive(message, reply);
  return TRUE;
}

void DesktopBridge::receive(JSCValue* message, WebKitScriptMessageReply* reply) {
  // Checked for each message, because the view may have changed pages since the last one.
  if (origin_of(webkit_web_view_get_uri(view_)) != page_origin_) {
    webkit_script_message_reply_return_error_message(reply, "Not the application's page");
    return;
  }
  GCharPtr text(jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr);
  const std::uint64_t id = next_id_++;
  // The signal only lends the context and the reply: these references keep both alive until
  // answer_now, which needs the context to create the reply string.
  pending_.emplace(id, PendingReply{GObjectPtr<JSCContext>(
                                        JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)))),
                                    {webkit_script_message_reply_ref(reply), ReplyUnref{}}});
  // Reading the message (up to the size cap) and decoding its arguments happen on a worker,
  // so a large or hostile message never holds up the window.
  pool_.post([this, id, text = std::string(text ? text.get() : "")] {
    // An exception becomes the reply's error, so the page still gets an answer.
    try {
      serve(id, text);
    } catch (const std::exception& error) {
      answer_later(id, Outcome::failure(std::string("Bridge message failed: ") + error.what()));
    }
  });
}

void DesktopBridge::serve(std::uint64_t id, const std::string& text) {
  BridgeMessage request = read_bridge_message(text);
  if (const auto* refusal = std::get_if<Refusal>(&request)) {
    return answer_later(id, Outcome::failure(refusal->message));
  }
  if (const auto* folder = std::get_if<FolderRequest>(&request)) {
    // The dialog waits on the user, not on a worker.
    picker_.pick_folder_async(folder->title, [this, id](std::optional<std::string> chosen) {
      // The picker calls back on the main thread, so the reply is settled directly. Cancelling is
      // a success too: folder /a is sent as "/a" with its quotes, no folder as null.
      answer_now(id, Outcome::success(chosen ? Json(*chosen).dump() : "null"));
    });
    return;
  }
  auto& call = std::get<CommandRequest>(request);
  if (trace_) std::fprintf(stderr, "volmar: bridge %s at %lld\n", call.command.c_str(), epoch_ms());
  auto prepared = table_.prepare(call.command, call.args);
  if (auto* refusal = std::get_if<std::string>(&prepared)) {
    return answer_later(id, Outcome::failure(std::move(*refusal)));
  }
  Outcome outcome = std::get<PreparedCall>(prepared)();
  // Replies are strings: bytes go as base64 inside the value's text.
  if (outcome.ok) {
    // Compact JSON; invalid UTF-8 becomes U+FFFD, where the default handler would throw and turn a
    // finished command into a failure.
    outcome = Outcome::success(
        std::move(outcome).value_as_text().dump(-1, ' ', false, Json::error_handler_t::replace));
  }
  answer_later(id, std::move(outcome));
}

void DesktopBridge::answer_later(std::uint64_t id, Outcome outcome) {
  // Default priority runs answers ahead of GLib's idle-priority work. The source owns the Answer
  // and frees it after deliver.
  g_idle_add_full(G_PRIORITY_DEFAULT, &DesktopBridge::deliver,
                  new Answer{this, id, std::move(outcome)},
                  [](gpointer answer) { delete static_cast<Answer*>(answer); });
}

gboolean DesktopBridge::deliver(gpointer data) {
  const auto& answer = *static_cast<Answer*>(data);
  answer.bridge->answer_now(answer.id, answer.outcome);
  return G_SOURCE_REMOVE;
}

void DesktopBridge::answer_now(std::uint64_t id, const Outcome& outcome) {
  const auto found = pending_.find(id);
  // An id that is no longer pending is ignored, so a reply is settled at most once.
  if (found == pending_.end()) return;
  WebKitScriptMessageReply* reply = found->second.reply.get();
  if (outcome.ok) {
    const std::string& text = outcome.value.get_ref<const std::string&>();
    GObjectPtr<JSCValue> value(jsc_value_new_string(found->second.context.get(), text.c_str()));
    webkit_script_message_reply_return_value(reply, value.get());
  } else {
    webkit_script_message_reply_return_error_message(reply, outcome.error.c_str());
  }
  pending_.erase(found);
}

}  // namespace volmar
