#pragma once
// Native folder and file pickers. The command blocks its (main) thread while the dialog, run by
// the dialog plugin on a thread of its own, waits for the user; the answer comes back through a
// slot that both sides share.

#include <chrono>
#include <condition_variable>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "lib/command.hpp"

namespace vellora::pickers {

struct Waiting {};
struct Dismissed {};
struct Picked {
  std::string path;
};

// Where one dialog's answer meets the command waiting for it. Shared by the command and the
// dialog's callback; whichever lets go last frees it.
struct PickedPathSlot {
  std::mutex mutex;
  std::condition_variable answered;
  std::variant<Waiting, Dismissed, Picked> state;
};

// The dialog's callback: records its answer (a path, or none when closed without a choice) and
// wakes the command. After the command has given up this only frees the slot.
void store_picked_path(const std::shared_ptr<PickedPathSlot>& slot,
                       std::optional<std::string> path);

enum class Dialog { folder, file };

struct Picker {
  Dialog dialog;
  std::chrono::milliseconds wait;
  bool null_on_timeout;  // else the time-out is the error "Dialog timed out"
};

inline constexpr Picker kFolderPicker{Dialog::folder, std::chrono::seconds(30), false};
inline constexpr Picker kJobFolderPicker{Dialog::folder, std::chrono::seconds(60), true};
inline constexpr Picker kLinkFilePicker{Dialog::file, std::chrono::seconds(30), false};
inline constexpr Picker kLinkFolderPicker{Dialog::folder, std::chrono::seconds(30), false};

// Shows the dialog (starting at start_dir when that path exists) and waits at most the picker's
// time: the chosen path, null when closed without a choice, or the time-out answer.
std::expected<std::optional<std::string>, std::string> pick(
    const Picker& picker, const std::optional<std::string>& start_dir);

}  // namespace vellora::pickers

namespace vellora::commands {

CommandResult browse_folder(const Invoke& call);
CommandResult browse_job_folder(const Invoke& call);
CommandResult browse_hub_link_file(const Invoke& call);
CommandResult browse_hub_link_folder(const Invoke& call);

}  // namespace vellora::commands
