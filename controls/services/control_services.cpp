// The installed tool-window services, and the empty one.
#include "controls/services/tw_control_services.h"

namespace {

ControlServices g_services_empty;
ControlServices* g_services_installed = nullptr;

}  // namespace

ControlServices& control_services() { return g_services_installed ? *g_services_installed : g_services_empty; }

void control_services_set(ControlServices* services) { g_services_installed = services; }
