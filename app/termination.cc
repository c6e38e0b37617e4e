#include "app/termination.h"

#include <QString>
#include <cstdlib>
#include <utility>

namespace zorbic {

namespace {

std::function<void()>* last_chance = nullptr;
QtMessageHandler previous_handler = nullptr;
bool exit_hook_registered = false;

void TakeLastChance() {
  if (last_chance == nullptr) return;
  // Once: the keep may itself end in a message or an exit.
  std::function<void()> keep = std::move(*last_chance);
  delete last_chance;
  last_chance = nullptr;
  if (keep) keep();
}

void WatchMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // The X11 platform says this just before it exits; a fatal message
  // aborts, which runs no exit hook.
  if (type == QtFatalMsg || text.startsWith(QLatin1String("The X11 connection broke"))) {
    TakeLastChance();
  }
  if (previous_handler != nullptr) previous_handler(type, context, text);
}

}  // namespace

LastChance::LastChance(std::function<void()> keep) {
  delete last_chance;
  last_chance = new std::function<void()>(std::move(keep));
  previous_handler = qInstallMessageHandler(WatchMessages);
  if (!exit_hook_registered) {
    exit_hook_registered = true;
    std::atexit(TakeLastChance);
  }
}

LastChance::~LastChance() {
  Disarm();
  qInstallMessageHandler(previous_handler);
}

void LastChance::Disarm() {
  delete last_chance;
  last_chance = nullptr;
}

}  // namespace zorbic
