// Standard input from a file or a pipe, when it is not the terminal.
#pragma once

#include <streambuf>

namespace ingresso {

// Standard input's buffer, read a buffer at a time. A read that would wait
// for a slow pipe first shows what the screen still owes, the question
// included, and waits in the wait; an event that comes meanwhile goes to
// dopoEvento (true for a continue, false for a new size). A read error is
// thrown as a failure of the stream, not taken for its end.
std::streambuf* daFile(void (*dopoEvento)(bool ripreso));

}  // namespace ingresso
