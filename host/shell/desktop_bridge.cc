#include "shell/desktop_bridge.h"

#include <chrono>
#include <cstdio>
#include <variant>

#include "shell/bridge_message.h"
#include "shell/origin.h"

namespace volmar {

struct DesktopBridge::Answer {
  DesktopBridge* bridge;
  std::uint64_t id;
  Outcome outcome;  // on success, `value` holds the reply's JSON text
};

namespace {

long long now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

DesktopBridge::DesktopBridge(const CommandTable& table, GtkFolderPicker& picker, WorkerPool& pool,
                             std::string page_origin, bool trace)
    : table_(table),
      picker_(picker),
      pool_(pool),
      page_origin_(std::move(page_origin)),
      trace_(trace) {}

void DesktopBridge::attach(WebKitUserContentManager* manager, WebKitWebView* view) {
  view_ = view;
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
  if (origin_of(webkit_web_view_get_uri(view_)) != page_origin_) {
    webkit_script_message_reply_return_error_message(reply, "Not the application's page");
    return;
  }
  GCharPtr text(jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr);
  const BridgeMessage request = read_bridge_message(text ? text.get() : "");

  if (const auto* refusal = std::get_if<Refusal>(&request)) {
    webkit_script_message_reply_return_error_message(reply, refusal->message.c_str());
    return;
  }
  std::function<Outcome()> work;
  if (const auto* call = std::get_if<CommandRequest>(&request)) {
    if (trace_)
      std::fprintf(stderr, "volmar: bridge %s at %lld\n", call->command.c_str(), now_ms());
    auto prepared = table_.prepare(call->command, call->args);
    if (auto* refusal = std::get_if<std::string>(&prepared)) {
      webkit_script_message_reply_return_error_message(reply, refusal->c_str());
      return;
    }
    work = std::get<PreparedCall>(std::move(prepared));
  } else {
    work = [this, title = std::get<FolderRequest>(request).title] {
      auto folder = picker_.pick_folder(title);
      return Outcome::success(folder ? Json(*folder) : Json());
    };
  }

  const std::uint64_t id = next_id_++;
  pending_.emplace(id, PendingReply{GObjectPtr<JSCContext>(
                                        JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)))),
                                    {webkit_script_message_reply_ref(reply), ReplyUnref{}}});
  run_later(id, std::move(work));
}

void DesktopBridge::run_later(std::uint64_t id, std::function<Outcome()> work) {
  pool_.post([this, id, work = std::move(work)] {
    Outcome outcome = work();
    if (outcome.ok) {
      outcome.value = outcome.value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    g_idle_add_full(G_PRIORITY_DEFAULT, &DesktopBridge::deliver,
                    new Answer{this, id, std::move(outcome)},
                    [](gpointer answer) { delete static_cast<Answer*>(answer); });
  });
}

gboolean DesktopBridge::deliver(gpointer data) {
  const auto& answer = *static_cast<Answer*>(data);
  auto& pending = answer.bridge->pending_;
  const auto found = pending.find(answer.id);
  if (found == pending.end()) return G_SOURCE_REMOVE;
  WebKitScriptMessageReply* reply = found->second.reply.get();
  if (answer.outcome.ok) {
    const std::string& text = answer.outcome.value.get_ref<const std::string&>();
    GObjectPtr<JSCValue> value(jsc_value_new_string(found->second.context.get(), text.c_str()));
    webkit_script_message_reply_return_value(reply, value.get());
  } else {
    webkit_script_message_reply_return_error_message(reply, answer.outcome.error.c_str());
  }
  pending.erase(found);
  return G_SOURCE_REMOVE;
}

}  // namespace volmar
