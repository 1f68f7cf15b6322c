#pragma once
// The event's riders (event number + "rt.dbf"): the structure the entry import's scratch
// copy is made with, and its three tags: 1 NAME and 3 NAMERPN (unique) on the search name
// and person number, 2 VCODE on the person number, in which riders are sought.

#include "platform/dbserver/table_layout.h"

namespace velm::data::tournament {

const dbs::TableLayout& eventRiderLayout();

}  // namespace velm::data::tournament
