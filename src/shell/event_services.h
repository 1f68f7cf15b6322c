#pragma once
// Installs the event command (event list, backup, restore, activation) as the main
// window's service behind "&Stammdaten" -> "&Veranstaltung" and tool-bar button 32001.

namespace velm::shell {

struct ShellServices;

void installEventServices(ShellServices& services);

}  // namespace velm::shell
