#pragma once
// The picture classes of the report printing: creating one loads the bitmap or icon of
// its name. The generic preview takes ICOCRWLIB as its window icon and the four BMPMOVE
// bitmaps for its page buttons; the error reporter's icons are ICOERRWAR and ICOLIBMISC.

#include "toolkit/image_resources.h"

namespace velm::print {

using ICOCRWLIB = toolkit::IconResource<"ICOCRWLIB">;
using ICOGLOBAL = toolkit::IconResource<"ICOGLOBAL">;
using ICOAPP = toolkit::IconResource<"ICOAPP">;
using BMPDELETE = toolkit::BitmapResource<"BMPDELETE">;
using BMPMOVEFIRST = toolkit::BitmapResource<"BMPMOVEFIRST">;
using BMPMOVELAST = toolkit::BitmapResource<"BMPMOVELAST">;
using BMPMOVEPREV = toolkit::BitmapResource<"BMPMOVEPREV">;
using BMPMOVENEXT = toolkit::BitmapResource<"BMPMOVENEXT">;
using BMPNEW = toolkit::BitmapResource<"BMPNEW">;
using BMPUPDATE = toolkit::BitmapResource<"BMPUPDATE">;
using ICOLOGON1 = toolkit::IconResource<"ICOLOGON1">;
using ICOLOGON2 = toolkit::IconResource<"ICOLOGON2">;
using ICOLOGON3 = toolkit::IconResource<"ICOLOGON3">;
using ICOLOGON4 = toolkit::IconResource<"ICOLOGON4">;
using ICOERRWAR = toolkit::IconResource<"ICOERRWAR">;
using ICOLIBMISC = toolkit::IconResource<"ICOLIBMISC">;

}  // namespace velm::print
