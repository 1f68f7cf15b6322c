#pragma once
// One class per picture of the button library, named like its resource: creating the object
// without arguments gives that icon or bitmap (ICO_ classes are icons, BMP_ classes
// bitmaps). Two pass their names partly in lower case; names match without regard to case.

#include "toolkit/image_resources.h"

namespace velm::controls {

using ICO_AKTUALISIEREN = toolkit::IconResource<"ICO_AKTUALISIEREN">;
using ICO_ARCHIV = toolkit::IconResource<"ICO_ARCHIV">;
using ICO_AUSGANG = toolkit::IconResource<"ICO_AUSGANG">;
using ICO_CANCEL = toolkit::IconResource<"ICO_CANCEL">;
using ICO_CLOCK = toolkit::IconResource<"ICO_CLOCK">;
using ICO_CLOSE = toolkit::IconResource<"ICO_CLOSE">;
using ICO_DELETE = toolkit::IconResource<"ICO_delete">;
using ICO_EXPORT = toolkit::IconResource<"ICO_EXPORT">;
using ICO_GETRENNT = toolkit::IconResource<"ICO_GETRENNT">;
using ICO_HANDSHAKE = toolkit::IconResource<"ICO_HANDSHAKE">;
using ICO_HB = toolkit::IconResource<"ICO_HB">;
using ICO_HBHOVER = toolkit::IconResource<"ICO_HBHOVER">;
using ICO_IMPORT = toolkit::IconResource<"ICO_IMPORT">;
using ICO_LAUFWERK1 = toolkit::IconResource<"ICO_LAUFWERK1">;
using ICO_LAUFWERK2 = toolkit::IconResource<"ICO_LAUFWERK2">;
using ICO_NETZ = toolkit::IconResource<"ICO_NETZ">;
using ICO_NOTIZ = toolkit::IconResource<"ICO_NOTIZ">;
using ICO_OK = toolkit::IconResource<"ICO_OK">;
using ICO_OPEN = toolkit::IconResource<"ICO_OPEN">;
using ICO_PDF = toolkit::IconResource<"ICO_PDF">;
using ICO_PPGETFROM = toolkit::IconResource<"ICO_PPGETFROM">;
using ICO_PRINT = toolkit::IconResource<"ICO_PRINT">;
using ICO_QUESTION = toolkit::IconResource<"ICO_QUESTION">;
using ICO_RECHNER = toolkit::IconResource<"ICO_RECHNER">;
using ICO_TOOL = toolkit::IconResource<"ICO_TOOL">;

using BMP_CANCEL = toolkit::BitmapResource<"BMP_CANCEL">;
using BMP_ADD = toolkit::BitmapResource<"BMP_ADD">;
using BMP_RECHNER = toolkit::BitmapResource<"BMP_RECHNER">;
using BMP_PRINT = toolkit::BitmapResource<"BMP_PRINT">;
using BMP_QUESTION = toolkit::BitmapResource<"BMP_QUESTION">;
using BMP_TOOL = toolkit::BitmapResource<"BMP_TOOL">;
using BMP_FIND = toolkit::BitmapResource<"BMP_FIND">;
using BMP_AKTUALISIEREN = toolkit::BitmapResource<"BMP_AKTUALISIEREN">;
using BMP_ARCHIVHOVER = toolkit::BitmapResource<"BMP_ARCHIVHOVER">;
using BMP_AUSGANG = toolkit::BitmapResource<"BMP_AUSGANG">;
using BMP_CLOCK = toolkit::BitmapResource<"BMP_CLOCK">;
using BMP_CLOSEHOVER = toolkit::BitmapResource<"BMP_CLOSEHOVER">;
using BMP_DELETE = toolkit::BitmapResource<"BMP_delete">;
using BMP_EXPORT = toolkit::BitmapResource<"BMP_EXPORT">;
using BMP_GETRENNT = toolkit::BitmapResource<"BMP_GETRENNT">;
using BMP_HANDSHAKE = toolkit::BitmapResource<"BMP_HANDSHAKE">;
using BMP_IMPORT = toolkit::BitmapResource<"BMP_IMPORT">;
using BMP_LAUFWERK1 = toolkit::BitmapResource<"BMP_LAUFWERK1">;
using BMP_LAUFWERK2 = toolkit::BitmapResource<"BMP_LAUFWERK2">;
using BMP_NETZ = toolkit::BitmapResource<"BMP_NETZ">;
using BMP_NOTIZ = toolkit::BitmapResource<"BMP_NOTIZ">;
using BMP_OK = toolkit::BitmapResource<"BMP_OK">;
using BMP_OPEN = toolkit::BitmapResource<"BMP_OPEN">;
using BMP_PDF = toolkit::BitmapResource<"BMP_PDF">;
using BMP_PPGETFROM = toolkit::BitmapResource<"BMP_PPGETFROM">;
using BMP_FONT = toolkit::BitmapResource<"BMP_FONT">;
using BMP_AUP = toolkit::BitmapResource<"BMP_AUP">;
using BMP_ADOWN = toolkit::BitmapResource<"BMP_ADOWN">;

}  // namespace velm::controls
