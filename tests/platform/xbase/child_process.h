#pragma once
// The sharing tests' child processes and signals, under the table tests' namespace.

#include "support/child_process.h"

namespace velm::xbase::test {

using velm::test::Signal;
using velm::test::spawn;
using velm::test::waitFor;

}  // namespace velm::xbase::test
