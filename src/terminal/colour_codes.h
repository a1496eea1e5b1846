// The colour mark-up of the door's messages: punctuation codes that become ANSI colour
// sequences for a caller with colour, or vanish for one without, and the "||" centring.
#pragma once

#include <string>

#include "session/session.h"

namespace upsift {

/// Drops everything up to and including the first "||" and centres the rest on an 80-column
/// line: (39 - L/2) blanks, the rest, (40 - L/2) blanks. A rest of 80 characters or more
/// gets no blanks. Text without "||" is returned as it stands.
std::string centre_message(std::string text);

/// Replaces the 30 colour codes, in their fixed order, by their ANSI sequences (colour true)
/// or deletes them (colour false). "``" is not handled here.
void translate_colour_codes(std::string& text, bool colour);

/// The foreground the local screen uses for a caller without colour: `DefaultColor`, where
/// 0 stands for 15 (and is stored back as 15).
int local_default_color(Session& session);

}  // namespace upsift
