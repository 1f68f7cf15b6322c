#pragma once
// SETHOURGLASS and SETARROW: a window's mouse pointer as hourglass or arrow, for the long
// operations (backup, restore, report printing).

class QWidget;

namespace velm::toolkit {

void SETHOURGLASS(QWidget* window);
void SETARROW(QWidget* window);

}  // namespace velm::toolkit
