/*
 * Shows native folder and file dialogs and blocks the calling command until the user answers or
 * the picker's time runs out. pick makes a shared slot, hands the dialog a callback that holds its
 * own reference to that slot, and then waits on the slot's condition variable. store_picked_path,
 * run by that callback, records Picked or Dismissed under the mutex and wakes the waiter. The
 * commands at the end choose a Picker and an optional start folder, and turn the outcome into a
 * command result.
 */
#include "lib/pickers.hpp"

#include "base/utf8.hpp"
#include "framework/dialog.hpp"
#include "lib/args.hpp"
#include "security/file_rules.hpp"

namespace vellora::pickers {
namespace {

namespace dialog = framework::dialog;

// The allowed extensions are offered first as one filter, followed by an "All Files" filter that
// matches everything.
std::vector<dialog::Filter> link_file_filters() {
  dialog::Filter whitelisted{"Whitelisted Files", {}};
  for (auto extension : security::ALLOWED_EXTENSIONS) {
    whitelisted.extensions.emplace_back(extension);
  }
  return {whitelisted, dialog::Filter{"All Files", {"*"}}};
}

}  // namespace

void store_picked_path(const std::shared_ptr<PickedPathSlot>& slot,
                       std::optional<std::string> path) {
  // The answer starts as Dismissed and only becomes Picked when a path came back; the path text is
  // converted with utf8::lossy.
  decltype(slot->state) answer = Dismissed{};
  if (path) answer = Picked{utf8::lossy(*path)};
  {
    std::lock_guard lock(slot->mutex);
    // The state is written while holding the mutex, so the waiter's predicate never sees a
    // half-written variant.
    slot->state = std::move(answer);
  }
  // Notifying after the lock is released is enough, because the waiter rechecks the state under
  // the lock before it returns.
  slot->answered.notify_one();
}

std::expected<std::optional<std::string>, std::string> pick(
    const Picker& picker, const std::optional<std::string>& start_dir) {
  // The slot is shared so that a callback arriving after the wait ran out still writes to live
  // memory.
  auto slot = std::make_shared<PickedPathSlot>();

  dialog::FileDialogRequest request;
  // Any existing path will do as the start; a missing one leaves the desktop's default.
  if (start_dir && security::path_kind(*start_dir)) request.start_dir = *start_dir;
  if (picker.dialog == Dialog::file) request.filters = link_file_filters();
  // The callback captures its own copy of the shared pointer, which keeps the slot alive for as
  // long as the dialog holds the callback.
  auto callback = [slot](std::optional<std::string> path) {
    store_picked_path(slot, std::move(path));
  };
  // A refused request simply never answers: the wait below runs out.
  if (picker.dialog == Dialog::folder) {
    dialog::pick_folder(std::move(request), std::move(callback));
  } else {
    dialog::pick_file(std::move(request), std::move(callback));
  }

  const auto deadline = std::chrono::steady_clock::now() + picker.wait;
  std::unique_lock lock(slot->mutex);
  // The predicate covers an answer that was stored before the wait began, and any spurious
  // wake-up.
  slot->answered.wait_until(lock, deadline,
                            [&] { return !std::holds_alternative<Waiting>(slot->state); });
  // This is still under the lock, so a late callback cannot change the state between these checks.
  if (const auto* picked = std::get_if<Picked>(&slot->state)) return picked->path;
  // When a job-folder dialog gets no answer within 60 s it answers null, but the plain folder
  // dialog answers "Dialog timed out" after 30 s; closing any dialog without a choice answers
  // null.
  if (std::holds_alternative<Dismissed>(slot->state) || picker.null_on_timeout) {
    return std::nullopt;
  }
  return std::unexpected(std::string("Dialog timed out"));
}

}  // namespace vellora::pickers

namespace vellora::commands {
namespace {

CommandResult answer(std::expected<std::optional<std::string>, std::string> picked) {
  // A time-out error is passed on unchanged; a path or a null becomes the command's value.
  if (!picked) return std::unexpected(std::move(picked.error()));
  return optional_value(std::move(*picked));
}

CommandResult pick_with_start_dir(const pickers::Picker& picker, const Invoke& call) {
  // startDir may be absent, which leaves the desktop's default folder; if it cannot be read, the
  // command fails with that error.
  auto start_dir = args::optional_text(call, "startDir");
  if (!start_dir) return std::unexpected(start_dir.error());
  return answer(pickers::pick(picker, *start_dir));
}

}  // namespace

CommandResult browse_folder(const Invoke&) {
  // Ignores any startDir the call carries.
  return answer(pickers::pick(pickers::kFolderPicker, std::nullopt));
}

CommandResult browse_job_folder(const Invoke& call) {
  return pick_with_start_dir(pickers::kJobFolderPicker, call);
}

CommandResult browse_hub_link_file(const Invoke& call) {
  return pick_with_start_dir(pickers::kLinkFilePicker, call);
}

CommandResult browse_hub_link_folder(const Invoke& call) {
  return pick_with_start_dir(pickers::kLinkFolderPicker, call);
}

}  // namespace vellora::commands
