#include "framework/session/CommandHostRequest.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace ld::fw {

namespace {

HostRequestTarget* g_target = nullptr;

// The object a request answers, without a round trip through an integer.
void* hostObject(int code) {
  return g_target ? g_target->hostObject(code) : nullptr;
}

} // namespace

void setHostRequestTarget(HostRequestTarget* target) {
  g_target = target;
}

HostRequestTarget* hostRequestTarget() {
  return g_target;
}

std::intptr_t SendHostRequest(int code) {
  return g_target ? g_target->hostRequest(code) : 0;
}

void PostHostRequest(int code) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  // The target is looked up when the request runs: the window may be gone.
  QMetaObject::invokeMethod(
      app, [code] { SendHostRequest(code); }, Qt::QueuedConnection);
}

TsysControl* hostControl() {
  return static_cast<TsysControl*>(hostObject(HR_GET_CONTROL));
}

TsysDataModules* hostDataModules() {
  return static_cast<TsysDataModules*>(hostObject(HR_GET_DATAMODULES));
}

MenuItem* hostMainMenu() {
  return static_cast<MenuItem*>(hostObject(HR_GET_MAINMENU));
}

} // namespace ld::fw
