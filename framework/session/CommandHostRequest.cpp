#include "framework/session/CommandHostRequest.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace ld::fw {

namespace {

HostRequestTarget* g_target = nullptr;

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
  return reinterpret_cast<TsysControl*>(SendHostRequest(HR_GET_CONTROL));
}

TsysDataModules* hostDataModules() {
  return reinterpret_cast<TsysDataModules*>(SendHostRequest(HR_GET_DATAMODULES));
}

MenuItem* hostMainMenu() {
  return reinterpret_cast<MenuItem*>(SendHostRequest(HR_GET_MAINMENU));
}

} // namespace ld::fw
