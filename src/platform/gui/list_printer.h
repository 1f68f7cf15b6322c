#pragma once
// Prints the rows of a table model as a plain list: a title line, the column headers and
// every row, page after page. Each column is as wide as its longest text; when the columns
// together are wider than the page they shrink in proportion and long texts are cut.
// A printer that cannot start (none set up, a PDF file that cannot be written) is named
// in the error, in the program's language.

#include "platform/runtime/result.h"

#include <string>

class QAbstractItemModel;
class QPrinter;

namespace velm::gui {

rt::Status printList(QPrinter& printer, const QAbstractItemModel& model, const std::string& title);

}  // namespace velm::gui
